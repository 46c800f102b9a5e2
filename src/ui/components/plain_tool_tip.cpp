/*
 * Turns plain text into escaped markup whose long lines the tool tip can wrap.
 */
#include "ui/components/plain_tool_tip.h"

#include <QTextDocument>

namespace sorlen::ui::components {

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace sorlen::ui::components
