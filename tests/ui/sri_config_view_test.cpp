// The electronic-invoicing configuration view over the real database and credential store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <unistd.h>

#include "infrastructure/security/memory_credential_store.h"
#include "infrastructure/security/secret_service_guard.h"
#include "infrastructure/security/secret_service_store.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// The tests search database rows and files for this exact text. It has no quote, backslash or
// accented letter, so it reads the same inside JSON, a log line or a plain file, and a plain
// find() is enough to detect a leak.
constexpr const char* kCertificatePassword = "Cl4ve.Prueba-Secreta";

// The inherited constructors let a derived fixture hand in its own credential store. Tests that
// use this class directly get the fixture's default one, which the saving test reads back through
// the desktop's Secret Service.
class SriConfigViewTest : public testing::InvoicingDesktopTest {
 protected:
  using InvoicingDesktopTest::InvoicingDesktopTest;

  // The cached view of the navigation entry, once its loader has run.
  QWidget* ShowConfigView() {
    // A fatal ASSERT can't be used in a function that returns a value, so a missing entry is
    // recorded with EXPECT and comes back as null for the caller to assert on. The same text names
    // the navigation entry and the cached view, so renaming one without the other makes the lookup
    // fail.
    auto items = ui_.navList->findItems(QStringLiteral("Configuración SRI"), Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1);
    if (items.empty()) return nullptr;
    ui_.navList->setCurrentItem(items[0]);
    return ui_.viewCache[QStringLiteral("Configuración SRI")];
  }
  template <typename T = QLineEdit>
  T* Field(QWidget* view, const char* name) {
    // findChild searches the whole subtree for both the object name and the type T. A widget that
    // changes class, for example from QLineEdit to QComboBox, is reported here by name even though
    // its object name is unchanged.
    auto* field = view->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  // click() does nothing on a disabled button, so a press without effect can also mean the button
  // was disabled.
  void Press(QWidget* view, const char* name) { Field<QPushButton>(view, name)->click(); }
  // An ASSERT in this helper ends the helper and not the calling test. The test therefore confirms
  // the choice afterwards through the certificate label or the saved row.
  void ChooseCertificate(QWidget* view, const std::string& path) {
    Press(view, "chooseCertificate");
    auto* chooser = qobject_cast<QFileDialog*>(WaitForDialog(QStringLiteral("certificateChooser")));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->nameFilters(), QStringList{QStringLiteral("Firma electrónica (*.p12 *.pfx)")});
    // fileNameEdit is the object name inside Qt's own file dialog widget, so this works with the
    // Qt dialog and not with a native one.
    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
    // accept() is protected in QFileDialog but public in QDialog. The call goes through the base
    // type and, being virtual, still runs the file dialog's own version.
    static_cast<QDialog*>(chooser)->accept();
  }
  // Codes, VAT, business type and environment are left alone on purpose: the row checked after a
  // save then shows what the form stores for values nobody touched.
  void FillLegalData(QWidget* view, const std::string& ruc) {
    Field(view, "rucEntry")->setText(QString::fromStdString(ruc));
    Field(view, "businessNameEntry")->setText(QStringLiteral("FERRETERIA EL CLAVO S.A."));
    Field(view, "tradeNameEntry")->setText(QStringLiteral("El Clavo"));
    Field(view, "mainAddressEntry")->setText(QStringLiteral("Av. Amazonas N34-120, Quito"));
    Field(view, "establishmentAddressEntry")->setText(QStringLiteral("Av. Amazonas N34-120, Quito"));
  }
  // Every file under the test's folder (logs, attachments, configuration) as one text.
  std::string FilesText() {
    // The walk is recursive and takes regular files of every kind, so a new log or configuration
    // file under the folder is covered without changing the test.
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
      if (entry.is_regular_file()) text += testing::ReadFile(entry.path());
    }
    return text;
  }
  // row_to_json renders the entire row, so a column added later is searched too. string_agg over
  // an empty table gives NULL, which coalesce turns into an empty text, so the helper also works
  // before an issuer exists.
  std::string StoredRowsText() {
    return Scalar("SELECT coalesce(string_agg(row_to_json(i)::text, ''), '') FROM issuers i") +
           Scalar("SELECT coalesce(string_agg(row_to_json(p)::text, ''), '') FROM emission_points p");
  }
};

