#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "base/error.h"
#include "ui/components/field_refusal.h"

namespace sorlen::ui::components {

inline constexpr const char* kSequencesNotNumeric = "los valores deben ser numéricos";
inline constexpr const char* kSequencesOutOfRange = "los secuenciales deben estar entre 0 y 999999999";

// The two numbers typed into the sequence editor.
struct SequenceEdit {
  std::int64_t current = 0;
  std::int64_t initial = 0;
};

// A whole decimal number: an optional sign and digits, nothing else (no blanks).
std::optional<std::int64_t> ParseWholeNumber(const QString& text);

// The entry of the sequence editor that a refusal is about.
enum class SequenceField { kCurrent, kInitial };

// Both entries as numbers the access key's nine digits can carry, or the first refusal:
// kSequencesNotNumeric, then kSequencesOutOfRange, at the first entry that fails it.
Checked<SequenceEdit, SequenceField> ParseSequenceEdit(const QString& current, const QString& initial);

}  // namespace sorlen::ui::components
