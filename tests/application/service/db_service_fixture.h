#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>
#include <thread>

#include "domain/unit_of_work.h"
#include "infrastructure/persistence/persistence_fixture.h"
#include "logging/loggers.h"
#include "support/test_env.h"

namespace sorlen::testing {

// Runs each transaction function to its end on the real unit, then fails it so the real unit
// rolls back: whatever the function wrote through the unit it was given must be gone.
class RollingBackUnitOfWork final : public domain::UnitOfWork {
 public:
  static constexpr const char* kForced = "forced rollback";

  explicit RollingBackUnitOfWork(domain::UnitOfWork& real) : real_(real) {}

  using UnitOfWork::RunInTransaction;

  domain::AccountRepository& Accounts() override { return real_.Accounts(); }
  domain::CategoryRepository& Categories() override { return real_.Categories(); }
  domain::ElectronicReceiptRepository& ElectronicReceipts() override { return real_.ElectronicReceipts(); }
  domain::EmissionPointRepository& EmissionPoints() override { return real_.EmissionPoints(); }
  domain::IssuerRepository& Issuers() override { return real_.Issuers(); }
  domain::RecurringTransactionRepository& RecurringTransactions() override { return real_.RecurringTransactions(); }
  domain::ReportRepository& Reports() override { return real_.Reports(); }
  domain::TaxPayerRepository& TaxPayers() override { return real_.TaxPayers(); }
  domain::TransactionRepository& Transactions() override { return real_.Transactions(); }
  domain::UserRepository& Users() override { return real_.Users(); }

  base::Status RunInTransaction(const base::Context& ctx, TransactionFn fn) override {
    return real_.RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
      if (auto status = fn(tx); !status) return status;
      return base::Fail(kForced);
    });
  }

 private:
  domain::UnitOfWork& real_;
};

// A migrated database with the root unit as the services hold it, both loggers writing into
// a private folder, and helpers that add rows the services must respect.
class ServiceTest : public PersistenceTest {
 protected:
  // Everything both loggers wrote so far.
  std::string LogText() const {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(log_dir_.Path())) text += ReadFile(entry.path());
    return text;
  }

  std::int64_t Id(const std::string& sql) { return std::stoll(Scalar(sql)); }

  std::int64_t InsertAccount(const std::string& name) {
    return Id("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" + name +
              "', 'Ahorros', 10, now(), now()) RETURNING id");
  }
  std::int64_t InsertCategory(const std::string& name, const std::string& type = "Ingreso") {
    return Id("INSERT INTO categories (name, type, created_at, updated_at) VALUES ('" + name + "', '" + type +
              "', now(), now()) RETURNING id");
  }
  std::string InsertTransactionSql(std::int64_t account_id, std::int64_t category_id) {
    return "INSERT INTO transactions (amount, account_id, category_id, transaction_number, created_at, updated_at) "
           "VALUES (25, " + std::to_string(account_id) + ", " + std::to_string(category_id) + ", 'ING-202601-" +
           std::to_string(++transaction_numbers_) + "', now(), now())";
  }
  void InsertTransaction(std::int64_t account_id, std::int64_t category_id) {
    Run(InsertTransactionSql(account_id, category_id));
  }
  void InsertRecurringRule(std::int64_t account_id, std::int64_t category_id) {
    Run("INSERT INTO recurring_transactions (description, amount, account_id, category_id, \"interval\", start_date, "
        "next_run_date, created_at, updated_at) VALUES ('Arriendo', 300, " + std::to_string(account_id) + ", " +
        std::to_string(category_id) + ", 'MONTHLY', '2026-01-01', '2026-02-01', now(), now())");
  }

  // Runs `call` on another task while this test holds an uncommitted transaction inserted
  // into the account and category; commits the insert only once `call` waits on a lock.
  base::Status CallWhileInsertPending(std::int64_t account_id, std::int64_t category_id,
                                      const std::function<base::Status()>& call) {
    auto inserter = db_.Connect();
    pqxx::work insert(*inserter);
    insert.exec(InsertTransactionSql(account_id, category_id));

    base::Status result;
    std::thread caller([&] { result = call(); });
    const bool waited = WaitForLockWaiters();
    insert.commit();
    caller.join();
    EXPECT_TRUE(waited) << "the call never waited for the pending insert";
    return result;
  }

  base::Context Canceled() const {
    auto ctx = ctx_.WithCancel();
    ctx.Cancel();
    return ctx;
  }

  TempDir log_dir_;
  logging::Loggers loggers_ = OpenLoggers(log_dir_.Path());
  std::shared_ptr<domain::UnitOfWork> root_ = infrastructure::persistence::NewUnitOfWork(pool_);

 private:
  static logging::Loggers OpenLoggers(const std::filesystem::path& folder) {
    auto loggers = logging::InitInFolder(folder);
    if (!loggers) throw std::runtime_error(loggers.error().Message());
    return *loggers;
  }

  int transaction_numbers_ = 0;
};

}  // namespace sorlen::testing