TEST_F(SriConfigViewTest, WithoutIssuerTheFormShowsItsInitialState) {
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Field(view, "establishmentCodeEntry")->text(), QStringLiteral("001"));
  EXPECT_EQ(Field(view, "emissionPointCodeEntry")->text(), QStringLiteral("001"));
  EXPECT_EQ(Field<QComboBox>(view, "vatSelect")->currentText(), QStringLiteral("Ninguno (Manual)"));
  EXPECT_EQ(Field<QComboBox>(view, "vatSelect")->count(), 8);
  EXPECT_EQ(Field<QComboBox>(view, "businessTypeSelect")->currentText(), QStringLiteral("Comercio General"));
  // Index -1 means nothing is chosen. The tax regime and the environment start that way, while VAT
  // and business type start on a real option.
  EXPECT_EQ(Field<QComboBox>(view, "rimpeSelect")->currentIndex(), -1);
  EXPECT_EQ(Field<QComboBox>(view, "environmentSelect")->currentIndex(), -1);
  EXPECT_EQ(Field<QComboBox>(view, "environmentSelect")->placeholderText(), QStringLiteral("(Select one)"));
  EXPECT_TRUE(Field<QComboBox>(view, "environmentSelect")->isEnabled());
  EXPECT_EQ(Field<QLabel>(view, "certificateLabel")->text(), QStringLiteral("No seleccionado"));
  EXPECT_EQ(Field<QLabel>(view, "logoLabel")->text(), QStringLiteral("No seleccionado"));
  EXPECT_EQ(Field(view, "rucEntry")->placeholderText(), QStringLiteral("Ej: 1790012345001"));
  auto* tabs = Field<QTabWidget>(view, "sriConfigTabs");
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
  EXPECT_EQ(titles, (QStringList{"Datos Legales", "Facturación", "Firma / Seguridad", "Identidad Visual"}));
  // Having no stored issuer is a normal first start and must not show up as an error.
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(SriConfigViewTest, SavingKeepsThePasswordOnlyInTheCredentialStore) {
  infrastructure::security::SecretServiceStore keyring;
  // Checked before the login because the rest of the test reads the password back from the real
  // service.
  infrastructure::security::RequireSecretService(keyring);
  // Unique per process, since parallel tests share the credential store; an issuer's RUC ends in 001.
  const std::string ruc = "17" + QStringLiteral("%1").arg(::getpid() % 100000000, 8, 10, QLatin1Char('0')).toStdString() + "001";
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  FillLegalData(view, ruc);
  ChooseCertificate(view, Certificate());
  // The label shows the file name alone, while the row checked further down holds the full path.
  EXPECT_EQ(Field<QLabel>(view, "certificateLabel")->text(), QStringLiteral("modern.p12"));
  Field(view, "certificatePassword")->setText(QString::fromUtf8(kCertificatePassword));

  Press(view, "saveSriConfig");

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Configuración actualizada correctamente.")));
  EXPECT_TRUE(presenter_->Errors().empty());
  // After a successful save the field is emptied and the placeholder says a password is kept, so
  // the secret doesn't stay in the widget.
  EXPECT_TRUE(Field(view, "certificatePassword")->text().isEmpty());
  EXPECT_EQ(Field(view, "certificatePassword")->placeholderText(), QStringLiteral("******** (Guardada)"));
  // The entry is keyed by the application name and the RUC, the same pair that is deleted below.
  // The real store outlives the test, so the entry has to be removed here.
  const auto stored = keyring.Get("Sorlen", ruc);
  ASSERT_TRUE(stored) << stored.error().Message();
  EXPECT_EQ(*stored, kCertificatePassword);
  EXPECT_TRUE(keyring.Delete("Sorlen", ruc));

  // Nobody chose an environment, and 2 is what gets stored then; the next test shows that 1 is
  // "Pruebas". The rate -1 belongs to "Ninguno (Manual)". A NULL in one of these columns would
  // make the whole concatenation NULL and fail the comparison.
  EXPECT_EQ(Scalar("SELECT ruc || '|' || environment || '|' || default_tax_rate || '|' || business_type || '|' || "
                   "signature_path || '|' || is_active FROM issuers"),
            ruc + "|2|-1|Comercio General|" + Certificate() + "|true");
  // One save creates two emission points, for receipt types 01 and 04, both with the form's
  // initial codes. The ORDER BY keeps the joined text stable, since rows have no order of their
  // own.
  EXPECT_EQ(Scalar("SELECT string_agg(receipt_type || ':' || establishment_code || '-' || emission_point_code, ',' "
                   "ORDER BY receipt_type) FROM emission_points"),
            "01:001-001,04:001-001");
  EXPECT_EQ(StoredRowsText().find(kCertificatePassword), std::string::npos);
  EXPECT_EQ(FilesText().find(kCertificatePassword), std::string::npos);
}

