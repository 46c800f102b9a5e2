/*
 * Loads the emission points from the service, lists them with an edit button per row, and sends
 * corrected sequence numbers back. Show fills points_ and the table; a button leads to EditPoint,
 * whose editor hands its entries to Save, and Save reaches PerformUpdate directly or through a
 * warning. The FormReturn handle travels along that path, so a refused or declined change brings
 * the same editor back. After a stored change RefreshData reads the points again. Row numbers are
 * indexes into points_, so the table and points_ have to change together.
 */
#include "ui/components/emission_point_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/sequence_edit.h"
#include "ui/components/bundled_icons.h"

namespace sorlen::ui::components {

namespace {

constexpr const char* kCurrentHelp =
    "Representa el ÚLTIMO número de factura generado con éxito (en cualquier sistema).\nEl sistema sumará +1 a este "
    "valor para generar su siguiente comprobante.\n\nEjemplo: Si su última factura fue la 1500, ingrese 1500 aquí "
    "para que la próxima sea la 1501.";
constexpr const char* kInitialHelp =
    "Representa el PRIMER número de factura emitido en Sorlen tras la migración.\nEste valor queda guardado como una "
    "marca histórica para auditorías futuras.\n\nEjemplo: Si su primera factura en Sorlen será la 1501, ingrese 1501 "
    "aquí.";
constexpr const char* kWarning =
    "Está a punto de cambiar el secuencial de facturación de %1 a %2.\n\nSi reduce este número, podría generar "
    "facturas duplicadas que el SRI rechazará.\nSolo haga esto si está seguro de la sincronización con su sistema "
    "anterior.\n\n¿Desea continuar?";

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QLabel* Styled(const QString& text, bool bold, bool italic, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(bold);
  font.setItalic(italic);
  label->setFont(font);
  return label;
}

// Only "04" gets the credit note name; every other code, an empty one too, reads as an invoice.
QString ReceiptTypeName(const std::string& type) {
  return type == "04" ? QStringLiteral("Nota de Crédito (04)") : QStringLiteral("Factura (01)");
}

QString Number(std::int64_t value) { return QString::number(value); }

}  // namespace

EmissionPointDialog::EmissionPointDialog(QWidget* window, std::shared_ptr<EmissionPointService> service)
    : window_(window), service_(std::move(service)) {}

// Needs an object held by a shared_ptr, as shared_from_this adds an owner. A failed load and an
// empty list end alike, with the notice and no dialog.
void EmissionPointDialog::Show() {
  auto loaded = service_->GetEmissionPoints(base::Context::Background());
  if (!loaded || loaded->empty()) {
    ShowInformation(window_, QStringLiteral("Configuración Requerida"), QString::fromUtf8(kPointsRequired));
    return;
  }
  points_ = std::move(*loaded);
  // BuildContent sets list_, so it has to run before FillList.
  QDialog* dialog = NewCustomDialog(QStringLiteral("Puntos de Emisión SRI"), BuildContent(), QStringLiteral("Cerrar"),
                                    window_);
  dialog->setObjectName(QStringLiteral("emissionPointDialog"));
  // The dialog keeps this object alive while it is open.
  QObject::connect(dialog, &QObject::destroyed, [self = shared_from_this()] {});
  dialog_ = dialog;
  FillList();
  dialog->resize(800, 500);
  Presenter().Open(dialog);
}

QWidget* EmissionPointDialog::BuildContent() {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* title = Styled(QStringLiteral("Gestión de Secuenciales y Migración"), true, false, content);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  auto* list = new QTableWidget(0, 5, content);
  list->setObjectName(QStringLiteral("emissionPointList"));
  list->setHorizontalHeaderLabels({QStringLiteral("Tipo Doc."), QStringLiteral("Est-Punto"), QStringLiteral("Actual"),
                                   QStringLiteral("Inicial"), QStringLiteral("Acciones")});
  QFont bold = list->horizontalHeader()->font();
  bold.setBold(true);
  list->horizontalHeader()->setFont(bold);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The header item exists only after setHorizontalHeaderLabels; its alignment overrides the left
  // default for the button column.
  list->horizontalHeaderItem(4)->setTextAlignment(Qt::AlignCenter);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(40);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  list->setShowGrid(false);
  list->setAlternatingRowColors(true);
  list_ = list;
  layout->addWidget(list, 1);
  return content;
}

// Brings the table in line with points_, on opening and after each reload. The row count drops
// surplus rows, and what is set on a kept row replaces the former item or widget, which the table
// deletes.
void EmissionPointDialog::FillList() {
  // list_ turns null by itself when the table is destroyed, which can happen while a save is still
  // waiting for an answer.
  if (!list_) return;
  list_->setRowCount(static_cast<int>(points_.size()));
  for (int row = 0; row < static_cast<int>(points_.size()); ++row) {
    const domain::EmissionPoint& point = points_[static_cast<size_t>(row)];
    const QString texts[] = {
        ReceiptTypeName(point.ReceiptType),
        QStringLiteral("%1-%2").arg(QString::fromStdString(point.EstablishmentCode),
                                    QString::fromStdString(point.EmissionPointCode)),
        Number(point.CurrentSequence),
        Number(point.InitialSequence),
    };
    for (int column = 0; column < 4; ++column) list_->setItem(row, column, new QTableWidgetItem(texts[column]));

    // A cell widget is stretched over its cell, so the button sits in a holder whose layout
    // centres it at its own size.
    auto* cell = new QWidget(list_);
    auto* centre = new QHBoxLayout(cell);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QToolButton(cell);
    edit->setObjectName(QStringLiteral("editPoint%1").arg(row));
    edit->setIcon(BundledIcon(QStringLiteral("edit")));
    SetImportance(edit, Importance::kHigh);
    edit->setToolTip(QStringLiteral("Ajustar Secuenciales"));
    centre->addWidget(edit, 0, Qt::AlignCenter);
    // The connection ends with the button, and the weak handle leaves the lifetime to the open
    // dialog.
    QObject::connect(edit, &QToolButton::clicked, edit, [self = weak_from_this(), row] {
      if (auto dialog = self.lock()) dialog->EditPoint(row);
    });
    list_->setCellWidget(row, 4, cell);
  }
}

// The row was fixed when the table was filled, so it is checked against points_ as it is now; one
// out of range does nothing.
void EmissionPointDialog::EditPoint(int row) {
  if (row < 0 || row >= static_cast<int>(points_.size())) return;
  // A copy, not a reference: RefreshData replaces points_, and these values are needed up to the
  // update.
  const domain::EmissionPoint before = points_[static_cast<size_t>(row)];

  auto* editor = new EntryDialog(window_);
  editor->setObjectName(QStringLiteral("sequenceEditor"));
  editor->AskBeforeDiscarding();
  editor->setWindowTitle(QStringLiteral("Ajustar Secuenciales"));
  auto* layout = new QVBoxLayout(editor);
  layout->setContentsMargins(18, 16, 18, 12);
  layout->setSpacing(8);
  layout->addWidget(Styled(QStringLiteral("Configuración de Secuenciales"), true, false, editor));
  layout->addWidget(Separator(editor));

  // Returns the entry so that Save can read it later. The lambda captures local variables by
  // reference and may run only within this call.
  auto add_entry = [&](const QString& label, const QString& name, std::int64_t value, const char* help) {
    layout->addWidget(new QLabel(label, editor));
    auto* entry = new QLineEdit(Number(value), editor);
    entry->setObjectName(name);
    layout->addWidget(entry);
    auto* note = Styled(QString::fromUtf8(help), false, true, editor);
    note->setWordWrap(true);
    note->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(note);
    return entry;
  };
  QLineEdit* current = add_entry(QStringLiteral("Secuencial Actual (Contador de hoy):"),
                                 QStringLiteral("currentSequence"), before.CurrentSequence, kCurrentHelp);
  layout->addWidget(Separator(editor));
  QLineEdit* initial = add_entry(QStringLiteral("Secuencial Inicial (Punto de Partida):"),
                                 QStringLiteral("initialSequence"), before.InitialSequence, kInitialHelp);
  layout->addStretch(1);

  // The buttons only close the editor as accepted or rejected; saving starts from the PresentForm
  // callback.
  auto* buttons = new QDialogButtonBox(editor);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  QPushButton* save = buttons->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("saveSequences"));
  SetImportance(save, Importance::kHigh);
  save->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, editor, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, editor, &QDialog::reject);
  layout->addWidget(buttons);
  editor->resize(550, 500);
  // The entries are read once the editor has closed; a refusal brings it back as it was.
  editor->PresentForm([self = shared_from_this(), current, initial, before](std::shared_ptr<FormReturn> back) {
    // The strong handle keeps this object alive for the save even if the list was closed
    // meanwhile.
    self->Save(SequenceEntries{current, initial}, before, std::move(back));
  });
}

