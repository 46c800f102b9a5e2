#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/backend.h"
#include "app/make_services.h"
#include "infrastructure/persistence/persistence_fixture.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "support/qt_wait.h"
#include "support/recording_presenter.h"
#include "support/test_env.h"
#include "ui/components/dialog_presenter.h"
#include "ui/ui.h"

namespace sorlen::testing {

// The program's message boxes instead of the recording presenter, for as long as it lives.
class RealMessageBoxes {
 public:
  RealMessageBoxes() : previous_(ui::components::SetPresenter(ui::components::NewMessageBoxPresenter())) {}
  ~RealMessageBoxes() { ui::components::SetPresenter(std::move(previous_)); }

 private:
  std::unique_ptr<ui::components::DialogPresenter> previous_;
};

// The visible window of that type and title, once one shows; the newest when there are several.
template <typename T>
T* ShownWindow(const QString& title) {
  T* found = nullptr;
  WaitUntil([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* typed = qobject_cast<T*>(window);
      if (typed != nullptr && typed->isVisible() && typed->windowTitle() == title) found = typed;
    }
    return found != nullptr;
  });
  return found;
}

inline QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// The desktop over a fresh migrated database, wired as start-up wires it, with the dialogs
// recorded instead of shown.
class DesktopTest : public ::testing::Test {
 protected:
  // `options` point the invoicing services at a test's fakes.
  explicit DesktopTest(app::BackendOptions options = {})
      : backend_(app::BuildBackend(
            config_, loggers_, pool_,
            Open(infrastructure::storage::NewLocalStorageServiceIn(dir_.Path(), "adjuntos")), std::move(options))) {
    // The first-run prompt would land, at a moment that depends on the machine's load, among the
    // messages a test checks; the tests of the prompt ask for it.
    ui_.firstRunPromptDelay = std::chrono::hours(24);
  }
  ~DesktopTest() override {
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    Settle();
    backend_.Shutdown();
  }

  std::string Scalar(const std::string& sql) {
    const auto rows = pqxx::nontransaction(*admin_).exec(sql);
    if (rows.empty()) return {};
    return rows[0][0].is_null() ? "NULL" : rows[0][0].as<std::string>();
  }

  std::int64_t Id(const std::string& sql) { return std::stoll(Scalar(sql)); }
  void Run(const std::string& sql) { pqxx::nontransaction(*admin_).exec(sql); }
  static std::string S(std::int64_t id) { return std::to_string(id); }

  // Arranging rows behind the services' back: the texts are the test's own.
  std::int64_t InsertAccount(const std::string& name, const std::string& initial_balance = "100") {
    return Id("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" + name +
              "', 'Ahorros', " + initial_balance + ", now(), now()) RETURNING id");
  }
  std::int64_t InsertCategory(const std::string& name, const std::string& type) {
    return Id("INSERT INTO categories (name, type, created_at, updated_at) VALUES ('" + name + "', '" + type +
              "', now(), now()) RETURNING id");
  }
  std::int64_t InsertTransaction(std::int64_t account, std::int64_t category, const std::string& number,
                                 const std::string& date, double amount, const std::string& description,
                                 bool voided = false) {
    return Id("INSERT INTO transactions (amount, account_id, category_id, transaction_number, transaction_date, "
              "description, is_voided, created_at, updated_at) VALUES (" + std::to_string(amount) + ", " + S(account) +
              ", " + S(category) + ", '" + number + "', '" + date + "', '" + description + "', " +
              (voided ? "true" : "false") + ", now(), now()) RETURNING id");
  }
  std::int64_t InsertReceipt(std::int64_t transaction, const std::string& status) {
    if (issuer_id_ == 0) {
      issuer_id_ = Id("INSERT INTO issuers (ruc, business_name, main_address, establishment_address, "
                      "establishment_code, emission_point_code, signature_path, created_at, updated_at) VALUES "
                      "('1790012345001', 'Andina', 'Quito', 'Quito', '001', '001', '/cert.p12', now(), now()) "
                      "RETURNING id");
    }
    const std::string key = std::string(40, '1') + std::to_string(100000000 + transaction);
    return Id("INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, "
              "sri_status, environment, created_at, updated_at) VALUES (" + S(transaction) + ", " + S(issuer_id_) +
              ", (SELECT id FROM tax_payers WHERE identification = '9999999999999'), '" + key + "', '01', '" + status +
              "', 1, now(), now()) RETURNING id");
  }

  // A user of that role, created through the service by a first administrator, and logged
  // in as the login window does.
  domain::User LoginAs(const std::string& username, const std::string& role) {
    const auto ctx = base::Context::Background();
    auto& users = *ui_.services.UserService;
    if (!first_admin_) {
      domain::User nobody;
      nobody.Role = "Admin";
      EXPECT_TRUE(users.CreateUser(ctx, "dueno", "secreto12", "Dueño", "Local", "Admin", nobody));
      first_admin_ = *users.Login(ctx, "dueno", "secreto12");
    }
    if (username != "dueno") {
      EXPECT_TRUE(users.CreateUser(ctx, username, "secreto12", "Ana", "Pérez", role, *first_admin_));
    }
    auto user = users.Login(ctx, username, "secreto12");
    EXPECT_TRUE(user);
    ui_.currentUser = *user;
    ui_.openMainWindow();
    return *user;
  }

  // The main window's view of that title, chosen as a click in the navigation does.
  void ShowView(const QString& title) {
    auto items = ui_.navList->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << title.toStdString();
    ui_.navList->setCurrentItem(items[0]);
  }

  // "Transacciones", once its list shows `rows` rows.
  void ShowTransactions(int rows) {
    ShowView(QStringLiteral("Transacciones"));
    ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList && ui_.transactionList->model()->rowCount() == rows; }));
  }

  // Logs out as the session menu does, then waits until the old window has closed.
  void LogOut() {
    const QPointer<QWidget> old = ui_.mainWindow;
    ui_.logout();
    EXPECT_TRUE(WaitUntil([&] { return old.isNull(); })) << "the window of the session closes";
  }

  // The ID the next stored transaction takes.
  std::int64_t NextTransactionId() {
    return Id("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM transactions_id_seq");
  }
  // A folder where the copy of `file` attached to transaction `id` is to go: the transaction is
  // stored, and then the copy cannot be put in place.
  void BlockAttachment(std::int64_t id, const std::string& file) {
    std::filesystem::create_directories(dir_.Path() / "adjuntos" / ("tx-" + S(id) + "-" + file) / "ocupado");
  }

  // The proof of the password reset: the database password of the configuration.
  const std::string& DatabasePassword() const { return config_.Database.Password; }

  MigratedTestDatabase db_;
  config::Config config_ = db_.Config();
  TempDir dir_;
  logging::Loggers loggers_ = Open(logging::InitInFolder(dir_.Path() / "logs"));
  std::shared_ptr<infrastructure::database::Pool> pool_ = OpenPool(config_);
  app::Backend backend_;
  std::unique_ptr<pqxx::connection> admin_ = db_.Connect();
  ScopedRecordingPresenter presenter_;
  std::optional<domain::User> first_admin_;
  std::int64_t issuer_id_ = 0;
  ui::UI ui_{app::MakeServices(backend_), loggers_.info, loggers_.error};

 private:
  template <typename T>
  static T Open(base::Result<T> result) {
    if (!result) throw std::runtime_error(result.error().Message());
    return std::move(*result);
  }
};

}  // namespace sorlen::testing
