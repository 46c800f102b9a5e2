#pragma once

// The desktop of the view benchmarks: a fresh database filled with the listing data of
// `rows` movements (plus `extra_sql`), wired as start-up wires it, with an "Admin" logged in
// and no window yet.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>

#include "app/backend.h"
#include "app/make_services.h"
#include "infrastructure/database/dsn.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "support/pg_test_database.h"
#include "transaction_fill.h"
#include "ui/ui.h"

namespace sorlen::bench {

template <typename T>
T Must(base::Result<T> result) {
  if (!result) throw std::runtime_error(result.error().Message());
  return std::move(*result);
}

struct BenchDesktop {
  explicit BenchDesktop(const std::string& extra_sql = {}, std::int64_t rows = 100000) {
    auto connection = db.Connect();
    FillTransactions(*connection, rows);
    if (!extra_sql.empty()) pqxx::nontransaction(*connection).exec(extra_sql);
    const auto folder = std::filesystem::temp_directory_path() / "sorlen-bench-desktop";
    std::filesystem::create_directories(folder);
    loggers = Must(logging::InitInFolder(folder / "logs"));
    auto conninfo = Must(infrastructure::database::ParseDSN(infrastructure::database::BuildDSN(config)));
    pool = Must(infrastructure::database::Pool::Create(conninfo));
    backend = app::BuildBackend(config, loggers, pool,
                                Must(infrastructure::storage::NewLocalStorageServiceIn(folder, "adjuntos")));
    ui = std::make_unique<ui::UI>(app::MakeServices(backend), loggers.info, loggers.error);
    domain::User owner;
    owner.Username = "dueno";
    owner.Role = "Admin";
    ui->currentUser = owner;
    ui->accounts = Must(ui->services.AccService->GetAllAccounts(base::Context::Background()));
  }
  ~BenchDesktop() { backend.Shutdown(); }

  // Shows `view` as the window the benchmark paints.
  void Show(QWidget* view) {
    ui->mainWindow = view;
    view->resize(1280, 720);
    view->show();
  }

  testing::MigratedTestDatabase db;
  config::Config config = db.Config();
  logging::Loggers loggers;
  std::shared_ptr<infrastructure::database::Pool> pool;
  app::Backend backend;
  std::unique_ptr<ui::UI> ui;
};

}  // namespace sorlen::bench
