// Saves sales from six threads through the transaction service while something else stops the
// server immediately, restarts it and terminates backends (bench/commit_fault_probe.sh does),
// then compares what each save reported with what the database holds. The figure that matters:
// saves reported failed although stored, which a cashier would enter again.
//   commit_fault_probe <saves-per-thread> [ready-file]
//     The server from PGHOST, PGPORT, PGUSER, PGPASSWORD, the database (created and empty) from
//     PGDATABASE. Once the migrations and the set-up rows are in, it creates ready-file: faults
//     before that would test the set-up rather than the saves.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "application/service/transaction_service_impl.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/migrator.h"
#include "infrastructure/persistence/unit_of_work.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"

using namespace sorlen;
namespace fs = std::filesystem;

namespace {

constexpr int kThreads = 6;
constexpr std::chrono::seconds kSaveTimeout{15};  // as the sale dialogs give a save
// A person reads a failure before entering the next sale; without a pause the threads would
// spend their saves in a few milliseconds of a server that is down.
constexpr std::chrono::milliseconds kAfterFailure{300};

enum class Reported { Saved, Failed, Unknown };

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

config::Config ServerConfig() {
  config::Config config;
  config.Database.Host = Env("PGHOST");
  config.Database.Port = std::atoi(Env("PGPORT").c_str());
  config.Database.User = Env("PGUSER");
  config.Database.Password = Env("PGPASSWORD");
  config.Database.Name = Env("PGDATABASE");
  config.Database.SSLMode = "disable";
  config.Database.TimeZone = "America/Guayaquil";
  return config;
}

std::string AdminConninfo() {
  return "host=" + Env("PGHOST") + " port=" + Env("PGPORT") + " user=" + Env("PGUSER") + " dbname=" +
         Env("PGDATABASE") + " connect_timeout=5";
}

// Runs `fn` on a connection of its own until it succeeds: the server may be down for a while.
template <typename Fn>
void Retrying(Fn fn) {
  for (int attempt = 0;; ++attempt) {
    try {
      pqxx::connection connection(AdminConninfo());
      fn(connection);
      return;
    } catch (const std::exception&) {
      if (attempt == 600) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
}

// The id of the row of `table` whose `key` is `value`, inserted first when there is none: an
// insert whose answer a fault cut may have been stored, and is then not written twice.
std::int64_t EnsureRow(pqxx::nontransaction& work, const std::string& table, const std::string& key,
                       const std::string& value, const std::string& columns, const std::string& values) {
  const std::string match = " FROM " + table + " WHERE " + key + " = " + work.quote(value);
  work.exec("INSERT INTO " + table + " (" + key + ", " + columns + ") SELECT " + work.quote(value) + ", " + values +
            " WHERE NOT EXISTS (SELECT 1" + match + ")");
  return work.exec1("SELECT id" + match)[0].as<std::int64_t>();
}

}  // namespace

int main(int argc, char** argv) {
  const int per_thread = argc > 1 ? std::atoi(argv[1]) : 1250;
  const std::string ready_file = argc > 2 ? argv[2] : "";
  const config::Config config = ServerConfig();

  std::shared_ptr<infrastructure::database::Pool> pool;
  for (int attempt = 0; !pool; ++attempt) {
    auto connected = infrastructure::database::Connect(base::Context::Background(), config);
    if (connected && infrastructure::database::RunMigrations(**connected)) {
      pool = *connected;
    } else if (attempt == 100) {
      std::fprintf(stderr, "cannot prepare the database\n");
      return 2;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  std::int64_t account = 0, category = 0, user = 0;
  Retrying([&](pqxx::connection& c) {
    pqxx::nontransaction work(c);
    account = EnsureRow(work, "accounts", "name", "Caja", "type, initial_balance, created_at, updated_at",
                        "'Ahorros', 0, now(), now()");
    category =
        EnsureRow(work, "categories", "name", "Ventas", "type, created_at, updated_at", "'Ingreso', now(), now()");
    user = EnsureRow(work, "users", "username", "probe", "password_hash, role", "'x', 'Admin'");
  });
  // The faults start once this file exists.
  if (!ready_file.empty() && !std::ofstream(ready_file)) {
    std::fprintf(stderr, "cannot write %s\n", ready_file.c_str());
    return 2;
  }

  const fs::path scratch = fs::temp_directory_path() / ("sorlen-probe-" + std::to_string(::getpid()));
  auto loggers = logging::InitInFolder(scratch / "logs");
  auto storage = infrastructure::storage::NewLocalStorageServiceIn(scratch, "adjuntos");
  if (!loggers || !storage) return 2;
  std::shared_ptr<domain::UnitOfWork> uow = infrastructure::persistence::NewUnitOfWork(pool);
  auto service = application::service::NewTransactionService(uow, *storage, loggers->info, loggers->error);

  domain::User acting;
  acting.ID = user;
  acting.Username = "probe";
  acting.Role = "Admin";

  std::mutex mutex;
  std::map<std::string, Reported> reported;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < per_thread; ++i) {
        domain::Transaction sale;
        sale.Description = "probe-" + std::to_string(t) + "-" + std::to_string(i);
        sale.Amount = 11.5;
        sale.TransactionDate = base::Date::Today();
        sale.AccountID = account;
        sale.CategoryID = category;
        domain::TransactionItem item;
        item.Description = "Artículo";
        item.Quantity = 1;
        item.UnitPrice = 11.5;
        item.Subtotal = 11.5;
        sale.Items.push_back(item);
        const auto saved =
            service->CreateTransaction(base::Context::Background().WithTimeout(kSaveTimeout), sale, acting);
        const Reported outcome = saved                                 ? Reported::Saved
                                 : base::IsOutcomeUnknown(saved.error()) ? Reported::Unknown
                                                                         : Reported::Failed;
        {
          std::lock_guard lock(mutex);
          reported[sale.Description] = outcome;
        }
        if (outcome != Reported::Saved) std::this_thread::sleep_for(kAfterFailure);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  service.reset();
  pool->Close();

  std::map<std::string, int> stored;
  Retrying([&](pqxx::connection& c) {
    stored.clear();
    for (const auto& row : pqxx::nontransaction(c).exec("SELECT description, count(*) FROM transactions GROUP BY 1")) {
      stored[row[0].as<std::string>()] = row[1].as<int>();
    }
  });

  int saved = 0, failed = 0, unknown = 0, failed_but_stored = 0, saved_but_missing = 0, unknown_stored = 0,
      duplicated = 0;
  for (const auto& [description, outcome] : reported) {
    const int copies = stored.count(description) != 0 ? stored[description] : 0;
    if (copies > 1) ++duplicated;
    switch (outcome) {
      case Reported::Saved:
        ++saved;
        if (copies == 0) ++saved_but_missing;
        break;
      case Reported::Failed:
        ++failed;
        if (copies > 0) ++failed_but_stored;
        break;
      case Reported::Unknown:
        ++unknown;
        if (copies > 0) ++unknown_stored;
        break;
    }
  }
  std::printf("saves %zu: reported saved %d, failed %d, outcome unknown %d (of which stored %d)\n", reported.size(),
              saved, failed, unknown, unknown_stored);
  std::printf("reported failed but stored: %d\nreported saved but missing: %d\nstored twice: %d\n", failed_but_stored,
              saved_but_missing, duplicated);
  fs::remove_all(scratch);
  return failed_but_stored == 0 && saved_but_missing == 0 && duplicated == 0 ? 0 : 1;
}