// Checks the typed texts, then decides whether the change needs a question first. The raw entry
// pointers are usable because `back` keeps the closed editor from being deleted after its
// confirmation.
void EmissionPointDialog::Save(const SequenceEntries& entries, const domain::EmissionPoint& before,
                               std::shared_ptr<FormReturn> back) {
  auto edit = ParseSequenceEdit(entries.current->text(), entries.initial->text());
  if (!edit) {
    back->Refuse(edit.error(), edit.error().field == SequenceField::kCurrent ? entries.current : entries.initial);
    return;
  }
  // A change of the initial sequence alone needs no warning.
  if (edit->current == before.CurrentSequence) {
    PerformUpdate(*edit, before, std::move(back));
    return;
  }
  // Raising the number asks as well as lowering it: 1500 to 1600 and 1500 to 1400 both come here.
  // The answer arrives after Save may have returned, so the callback owns copies of the values and
  // a handle on the editor, and guards the field in case the editor is destroyed first.
  ShowConfirmation(window_, QStringLiteral("⚠ Advertencia Crítica"),
                   QString::fromUtf8(kWarning).arg(before.CurrentSequence).arg(edit->current),
                   [self = shared_from_this(), edit = *edit, before, back = std::move(back),
                    current = QPointer<QWidget>(entries.current)](bool confirmed) {
                     if (confirmed) {
                       self->PerformUpdate(edit, before, back);
                     } else {
                       back->Resume(current);
                     }
                   });
}

