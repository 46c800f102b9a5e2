// The electronic-invoicing configuration: the active issuer's legal data, emission codes and
// defaults, certificate and logo, as a four-step wizard saved in one call.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "domain/issuer.h"
#include "ui/app_resources.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/emission_point_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/keyboard_order.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/ui_thread.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Initial text of the certificate and logo labels. HasCertificate compares the certificate label
// with it, so the label must start with this constant for an empty choice to be recognised.
constexpr const char* kNotChosen = "No seleccionado";
// Shown only as the password field's placeholder, never as its text. An untouched field therefore
// still reads as empty, and the save handler passes an empty password to the service instead of
// the asterisks.
constexpr const char* kSavedPasswordHint = "******** (Guardada)";

// One entry of the VAT select: the text shown and the code kept in DefaultTaxRate. The select is
// filled in array order, so its index is also an index into kVatOptions. Stored issuers hold the
// code, not the position.
struct VatOption {
  const char* text;
  std::int64_t code;
};
// The first one also stands for every code not listed.
constexpr VatOption kVatOptions[] = {{"Ninguno (Manual)", -1}, {"IVA 15%", 4}, {"IVA 13%", 10},     {"IVA 8%", 8},
                                     {"IVA 5%", 5},            {"IVA 0%", 0},  {"No Objeto (6)", 6}, {"Exento (7)", 7}};

// These texts are also the stored values: ToIssuer writes the current text to RimpeType and Fill
// looks it up here. Rewording one means issuers saved with the old text no longer match any
// option.
const QStringList& RimpeOptions() {
  static const QStringList options = {QStringLiteral("Ninguno"), QStringLiteral("Negocio Popular"),
                                      QStringLiteral("Emprendedor")};
  return options;
}
// Under the same contract as RimpeOptions, the text itself is stored, here in BusinessType. The
// select starts on the first entry, so a business type is always chosen even if the user never
// opens it.
const QStringList& BusinessTypes() {
  static const QStringList options = {QStringLiteral("Comercio General"), QStringLiteral("Restaurante"),
                                      QStringLiteral("Gasolinera"), QStringLiteral("Intermediario")};
  return options;
}

// Both conversions go through UTF-8, so accents in names, addresses and file paths survive the
// trip between the widgets and the domain strings.
QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// Finds the select index for a stored code. Code 8 gives index 3; code 0 gives index 5, which is
// the 0% rate and not the manual entry; an unlisted code such as 12 falls back to index 0, whose
// own code is -1.
int VatIndexOf(std::int64_t code) {
  for (int i = 0; i < static_cast<int>(std::size(kVatOptions)); ++i) {
    if (kVatOptions[i].code == code) return i;
  }
  return 0;
}

// The view's widgets and the two chosen paths, shared by its handlers while the view lives.
struct SriConfigForm {
  // QPointer turns null when Qt destroys the widget. The handlers share this struct through a
  // shared_ptr, so it can outlive the view, and a callback that arrives late has to check a
  // pointer before using it.
  QPointer<QTabWidget> tabs;
  QPointer<QLineEdit> ruc, business_name, trade_name, main_address, establishment_address;
  QPointer<QLineEdit> establishment_code, emission_point_code, resolution, password;
  QPointer<QComboBox> rimpe, environment, vat, business_type;
  QPointer<QCheckBox> keep_accounting;
  QPointer<QLabel> certificate_label, logo_label;
  // Full path of the certificate, empty until the user picks a file or Fill finds a stored one.
  // The label shows just the file name, so the path cannot be recovered from the screen.
  QString certificate_path;
  QString logo_path;

  // Tells whether a certificate was picked or loaded, from the path or from a label that has left
  // its initial text. It does not open the file, so a path that no longer exists still counts.
  bool HasCertificate() const {
    return !certificate_path.isEmpty() || certificate_label->text() != QString::fromUtf8(kNotChosen);
  }