TEST_F(SriConfigViewTest, ChoosingTestsStoresTheTestEnvironmentAndAStoredIssuerFillsTheForm) {
  // The issuer row must exist before the UPDATE, and both must come before the view is opened,
  // because the form is filled from what is stored at that time.
  ConfigureIssuer();
  Run("UPDATE issuers SET default_tax_rate = 4, business_type = 'Panadería', rimpe_type = 'Emprendedor', "
      "keep_accounting = true, logo_path = '/srv/logos/clavo.png'");
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  // The RUC is the one field waited for and the others are read straight after it, so the form has
  // to be filled in a single pass.
  ASSERT_TRUE(WaitUntil([&] { return Field(view, "rucEntry")->text() == QString::fromUtf8(kRuc); }))
      << "the stored issuer fills the form once it is read";
  EXPECT_EQ(Field(view, "emissionPointCodeEntry")->text(), QStringLiteral("002"));
  EXPECT_EQ(Field<QComboBox>(view, "vatSelect")->currentText(), QStringLiteral("IVA 15%"));
  EXPECT_EQ(Field<QComboBox>(view, "environmentSelect")->currentText(), QStringLiteral("Pruebas"));
  EXPECT_EQ(Field<QComboBox>(view, "rimpeSelect")->currentText(), QStringLiteral("Emprendedor"));
  // The stored "Panadería" is shown as "Comercio General", the form's initial choice. Saving then
  // writes that choice over the stored value, as the row below confirms.
  EXPECT_EQ(Field<QComboBox>(view, "businessTypeSelect")->currentText(), QStringLiteral("Comercio General"));
  EXPECT_TRUE(Field<QCheckBox>(view, "keepAccountingCheck")->isChecked());
  EXPECT_EQ(Field<QLabel>(view, "certificateLabel")->text(), QStringLiteral("modern.p12"));
  EXPECT_EQ(Field<QLabel>(view, "logoLabel")->text(), QStringLiteral("clavo.png"));
  EXPECT_EQ(Field(view, "certificatePassword")->placeholderText(), QStringLiteral("******** (Guardada)"));

  // Saved with an empty password: the check passes and the store is not touched.
  Field<QComboBox>(view, "vatSelect")->setCurrentIndex(0);
  Press(view, "saveSriConfig");
  ASSERT_TRUE(WaitForMessage(QStringLiteral("Configuración actualizada correctamente.")));
  // The rate goes from 4 to -1 through the first VAT option, and the environment stays 1. The logo
  // keeps its full path although the label shows just clavo.png, so the form must remember more
  // than it displays.
  EXPECT_EQ(Scalar("SELECT environment || '|' || default_tax_rate || '|' || business_type || '|' || rimpe_type || "
                   "'|' || logo_path FROM issuers"),
            "1|-1|Comercio General|Emprendedor|/srv/logos/clavo.png");
  // Saving an existing issuer updates its row; a second row would mean it had been inserted again.
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "1");
}

// Start-up on a desktop without a Secret Service: the store answers every call with an error.
class SriConfigWithoutKeyringTest : public SriConfigViewTest {
 protected:
  // Unreachable() is static because it runs while the base class is still waiting for its
  // constructor argument, when there is no object to call a member on.
  SriConfigWithoutKeyringTest() : SriConfigViewTest(Unreachable()) {}

  static std::shared_ptr<infrastructure::security::CredentialStore> Unreachable() {
    auto store = std::make_shared<infrastructure::security::MemoryCredentialStore>();
    // The error text is deliberately different from what the person reads: the test expects the
    // form's own message and not this one.
    store->FailWith(base::Error("secret service: unreachable", base::ErrorKind::External));
    return store;
  }
};