void EmissionPointDialog::PerformUpdate(const SequenceEdit& edit, const domain::EmissionPoint& before,
                                        std::shared_ptr<FormReturn> back) {
  // Starting from `before` sends the fields the editor does not show back as they were read. With
  // 1500 stored and 1400 typed, `point` carries 1400 and `before` still 1500.
  domain::EmissionPoint point = before;
  point.CurrentSequence = edit.current;
  point.InitialSequence = edit.initial;
  auto updated = service_->UpdateEmissionPoint(base::Context::Background(), point, before);
  if (!updated) {
    back->Refuse(updated.error());
    return;
  }
  // `back` is left unused on this path, so the editor is deleted once the last handle is gone.
  RefreshData();
  ShowInformation(window_, QStringLiteral("Actualizado"), QStringLiteral("Secuencial actualizado correctamente."));
}

// A failed reload empties the table, so no row stays open to editing from outdated numbers. A
// successful reload without points empties it too, but shows no notice.
void EmissionPointDialog::RefreshData() {
  auto loaded = service_->GetEmissionPoints(base::Context::Background());
  if (!loaded) {
    points_.clear();
    FillList();
    ShowInformation(window_, QStringLiteral("Configuración Requerida"), QString::fromUtf8(kPointsReloadFailed));
    return;
  }
  points_ = std::move(*loaded);
  FillList();
}

// The methods call shared_from_this, so the object is created inside a shared_ptr. Once Show has
// opened the dialog, the caller may drop its own pointer.
std::shared_ptr<EmissionPointDialog> NewEmissionPointDialog(QWidget* window,
                                                            std::shared_ptr<EmissionPointService> service) {
  return std::make_shared<EmissionPointDialog>(window, std::move(service));
}

}  // namespace sorlen::ui::components