  // Builds a new issuer from what the widgets hold now, without trimming or checking; the save
  // handler tests the mandatory fields first. The certificate password is left out because it
  // travels to the service as a separate argument. Must run on the UI thread, since it reads
  // widgets.
  domain::Issuer ToIssuer() const {
    domain::Issuer issuer;
    issuer.RUC = Utf8(ruc->text());
    issuer.BusinessName = Utf8(business_name->text());
    issuer.TradeName = Utf8(trade_name->text());
    issuer.MainAddress = Utf8(main_address->text());
    issuer.EstablishmentAddress = Utf8(establishment_address->text());
    issuer.EstablishmentCode = Utf8(establishment_code->text());
    issuer.EmissionPointCode = Utf8(emission_point_code->text());
    // The regime starts unchosen at index -1, which is stored as an empty string. On the next load
    // Fill finds no such option and leaves the select unchosen again.
    issuer.RimpeType = rimpe->currentIndex() >= 0 ? Utf8(rimpe->currentText()) : std::string();
    // Kept on purpose: an environment left unchosen is production.
    issuer.Environment = environment->currentText() == QStringLiteral("Pruebas") ? 1 : 2;
    // An index of -1 is raised to 0, which avoids reading before the array and yields the manual
    // code -1. Index 3, for example, gives code 8.
    issuer.DefaultTaxRate = kVatOptions[std::max(vat->currentIndex(), 0)].code;
    issuer.BusinessType = Utf8(business_type->currentText());
    issuer.ContributionClass = Utf8(resolution->text());
    issuer.KeepAccounting = keep_accounting->isChecked();
    issuer.SignaturePath = Utf8(certificate_path);
    issuer.LogoPath = Utf8(logo_path);
    issuer.IsActive = true;
    return issuer;
  }

  // The inverse of ToIssuer, for an issuer read from the service. Text fields are overwritten
  // unconditionally, while an unknown option text or an empty path leaves the matching widget as
  // it was.
  void Fill(const domain::Issuer& issuer) {
    ruc->setText(Text(issuer.RUC));
    business_name->setText(Text(issuer.BusinessName));
    trade_name->setText(Text(issuer.TradeName));
    main_address->setText(Text(issuer.MainAddress));
    establishment_address->setText(Text(issuer.EstablishmentAddress));
    establishment_code->setText(Text(issuer.EstablishmentCode));
    emission_point_code->setText(Text(issuer.EmissionPointCode));
    resolution->setText(Text(issuer.ContributionClass));
    // indexOf gives -1 for an empty or unlisted text. Passing that on would clear the select, so
    // the current choice is kept instead.
    if (const int index = RimpeOptions().indexOf(Text(issuer.RimpeType)); index >= 0) rimpe->setCurrentIndex(index);
    keep_accounting->setChecked(issuer.KeepAccounting);
    // Index 0 is "Pruebas" and index 1 is "Producción", in the order the select was filled. Every
    // value other than 1 shows as production, which matches the fallback in ToIssuer.
    environment->setCurrentIndex(issuer.Environment == 1 ? 0 : 1);
    vat->setCurrentIndex(VatIndexOf(issuer.DefaultTaxRate));
    // A stored path brings back the file name and the saved-password hint. The password itself is
    // not part of the issuer and is not loaded into the field.
    if (!issuer.SignaturePath.empty()) {
      certificate_path = Text(issuer.SignaturePath);
      certificate_label->setText(QFileInfo(certificate_path).fileName());
      password->setPlaceholderText(QString::fromUtf8(kSavedPasswordHint));
    }
    // The logo is optional: without a stored path the label keeps its initial text, and saving
    // does not ask for one.
    if (!issuer.LogoPath.empty()) {
      logo_path = Text(issuer.LogoPath);
      logo_label->setText(QFileInfo(logo_path).fileName());
    }
    if (const int index = BusinessTypes().indexOf(Text(issuer.BusinessType)); index >= 0) {
      business_type->setCurrentIndex(index);
    }
  }
};

QLineEdit* Entry(const QString& name, QWidget* parent, const QString& text = {}) {
  auto* entry = new QLineEdit(text, parent);
  entry->setObjectName(name);
  return entry;
}

