#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace sorlen::testing {

// Texts people type into names, descriptions and addresses that look like markup: they must be
// shown as typed, neither drawn bold nor loading a local file.
inline const char* const kMarkupLikeTexts[] = {"<b>Ana</b>", "<img src=\"/etc/hostname\">Ana"};

// What a person reads of a text shown in `format`: markup is read as its rendered text.
inline QString Rendered(const QString& text, Qt::TextFormat format) {
  const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

inline QString ShownText(const QLabel* label) { return Rendered(label->text(), label->textFormat()); }
// Tool tips read any text that looks like markup as rich text.
inline QString ShownToolTip(const QString& tool_tip) { return Rendered(tool_tip, Qt::AutoText); }

}  // namespace sorlen::testing
