/*
 * Reads the two texts of the sequence editor as 64-bit numbers and returns them, or a refusal tied
 * to the entry that failed.
 */
#include "ui/components/sequence_edit.h"

#include <QRegularExpression>
#include <limits>

#include "domain/emission_point.h"

namespace sorlen::ui::components {

std::optional<std::int64_t> ParseWholeNumber(const QString& text) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  if (!kWhole.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // Too many digits for 64 bits: certainly outside any sequence.
  if (!ok) {
    // Clamping keeps a long number numeric, so ParseSequenceEdit refuses it by range: twenty nines
    // become the int64 maximum and get kSequencesOutOfRange, not kSequencesNotNumeric.
    return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<std::int64_t>::min()
                                             : std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(value);
}

Checked<SequenceEdit, SequenceField> ParseSequenceEdit(const QString& current, const QString& initial) {
  const auto refuse = [](const char* message, SequenceField field) {
    return std::unexpected(FieldRefusal<SequenceField>(base::Error(message, base::ErrorKind::InvalidInput), field));
  };
  const auto current_value = ParseWholeNumber(current);
  const auto initial_value = ParseWholeNumber(initial);
  // Both form checks come before either range check, so current "-1" with initial "abc" is refused
  // as not numeric at the initial entry, though current is out of range too.
  if (!current_value) return refuse(kSequencesNotNumeric, SequenceField::kCurrent);
  if (!initial_value) return refuse(kSequencesNotNumeric, SequenceField::kInitial);
  const auto out_of_range = [](std::int64_t value) { return value < 0 || value > domain::kMaxSequence; };
  if (out_of_range(*current_value)) return refuse(kSequencesOutOfRange, SequenceField::kCurrent);
  if (out_of_range(*initial_value)) return refuse(kSequencesOutOfRange, SequenceField::kInitial);
  return SequenceEdit{*current_value, *initial_value};
}

}  // namespace sorlen::ui::components
