#include "ui/placeholder_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/app_theme.h"

namespace sorlen::ui {

QWidget* PlaceholderView(const QString& title) {
  auto* view = new QWidget();
  auto* layout = new QVBoxLayout(view);
  auto* heading = new QLabel(title, view);
  heading->setFont(NewAppTheme(GetCurrentVariant()).HeadingFont());
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  auto* note = new QLabel(QStringLiteral("Esta sección estará disponible en una próxima versión."), view);
  note->setAlignment(Qt::AlignCenter);
  layout->addWidget(note);
  // Keeps both labels at the top of the page.
  layout->addStretch(1);
  return view;
}

}  // namespace sorlen::ui
