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
    return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<std::int64_t>::min()
                                             : std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(value);
}

base::Result<SequenceEdit> ParseSequenceEdit(const QString& current, const QString& initial) {
  const auto current_value = ParseWholeNumber(current);
  const auto initial_value = ParseWholeNumber(initial);
  if (!current_value || !initial_value) return base::Fail(kSequencesNotNumeric, base::ErrorKind::InvalidInput);
  for (const std::int64_t value : {*current_value, *initial_value}) {
    if (value < 0 || value > domain::kMaxSequence) return base::Fail(kSequencesOutOfRange, base::ErrorKind::InvalidInput);
  }
  return SequenceEdit{*current_value, *initial_value};
}

}  // namespace sorlen::ui::components