// The index is set after the items because filling an empty combo box selects its first item.
// Passing -1 undoes that selection and lets the placeholder show; 0 or more preselects an option.
QComboBox* Select(const QString& name, const QStringList& options, int selected, QWidget* parent) {
  auto* select = new QComboBox(parent);
  select->setObjectName(name);
  select->addItems(options);
  select->setPlaceholderText(QStringLiteral("(Select one)"));
  select->setCurrentIndex(selected);
  return select;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The theme's back arrow turned round, so both arrows share one look.
QIcon ForwardIcon() {
  // Renders the themed icon at a fixed 32 by 32 and mirrors it with a horizontal scale of -1.
  // QPixmap::transformed compensates for the negative coordinates, so the mirrored image stays
  // fully inside the new pixmap.
  const QPixmap back = ToolkitIcon(QStringLiteral("arrowBack")).pixmap(QSize(32, 32));
  return QIcon(back.transformed(QTransform().scale(-1, 1)));
}

QPushButton* NextButton(const QString& name, QWidget* parent) {
  auto* next = new QPushButton(ForwardIcon(), QStringLiteral("Siguiente"), parent);
  next->setObjectName(name);
  next->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
  components::SetImportance(next, components::Importance::kHigh);
  return next;
}

QPushButton* BackButton(const QString& name, QWidget* parent) {
  auto* back = new QPushButton(ToolkitIcon(QStringLiteral("arrowBack")), QString(), parent);
  back->setObjectName(name);
  // The button carries an icon and no text, so the tooltip is the only wording that says where it
  // leads.
  back->setToolTip(QStringLiteral("Anterior"));
  return back;
}

// Title and subtitle, the step's buttons at the right, a line below.
QWidget* MakeStepHeader(const QString& title, const QString& subtitle, QWidget* navigation, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout();
  auto* texts = new QVBoxLayout();
  // The label is rich text, so the title is escaped first; otherwise a "<" or "&" in it would be
  // read as markup.
  auto* heading = new QLabel(QStringLiteral("<b><i>%1</i></b>").arg(title.toHtmlEscaped()), header);
  heading->setTextFormat(Qt::RichText);
  texts->addWidget(heading);
  texts->addWidget(new QLabel(subtitle, header));
  // The stretch of 1 gives the spare width to the texts, which pushes the navigation box to the
  // right edge. A null navigation simply leaves the header without buttons.
  row->addLayout(texts, 1);
  if (navigation != nullptr) row->addWidget(navigation, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addLayout(row);
  column->addWidget(Separator(header));
  return header;
}

// Puts the buttons in one row, in the order of the list. They were created on the step's page and
// are moved here, so the box owns them and they are destroyed with it.
QWidget* Navigation(std::initializer_list<QPushButton*> buttons, QWidget* parent) {
  auto* navigation = new QWidget(parent);
  auto* row = new QHBoxLayout(navigation);
  row->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* button : buttons) {
    button->setParent(navigation);
    row->addWidget(button);
  }
  return navigation;
}

// A step's page: its box in a vertically scrolling, padded area.
QWidget* StepPage(QWidget* step) {
  // Created without a parent because the tab widget takes ownership when the page is added.
  auto* scroll = new QScrollArea();
  // Makes the step follow the width of the visible area. This matters because the horizontal
  // scroll bar is switched off, so content wider than the page could not be reached.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No Tab stop of its own, where nothing would show the focus: it scrolls to the focused field.
  scroll->setFocusPolicy(Qt::NoFocus);
  // The step must already have its layout here: the pointer is used unchecked, and QScrollArea
  // also expects the layout to be in place before setWidget, which then takes ownership of the
  // step.
  step->layout()->setContentsMargins(16, 14, 16, 14);
  scroll->setWidget(step);
  return scroll;
}

// Returned without a parent; the page's box layout adopts it in addLayout. Callers create the
// fields on the step's page and add them as rows.
QFormLayout* NewForm() {
  auto* form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Lets the entries and selects fill the row on every platform, since the default policy depends
  // on the style and can keep fields at their preferred width.
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setHorizontalSpacing(16);
  form->setVerticalSpacing(8);
  return form;
}

// A file chosen in the toolkit's open dialog; `chosen` runs with its path unless cancelled.
void ChooseFile(QWidget* over, const QString& name, const QString& title, const QString& filter,
                std::function<void(const QString&)> chosen) {
  // The dialog does not block: this function returns after handing it to the presenter, and the
  // answer arrives later through the finished signal.
  auto* chooser = new QFileDialog(over, title);
  chooser->setObjectName(name);
  // The dialog deletes itself when closed. It is also the context of the connection below, so the
  // captured callback is released along with it.
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setFileMode(QFileDialog::ExistingFile);
  chooser->setAcceptMode(QFileDialog::AcceptOpen);
  chooser->setNameFilter(filter);
  QObject::connect(chooser, &QFileDialog::finished, chooser, [chooser, chosen = std::move(chosen)](int result) {
    // value(0) gives an empty string for an empty selection, where indexing would be invalid. The
    // finished signal is also emitted on cancel, so the result code is tested before the callback
    // runs.
    const QString path = chooser->selectedFiles().value(0);
    if (result == QDialog::Accepted && !path.isEmpty()) chosen(path);
  });
  components::Presenter().Open(chooser);
}

}  // namespace

