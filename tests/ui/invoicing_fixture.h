#pragma once

// The desktop with its invoicing pointed at loopback fakes: the tax authority's two services,
// the e-mail API, a private folder for rendered files and a certificate made at test time.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "application/service/fake_sri.h"
#include "brastell/test_certificates.h"
#include "support/fake_http_server.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/form_dialog.h"
#include "ui/desktop_fixture.h"
#include "ui/notifications.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace sorlen::testing {

using application::service::testing::FakeSri;

// Notifications as the person would have seen them.
class RecordingNotifications : public ui::NotificationSink {
 public:
  struct Shown {
    QString title;
    QString content;
  };
  explicit RecordingNotifications(std::vector<Shown>* shown) : shown_(shown) {}
  void Show(const QString& title, const QString& content) override { shown_->push_back({title, content}); }

 private:
  std::vector<Shown>* shown_;
};

// Built before the desktop, which is pointed at them.
struct InvoicingFakes {
  FakeSri sri;
  std::atomic<int> mail_status{200};
  FakeHttpServer mail{[this](const FakeHttpServer::Request&) {
    const int status = mail_status.load();
    return FakeHttpServer::Reply{status,
                                 status == 200 ? R"({"id":"4ef9a417"})"
                                               : R"({"statusCode":500,"message":"servicio caido","name":"x"})",
                                 false, "application/json"};
  }};
  TempDir files;  // where the service renders RIDE and XML files
};

