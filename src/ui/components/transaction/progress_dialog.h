#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace sorlen::ui::components::transaction {

// Opens, through the presenter, a dialog without buttons that holds an endless progress bar
// while a service call runs ("Espere...", "Cargando...", "Guardando..."). The caller closes it.
QDialog* OpenProgressDialog(QWidget* parent, const QString& title);

}  // namespace sorlen::ui::components::transaction