// Builds the four pages and the footer, connects the handlers, then starts reading the stored
// issuer and returns without waiting for it. The widgets have to exist before that read starts,
// because Fill uses them unchecked. The returned widget has no parent, so the caller must place it
// or delete it. `saved` may be empty; otherwise it runs after a completed save.
QWidget* UI::makeSriConfigTab(std::function<void()> saved) {
  // Each handler and the worker hold a copy of this pointer, so the form state lives until the
  // last of them is gone. The widgets themselves belong to their Qt parents, not to the form.
  auto form = std::make_shared<SriConfigForm>();
  auto* root = new QWidget();
  root->setObjectName(QStringLiteral("sriConfigView"));
  auto* root_layout = new QVBoxLayout(root);
  root_layout->setContentsMargins(0, 0, 0, 0);

  auto* tabs = new QTabWidget(root);
  tabs->setObjectName(QStringLiteral("sriConfigTabs"));
  tabs->setTabPosition(QTabWidget::South);
  form->tabs = tabs;

  // Step 1: legal data.
  auto* legal = new QWidget();
  auto* legal_box = new QVBoxLayout(legal);
  auto* next1 = NextButton(QStringLiteral("legalNext"), legal);
  legal_box->addWidget(MakeStepHeader(QStringLiteral("Paso 1: Información Legal"),
                                      QStringLiteral("Ingrese los datos tal como constan en su RUC."),
                                      Navigation({next1}, legal), legal));
  QFormLayout* legal_form = NewForm();
  form->ruc = Entry(QStringLiteral("rucEntry"), legal);
  form->ruc->setPlaceholderText(QStringLiteral("Ej: 1790012345001"));
  form->business_name = Entry(QStringLiteral("businessNameEntry"), legal);
  form->trade_name = Entry(QStringLiteral("tradeNameEntry"), legal);
  form->main_address = Entry(QStringLiteral("mainAddressEntry"), legal);
  form->establishment_address = Entry(QStringLiteral("establishmentAddressEntry"), legal);
  legal_form->addRow(QStringLiteral("RUC"), form->ruc);
  legal_form->addRow(QStringLiteral("Razón Social"), form->business_name);
  legal_form->addRow(QStringLiteral("Nombre Comercial"), form->trade_name);
  legal_form->addRow(QStringLiteral("Dir. Matriz"), form->main_address);
  legal_form->addRow(QStringLiteral("Dir. Establecimiento"), form->establishment_address);
  legal_box->addLayout(legal_form);
  legal_box->addStretch(1);

  // Step 2: emission.
  auto* emission = new QWidget();
  auto* emission_box = new QVBoxLayout(emission);
  auto* back2 = BackButton(QStringLiteral("emissionBack"), emission);
  auto* next2 = NextButton(QStringLiteral("emissionNext"), emission);
  emission_box->addWidget(MakeStepHeader(QStringLiteral("Paso 2: Configuración de Emisión"),
                                         QStringLiteral("Defina los parámetros técnicos de sus comprobantes."),
                                         Navigation({back2, next2}, emission), emission));
  QFormLayout* emission_form = NewForm();
  // "001" is just a starting value for a new issuer; Fill replaces it, and the emission point
  // beside it, when a stored one arrives.
  form->establishment_code = Entry(QStringLiteral("establishmentCodeEntry"), emission, QStringLiteral("001"));
  form->emission_point_code = Entry(QStringLiteral("emissionPointCodeEntry"), emission, QStringLiteral("001"));
  form->rimpe = Select(QStringLiteral("rimpeSelect"), RimpeOptions(), -1, emission);
  // The order and the wording both matter: Fill selects by index, with 0 for test and 1 for
  // production, while ToIssuer compares the text with "Pruebas".
  form->environment =
      Select(QStringLiteral("environmentSelect"), {QStringLiteral("Pruebas"), QStringLiteral("Producción")}, -1, emission);
  // Only an administrator can change the environment, and a missing user counts as not being one.
  // The role is checked once, when the tab is built. A disabled select still shows the stored
  // value, and ToIssuer still reads it, so a save by another role keeps it.
  form->environment->setEnabled(currentUser && currentUser->Role == "Admin");
  QStringList vat_texts;
  // Keeps the array order, which VatIndexOf and ToIssuer rely on to treat the select's index as an
  // array index.
  for (const VatOption& option : kVatOptions) vat_texts << QString::fromUtf8(option.text);
  form->vat = Select(QStringLiteral("vatSelect"), vat_texts, 0, emission);
  form->business_type = Select(QStringLiteral("businessTypeSelect"), BusinessTypes(), 0, emission);
  form->resolution = Entry(QStringLiteral("resolutionEntry"), emission);
  form->keep_accounting = new QCheckBox(QStringLiteral("Obligado a Llevar Contabilidad"), emission);
  form->keep_accounting->setObjectName(QStringLiteral("keepAccountingCheck"));
  emission_form->addRow(QStringLiteral("Cod. Establecimiento"), form->establishment_code);
  emission_form->addRow(QStringLiteral("Punto de Emisión"), form->emission_point_code);
  emission_form->addRow(QStringLiteral("Régimen RIMPE"), form->rimpe);
  emission_form->addRow(QStringLiteral("Ambiente SRI"), form->environment);
  emission_form->addRow(QStringLiteral("IVA Predeterminado"), form->vat);
  emission_form->addRow(QStringLiteral("Giro de Negocio"), form->business_type);
  emission_form->addRow(QStringLiteral("Nro. Resolución"), form->resolution);
  // The empty label keeps the check box aligned with the fields, since its own text already names
  // it.
  emission_form->addRow(QString(), form->keep_accounting);
  emission_box->addLayout(emission_form);
  emission_box->addWidget(Separator(emission));
  auto* sequences_title = new QLabel(QStringLiteral("<b><i>⚙️ Gestión de Secuenciales y Migración</i></b>"), emission);
  sequences_title->setTextFormat(Qt::RichText);
  emission_box->addWidget(sequences_title);
  emission_box->addWidget(new QLabel(
      QStringLiteral("IMPORTANTE: Si migra de otro software, haga clic en el botón de abajo para configurar\nel último "
                     "secuencial emitido y garantizar la continuidad legal."),
      emission));
  auto* migrate = new QPushButton(ToolkitIcon(QStringLiteral("warning")),
                                  QStringLiteral("MIGRAR / AJUSTAR SECUENCIALES"), emission);
  migrate->setObjectName(QStringLiteral("migrateSequences"));
  components::SetImportance(migrate, components::Importance::kWarning);
  emission_box->addWidget(migrate, 0, Qt::AlignLeft);
  emission_box->addStretch(1);

  // Step 3: certificate.
  auto* security = new QWidget();
  auto* security_box = new QVBoxLayout(security);
  auto* back3 = BackButton(QStringLiteral("securityBack"), security);
  auto* next3 = NextButton(QStringLiteral("securityNext"), security);
  security_box->addWidget(MakeStepHeader(QStringLiteral("Paso 3: Seguridad y Firma"),
                                         QStringLiteral("Cargue su certificado digital (.p12) para firmar documentos."),
                                         Navigation({back3, next3}, security), security));
  QFormLayout* security_form = NewForm();
  auto* certificate_row = new QWidget(security);
  auto* certificate_layout = new QHBoxLayout(certificate_row);
  certificate_layout->setContentsMargins(0, 0, 0, 0);
  form->certificate_label = new QLabel(QString::fromUtf8(kNotChosen), certificate_row);
  form->certificate_label->setObjectName(QStringLiteral("certificateLabel"));
  // Plain text stops a file name that contains something like "<b>" from being rendered as markup.
  form->certificate_label->setTextFormat(Qt::PlainText);
  auto* choose_certificate =
      new QPushButton(ToolkitIcon(QStringLiteral("document")), QStringLiteral("Buscar .p12"), certificate_row);
  choose_certificate->setObjectName(QStringLiteral("chooseCertificate"));
  certificate_layout->addWidget(form->certificate_label, 1);
  certificate_layout->addWidget(choose_certificate);
  form->password = Entry(QStringLiteral("certificatePassword"), security);
  form->password->setEchoMode(QLineEdit::Password);
  form->password->setPlaceholderText(QStringLiteral("Contraseña del certificado"));
  security_form->addRow(QStringLiteral("Archivo Firma"), certificate_row);
  security_form->addRow(QStringLiteral("Contraseña"), form->password);
  security_box->addLayout(security_form);
  security_box->addStretch(1);

  // Step 4: logo.
  auto* identity = new QWidget();
  auto* identity_box = new QVBoxLayout(identity);
  // The last step has no next button; from here the user goes on to the save button in the footer.
  auto* back4 = BackButton(QStringLiteral("identityBack"), identity);
  identity_box->addWidget(MakeStepHeader(QStringLiteral("Paso 4: Identidad Visual"),
                                         QStringLiteral("Personalice el logo que aparecerá en sus facturas PDF."),
                                         Navigation({back4}, identity), identity));
  auto* logo_row = new QHBoxLayout();
  form->logo_label = new QLabel(QString::fromUtf8(kNotChosen), identity);
  form->logo_label->setObjectName(QStringLiteral("logoLabel"));
  form->logo_label->setTextFormat(Qt::PlainText);
  auto* choose_logo = new QPushButton(identity->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                      QStringLiteral("Buscar Logo"), identity);
  choose_logo->setObjectName(QStringLiteral("chooseLogo"));
  logo_row->addWidget(form->logo_label, 1);
  logo_row->addWidget(choose_logo);
  identity_box->addLayout(logo_row);
  identity_box->addStretch(1);

  // The order of these four calls fixes the indexes 0 to 3 that the step buttons pass to
  // setCurrentIndex. Inserting or moving a page means changing those handlers too.
  tabs->addTab(StepPage(legal), ToolkitIcon(QStringLiteral("home")), QStringLiteral("Datos Legales"));
  tabs->addTab(StepPage(emission), ToolkitIcon(QStringLiteral("list")), QStringLiteral("Facturación"));
  tabs->addTab(StepPage(security), ToolkitIcon(QStringLiteral("confirm")), QStringLiteral("Firma / Seguridad"));
  tabs->addTab(StepPage(identity), ToolkitIcon(QStringLiteral("view")), QStringLiteral("Identidad Visual"));
  root_layout->addWidget(tabs, 1);

  auto* footer = new QHBoxLayout();
  footer->setContentsMargins(16, 8, 16, 12);
  // The save button sits outside the tabs, so it can be reached from any step and not just the
  // last one.
  auto* save = new QPushButton(root->style()->standardIcon(QStyle::SP_DialogSaveButton),
                               QStringLiteral("Guardar Cambios"), root);
  save->setObjectName(QStringLiteral("saveSriConfig"));
  components::SetImportance(save, components::Importance::kHigh);
  footer->addWidget(save);
  root_layout->addLayout(footer);

  // Step buttons.
  connect(next1, &QPushButton::clicked, root, [this, form] {
    // Only emptiness is tested, to keep the user on the first step. The tabs can still be clicked
    // directly, which is why the save handler repeats this test.
    if (form->ruc->text().isEmpty() || form->business_name->text().isEmpty()) {
      components::ShowError(mainWindow, QStringLiteral("por favor complete el RUC y Razón Social antes de continuar"));
      return;
    }
    form->tabs->setCurrentIndex(1);
  });
  connect(back2, &QPushButton::clicked, root, [form] { form->tabs->setCurrentIndex(0); });
  connect(next2, &QPushButton::clicked, root, [form] { form->tabs->setCurrentIndex(2); });
  connect(back3, &QPushButton::clicked, root, [form] { form->tabs->setCurrentIndex(1); });
  connect(next3, &QPushButton::clicked, root, [this, form] {
    // A missing certificate brings up a reminder here and the wizard still moves on. Saving is the
    // point where it becomes mandatory.
    if (!form->HasCertificate()) {
      components::ShowInformation(mainWindow, QStringLiteral("Atención"),
                                  QStringLiteral("Recuerde seleccionar su firma electrónica antes de guardar."));
    }
    form->tabs->setCurrentIndex(3);
  });
  connect(back4, &QPushButton::clicked, root, [form] { form->tabs->setCurrentIndex(2); });
  connect(migrate, &QPushButton::clicked, root,
          [this] { components::NewEmissionPointDialog(mainWindow, services.IssuerService)->Show(); });

  // File choices: only the path is kept here; the file is read when it is used.
  connect(choose_certificate, &QPushButton::clicked, root, [this, form] {
    ChooseFile(mainWindow, QStringLiteral("certificateChooser"), QStringLiteral("Seleccionar firma electrónica"),
               QStringLiteral("Firma electrónica (*.p12 *.pfx)"), [form](const QString& path) {
                 // Path and label change together: the path is what gets saved, while the label is
                 // what the user sees and what HasCertificate also looks at.
                 form->certificate_path = path;
                 form->certificate_label->setText(QFileInfo(path).fileName());
               });
  });
  connect(choose_logo, &QPushButton::clicked, root, [this, form] {
    ChooseFile(mainWindow, QStringLiteral("logoChooser"), QStringLiteral("Seleccionar logo"),
               QStringLiteral("Imágenes (*.png *.jpg *.jpeg)"), [form](const QString& path) {
                 form->logo_path = path;
                 form->logo_label->setText(QFileInfo(path).fileName());
               });
  });

  // `saved` is moved into the handler and copied from there into each completion callback, so the
  // button can be used any number of times.
  connect(save, &QPushButton::clicked, root, [this, form, saved = std::move(saved)] {
    if (form->ruc->text().isEmpty() || form->business_name->text().isEmpty()) {
      components::ShowError(mainWindow, QStringLiteral("RUC y Razón Social son obligatorios"));
      return;
    }
    // A certificate loaded by Fill counts too, so saving other changes does not require choosing
    // the file again.
    if (!form->HasCertificate()) {
      components::ShowError(mainWindow, QStringLiteral("debe seleccionar un archivo de firma electrónica"));
      return;
    }
    // The issuer is a snapshot taken on the UI thread. The worker never reads a widget, and edits
    // made while the save is running do not affect what is stored.
    auto issuer = std::make_shared<domain::Issuer>(form->ToIssuer());
    // The password goes to the service, which hands it to the credential store only.
    const std::string password = Utf8(form->password->text());
    auto issuers = services.IssuerService;
    components::HandleLongRunningOperation(
        mainWindow, QStringLiteral("Guardando Configuración..."),
        [issuers, issuer, password](const base::Context& token) {
          return issuers->SaveIssuerConfig(token, *issuer, password);
        },
        [this, form, password, saved] {
          // `saved` may be an empty function, and calling an empty std::function throws.
          if (saved) saved();
          // The view may have been closed while the save ran or by `saved` itself, so the field is
          // checked before use.
          if (form->password) {
            // Clearing the field means the next save sends an empty password unless the user types
            // one again.
            form->password->clear();
            // The hint appears only if this save carried a password. With an empty one the
            // placeholder stays as it was, so a stored password keeps its hint and a missing one
            // is not announced as saved.
            if (!password.empty()) form->password->setPlaceholderText(QString::fromUtf8(kSavedPasswordHint));
          }
          components::ShowInformation(mainWindow, QStringLiteral("Éxito"),
                                      QStringLiteral("Configuración actualizada correctamente."));
        });
  });

  // The stored issuer fills the form once, when it arrives.
  auto issuers = services.IssuerService;
  // Lets the UI-thread call below find out whether the view still exists once the read has
  // finished.
  QPointer<QObject> receiver = root;
  // The read runs off the UI thread so that the tab appears at once, showing its defaults until
  // the issuer arrives.
  components::RunInWorker([issuers, receiver, form] {
    auto issuer = issuers->GetIssuerConfig(base::Context::Background());
    // Covers two cases, a failed read and a successful one that found no issuer. Either way the
    // form silently keeps its defaults, ready for a first configuration.
    if (!issuer || !*issuer) return;
    // Widgets may be touched only on the UI thread, so the worker moves the issuer into the
    // callback and leaves Fill to run there.
    components::RunOnUiThread(receiver, [form, issuer = std::move(**issuer)] { form->Fill(issuer); });
  });
  components::FollowVisualOrder(root);
  return root;
}

}  // namespace sorlen::ui