class InvoicingDesktopTest : protected InvoicingFakes, public DesktopTest {
 protected:
  explicit InvoicingDesktopTest(std::shared_ptr<infrastructure::security::CredentialStore> credentials = nullptr)
      : DesktopTest(Options(credentials)) {
    backend_.sri->SetDurations(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    previous_sink_ = ui::Notifier().SetSink(std::make_unique<RecordingNotifications>(&notifications_));
  }
  ~InvoicingDesktopTest() override { ui::Notifier().SetSink(std::move(previous_sink_)); }

  static constexpr const char* kRuc = "1790011223001";
  static std::string Password() { return brastell::testing::kPassword; }
  static std::string Certificate() { return brastell::testing::TestCertificates::Get().File("modern.p12").string(); }

  // The active issuer in the test environment, signing with the test certificate; its
  // password is not stored, the emission asks for it.
  void ConfigureIssuer() {
    domain::Issuer issuer;
    issuer.RUC = kRuc;
    issuer.BusinessName = "FERRETERIA EL CLAVO S.A.";
    issuer.TradeName = "El Clavo";
    issuer.MainAddress = "Av. Amazonas N34-120, Quito";
    issuer.EstablishmentAddress = "Av. Amazonas N34-120, Quito";
    issuer.EstablishmentCode = "001";
    issuer.EmissionPointCode = "002";
    issuer.Environment = 1;
    issuer.SignaturePath = Certificate();
    issuer.DefaultTaxRate = 4;
    issuer.BusinessType = "Comercio General";
    issuer.IsActive = true;
    ASSERT_TRUE(ui_.services.IssuerService->SaveIssuerConfig(base::Context::Background(), issuer, ""));
  }

  // A customer with e-mail and an address; "9999999999999" is the seeded final consumer.
  std::int64_t NewCustomer(const std::string& identification, const std::string& name = "María Pérez") {
    if (identification == "9999999999999") return Id("SELECT id FROM tax_payers WHERE identification = '9999999999999'");
    domain::TaxPayer customer;
    customer.Identification = identification;
    customer.IdentificationType = "05";
    customer.Name = name;
    customer.Email = "maria.perez@correo.ec";
    domain::TaxPayerAddress office;
    office.Alias = "Oficina";
    office.AddressLine1 = "Calle Larga 5-10, Cuenca";
    office.IsDefault = true;
    customer.Addresses.push_back(office);
    EXPECT_TRUE(ui_.services.TaxService->Create(base::Context::Background(), customer));
    return customer.ID;
  }

  // A stored sale of two lines through the service, by the logged-in user.
  std::int64_t NewSale(std::optional<std::int64_t> customer, const std::string& description = "Venta de herramientas") {
    if (account_ == 0) account_ = InsertAccount("Caja Principal", "250");
    if (sales_ == 0) sales_ = InsertCategory("Ventas", "Ingreso");
    domain::Transaction sale;
    sale.AccountID = account_;
    sale.CategoryID = sales_;
    sale.TransactionDate = base::Date::Today();
    sale.Description = description;
    sale.Amount = 26.45;
    sale.Subtotal15 = 20;
    sale.Subtotal0 = 3;
    sale.TaxAmount = 3;
    sale.PaymentMethodCode = "19";
    sale.TaxPayerID = customer;
    domain::TransactionItem hammer;
    hammer.Description = "Martillo de carpintero";
    hammer.ProductCode = "MAR-01";
    hammer.Quantity = 2;
    hammer.UnitPrice = 10.5;
    hammer.Discount = 1;
    hammer.TaxRate = 4;
    hammer.Subtotal = 20;
    domain::TransactionItem nails;
    nails.Description = "Clavos 2\" (caja)";
    nails.Quantity = 1;
    nails.UnitPrice = 3;
    nails.TaxRate = 0;
    nails.Subtotal = 3;
    sale.Items = {hammer, nails};
    auto user = ui_.currentUser.value_or(domain::User{});
    const auto made = ui_.services.TxService->CreateTransaction(base::Context::Background(), sale, user);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return sale.ID;
  }

  // A sale whose invoice the authority authorized, emitted through the service.
  std::int64_t AuthorizedSale(std::optional<std::int64_t> customer) {
    const std::int64_t sale = NewSale(customer);
    sri.QueueReception({application::service::testing::Received()});
    sri.QueueAuthorization({application::service::testing::Authorized()});
    const auto emitted = backend_.sri->EmitirFactura(base::Context::Background(), sale, Password());
    EXPECT_TRUE(emitted) << (emitted ? "" : emitted.error().Message());
    EXPECT_EQ(Status(sale), "AUTORIZADO");
    sri.Reset();
    return sale;
  }

  // A sale whose invoice the authority received but has not decided on yet.
  std::int64_t ReceivedSale(std::optional<std::int64_t> customer, const std::string& description = "Venta a crédito") {
    const std::int64_t sale = NewSale(customer, description);
    sri.QueueAuthorization({application::service::testing::NoVerdict()});
    EXPECT_TRUE(backend_.sri->EmitirFactura(base::Context::Background(), sale, Password()));
    EXPECT_EQ(Status(sale), "RECIBIDA");
    sri.Reset();
    return sale;
  }

  // Everything the desktop's loggers wrote so far.
  std::string LogText() {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path() / "logs")) {
      if (entry.is_regular_file()) text += testing::ReadFile(entry.path());
    }
    return text;
  }

  // Points the invoicing at a port nothing listens on: every request fails to connect.
  void MakeAuthorityUnreachable() {
    backend_.sri->SetClient(std::make_shared<sri::SoapClient>(
        std::chrono::seconds(5), sri::SoapClientOptions{"http://127.0.0.1:1", "http://127.0.0.1:1", ""}));
  }

  // The latest receipt's status of a transaction; "" without one.
  std::string Status(std::int64_t transaction) {
    return Scalar("SELECT sri_status FROM electronic_receipts WHERE transaction_id = " + S(transaction) +
                  " ORDER BY created_at DESC LIMIT 1");
  }

  // The newest open dialog of that name, once it shows.
  QDialog* WaitForDialog(const QString& name) {
    QDialog* found = nullptr;
    WaitUntil([&] { return (found = presenter_->OpenDialog(name)) != nullptr; });
    return found;
  }
  // Whether an information or error with that title or text was seen.
  bool SawMessage(const QString& title_or_text) const {
    for (const auto& seen : presenter_->seen) {
      if (seen.title == title_or_text || seen.text == title_or_text) return true;
    }
    return false;
  }
  bool WaitForMessage(const QString& title_or_text) {
    return WaitUntil([&] { return SawMessage(title_or_text); });
  }

  QDialog* OpenVoucher(std::int64_t transaction, bool auto_emit = false) {
    ui_.openVoucher(transaction, auto_emit);
    return WaitForDialog(QStringLiteral("voucherDialog"));
  }
  static QPushButton* Button(QWidget* in, const char* name) {
    return in != nullptr ? in->findChild<QPushButton*>(QString::fromUtf8(name)) : nullptr;
  }

  // Types the password into the emission prompt and presses "Emitir".
  void EnterPassword(const std::string& password, const QString& reason = {}) {
    auto* prompt = qobject_cast<ui::components::FormDialog*>(WaitForDialog(QStringLiteral("emissionPrompt")));
    ASSERT_NE(prompt, nullptr);
    prompt->findChild<QLineEdit*>(QStringLiteral("signaturePassword"))->setText(QString::fromStdString(password));
    if (auto* motive = prompt->findChild<QLineEdit*>(QStringLiteral("creditNoteReason"))) motive->setText(reason);
    prompt->ConfirmButton()->click();
  }

  // Closes a custom dialog as its dismiss button does.
  static void Dismiss(QDialog* dialog) {
    ASSERT_NE(dialog, nullptr);
    ui::components::DismissButton(dialog)->click();
  }

  // Files left in the service's private folder.
  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::vector<RecordingNotifications::Shown> notifications_;
  std::int64_t account_ = 0;
  std::int64_t sales_ = 0;

 private:
  app::BackendOptions Options(std::shared_ptr<infrastructure::security::CredentialStore> credentials) {
    app::BackendOptions options;
    options.Sri = sri.ClientOptions();
    options.Mail.BaseUrl = mail.BaseUrl();
    options.Mail.Timeout = std::chrono::seconds(10);
    options.SriFiles.TempDir = files.Path();
    options.Credentials = std::move(credentials);
    return options;
  }

  std::unique_ptr<ui::NotificationSink> previous_sink_;
};

}  // namespace sorlen::testing