TEST_F(SriConfigWithoutKeyringTest, TheSaveReportsTheStoreAndThePasswordIsNowhere) {
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  FillLegalData(view, kRuc);
  ChooseCertificate(view, Certificate());
  Field(view, "certificatePassword")->setText(QString::fromUtf8(kCertificatePassword));

  Press(view, "saveSriConfig");

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_EQ(presenter_->Errors().front().toStdString(),
            "Error guardando contraseña en llavero seguro");
  // The absence of a success message proves something only once background work has finished;
  // checked earlier, a late message would go unnoticed.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_FALSE(SawMessage(QStringLiteral("Configuración actualizada correctamente.")));
  // The form keeps its values so the user can save again once the store answers.
  EXPECT_EQ(Field(view, "certificatePassword")->text(), QString::fromUtf8(kCertificatePassword));
  EXPECT_EQ(StoredRowsText().find(kCertificatePassword), std::string::npos);
  EXPECT_EQ(FilesText().find(kCertificatePassword), std::string::npos);
}

TEST_F(SriConfigViewTest, TheStepsCheckWhatTheyNeed) {
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  auto* tabs = Field<QTabWidget>(view, "sriConfigTabs");

  Press(view, "legalNext");
  // The whole list is compared, so a second error for the same press would fail as well. Index 0
  // afterwards shows that the step was refused.
  EXPECT_EQ(presenter_->Errors(),
            std::vector<QString>{QStringLiteral("Por favor complete el RUC y Razón Social antes de continuar")});
  EXPECT_EQ(tabs->currentIndex(), 0);
  Press(view, "saveSriConfig");
  // Saving checks the same two fields with its own wording. back() is used because the error of
  // the previous press is still in the list.
  EXPECT_EQ(presenter_->Errors().back(), QStringLiteral("RUC y Razón Social son obligatorios"));

  // Blanks count as content.
  Field(view, "rucEntry")->setText(QStringLiteral("   "));
  Field(view, "businessNameEntry")->setText(QStringLiteral("El Clavo"));
  Press(view, "legalNext");
  EXPECT_EQ(tabs->currentIndex(), 1);
  Press(view, "emissionNext");
  EXPECT_EQ(tabs->currentIndex(), 2);
  // Emptied so that the count below covers the messages of the next press and nothing earlier.
  presenter_->seen.clear();
  Press(view, "securityNext");
  // Without a signature this step warns but still moves on; it is the save that refuses.
  EXPECT_EQ(tabs->currentIndex(), 3);
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Atención"));
  EXPECT_EQ(presenter_->seen[0].text, QStringLiteral("Recuerde seleccionar su firma electrónica antes de guardar."));
  Press(view, "saveSriConfig");
  // The RUC and the name now pass, so the save reaches its next check, the signature file. This
  // shows the order of the checks.
  EXPECT_EQ(presenter_->Errors().back(), QStringLiteral("Debe seleccionar un archivo de firma electrónica"));
  Press(view, "identityBack");
  EXPECT_EQ(tabs->currentIndex(), 2);
  Press(view, "securityBack");
  Press(view, "emissionBack");
  EXPECT_EQ(tabs->currentIndex(), 0);
  // Neither refused save left a row behind.
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "0");
}

TEST_F(SriConfigViewTest, OnlyAnAdminChoosesTheEnvironment) {
  LoginAs("caja1", "Cajero");
  // Built directly and not through the navigation, so the view never enters the cache and the test
  // has to delete it.
  QWidget* view = ui_.makeSriConfigTab();
  EXPECT_FALSE(Field<QComboBox>(view, "environmentSelect")->isEnabled());
  delete view;
}

TEST_F(SriConfigViewTest, MigrateOpensTheEmissionPoints) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  QWidget* view = ShowConfigView();
  ASSERT_NE(view, nullptr);
  Press(view, "migrateSequences");
  QDialog* points = WaitForDialog(QStringLiteral("emissionPointDialog"));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->windowTitle(), QStringLiteral("Puntos de Emisión SRI"));
}

TEST_F(SriConfigViewTest, PicturesOfTheFourSteps) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    QWidget* view = ShowConfigView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
    auto* tabs = Field<QTabWidget>(view, "sriConfigTabs");
    // The names follow the tab order and are indexed by tab number up to tabs->count(). A new tab
    // needs a name here too, or the index runs past the array.
    const char* names[] = {"legal", "emission", "security", "identity"};
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      testing::Settle(50);
      EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, QStringLiteral("sri_config_%1_%2")
                                                          .arg(QString::fromUtf8(names[tab]),
                                                               variant == kLightVariant ? "light" : "dark")));
    }
  }
  // The theme belongs to the whole application, so the dark one is put back for tests that run
  // later in the same process.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
}

}  // namespace
}  // namespace sorlen::ui
