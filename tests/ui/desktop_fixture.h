#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/backend.h"
#include "app/make_services.h"
#include "infrastructure/persistence/persistence_fixture.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "support/qt_wait.h"
#include "support/recording_presenter.h"
#include "support/test_env.h"
#include "ui/ui.h"

namespace sorlen::testing {

// The desktop over a fresh migrated database, wired as start-up wires it, with the dialogs
// recorded instead of shown.
class DesktopTest : public ::testing::Test {
 protected:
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

  // The proof of the password reset: the database password of the configuration.
  const std::string& DatabasePassword() const { return config_.Database.Password; }

  MigratedTestDatabase db_;
  config::Config config_ = db_.Config();
  TempDir dir_;
  logging::Loggers loggers_ = Open(logging::InitInFolder(dir_.Path() / "logs"));
  std::shared_ptr<infrastructure::database::Pool> pool_ = OpenPool(config_);
  app::Backend backend_ = app::BuildBackend(
      config_, loggers_, pool_, Open(infrastructure::storage::NewLocalStorageServiceIn(dir_.Path(), "adjuntos")));
  std::unique_ptr<pqxx::connection> admin_ = db_.Connect();
  ScopedRecordingPresenter presenter_;
  ui::UI ui_{app::MakeServices(backend_), loggers_.info, loggers_.error};

 private:
  template <typename T>
  static T Open(base::Result<T> result) {
    if (!result) throw std::runtime_error(result.error().Message());
    return std::move(*result);
  }
};

}  // namespace sorlen::testing
