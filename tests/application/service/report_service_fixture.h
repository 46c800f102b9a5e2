/*
 * Gives the report tests data with known sums and failures they can switch on. Helpers insert
 * accounts, categories and transactions and hand back their ids, so an account and a category must
 * exist before a transaction can point at them. A service then reads those rows through a unit of
 * work: the plain root one, or a wrapper that answers chosen reads with an error and forwards the
 * rest. Both kinds of service share the fixture's database and loggers, so a test can set a broken
 * run against the same figures as a working one.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "application/report/csv_report_generator.h"
#include "application/report/excel_report_generator.h"
#include "application/report/pdf_report_generator.h"
#include "application/report/report_samples.h"
#include "application/service/report_service_impl.h"
#include "db_service_fixture.h"

namespace sorlen::application::service::testing {

using report::testing::Dec;

// Starts from the sample user and replaces only Role, so users built for different roles agree in
// their other fields.
inline domain::User UserWithRole(std::string role) {
  domain::User user = report::testing::Ana();
  user.Role = std::move(role);
  return user;
}

// The root unit with chosen reads failing: the account read, or report reads by name.
class FaultyUnitOfWork final : public domain::UnitOfWork {
 public:
  // The flags default to false, so a designated initializer such as {.totals = true} breaks one
  // read and leaves the others working. The wrappers copy the struct when they are built; changing
  // the original afterwards has no effect.
  struct Faults {
    bool account_read = false;
    bool totals = false;
    bool income_breakdown = false;
    bool expenses_breakdown = false;
    bool budget = false;
    bool reconciliation = false;
  };

  // Members are initialized in declaration order and both wrappers ask real_ for their repository,
  // so real_ has to stay declared before accounts_ and reports_. The parameter has been moved from
  // by then, which is why the initializers go through real_.
  FaultyUnitOfWork(std::shared_ptr<domain::UnitOfWork> real, Faults faults)
      : real_(std::move(real)), accounts_(real_->Accounts(), faults), reports_(real_->Reports(), faults) {}

  using UnitOfWork::RunInTransaction;

  domain::AccountRepository& Accounts() override { return accounts_; }
  domain::CategoryRepository& Categories() override { return real_->Categories(); }
  domain::ElectronicReceiptRepository& ElectronicReceipts() override { return real_->ElectronicReceipts(); }
  domain::EmissionPointRepository& EmissionPoints() override { return real_->EmissionPoints(); }
  domain::IssuerRepository& Issuers() override { return real_->Issuers(); }
  domain::RecurringTransactionRepository& RecurringTransactions() override { return real_->RecurringTransactions(); }
  domain::ReportRepository& Reports() override { return reports_; }
  domain::TaxPayerRepository& TaxPayers() override { return real_->TaxPayers(); }
  domain::TransactionRepository& Transactions() override { return real_->Transactions(); }
  domain::UserRepository& Users() override { return real_->Users(); }
  // Reports are expected to do their reads without a transaction. ADD_FAILURE marks the test as
  // failed but does not stop it, so an error is returned too and the callback is not run. The
  // using-declaration above keeps other base overloads of this name visible, which the override
  // would otherwise hide.
  base::Status RunInTransaction(const base::Context&, TransactionFn) override {
    ADD_FAILURE() << "the report service opened a database transaction";
    return base::Fail("no transactions here");
  }

  // Broken("budget") gives "budget: connection reset". The tests expect this exact wording, alone
  // and behind the service's log prefixes, so a change here has to be made there too.
  static base::Error Broken(const char* what) { return base::Error(std::string(what) + ": connection reset"); }

 private:
  class FaultyAccounts final : public domain::AccountRepository {
   public:
    FaultyAccounts(domain::AccountRepository& real, Faults faults) : real_(real), faults_(faults) {}
    base::Result<bool> AccountExists(const base::Context& ctx, const std::string& name, const std::string& number,
                                     std::int64_t exclude_id) override {
      return real_.AccountExists(ctx, name, number, exclude_id);
    }
    base::Result<std::int64_t> CountTransactions(const base::Context& ctx, std::int64_t id) override {
      return real_.CountTransactions(ctx, id);
    }
    base::Status CreateAccount(const base::Context& ctx, domain::Account& account) override {
      return real_.CreateAccount(ctx, account);
    }
    base::Result<std::int64_t> DeleteAccount(const base::Context& ctx, std::int64_t id) override {
      return real_.DeleteAccount(ctx, id);
    }
    base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) override {
      // Lookup by id is the one account call that can be broken. It fails before the real
      // repository is asked.
      if (faults_.account_read) return base::Fail(Broken("account"));
      return real_.GetAccountByID(ctx, id);
    }
    base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) override {
      return real_.GetAllAccounts(ctx);
    }
    base::Status LockAccount(const base::Context& ctx, std::int64_t id) override { return real_.LockAccount(ctx, id); }
    base::Result<std::int64_t> UpdateAccount(const base::Context& ctx, const domain::Account& account) override {
      return real_.UpdateAccount(ctx, account);
    }

   private:
    domain::AccountRepository& real_;
    Faults faults_;
  };

  class FaultyReports final : public domain::ReportRepository {
   public:
    FaultyReports(domain::ReportRepository& real, Faults faults) : real_(real), faults_(faults) {}
    base::Result<std::vector<domain::BudgetStatus>> GetBudgetExecution(const base::Context& ctx, base::Date start,
                                                                       base::Date end) override {
      // Each flag in this class guards one read, so a test can lose one part of a report while the
      // others still come from the database.
      if (faults_.budget) return base::Fail(Broken("budget"));
      return real_.GetBudgetExecution(ctx, start, end);
    }
    base::Result<std::vector<domain::CategoryAmount>> GetExpensesByCategory(
        const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account) override {
      if (faults_.expenses_breakdown) return base::Fail(Broken("expenses"));
      return real_.GetExpensesByCategory(ctx, start, end, account);
    }
    base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Date start,
                                                               base::Date end,
                                                               std::optional<std::int64_t> account) override {
      // Totals and the two breakdowns have separate flags because the service treats them
      // differently: without totals it returns the error, without a breakdown it still returns a
      // summary.
      if (faults_.totals) return base::Fail(Broken("totals"));
      return real_.GetFinancialSummary(ctx, start, end, account);
    }
    base::Result<std::vector<domain::CategoryAmount>> GetIncomeByCategory(
        const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account) override {
      if (faults_.income_breakdown) return base::Fail(Broken("income"));
      return real_.GetIncomeByCategory(ctx, start, end, account);
    }
    base::Result<domain::Reconciliation> GetReconciliation(const base::Context& ctx, std::int64_t account,
                                                           base::Date start, base::Date end) override {
      if (faults_.reconciliation) return base::Fail(Broken("reconciliation"));
      return real_.GetReconciliation(ctx, account, start, end);
    }

   private:
    domain::ReportRepository& real_;
    Faults faults_;
  };

  // Shares ownership of the wrapped unit, from which the wrappers hold plain references. Being
  // declared first, it is destroyed after them.
  std::shared_ptr<domain::UnitOfWork> real_;
  FaultyAccounts accounts_;
  FaultyReports reports_;
};

// The service over a fresh database with the real writers, and rows seeded with plain SQL.
class ReportServiceTest : public sorlen::testing::ServiceTest {
 protected:
  std::unique_ptr<ReportServiceImpl> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewReportService(std::move(uow), std::make_shared<report::CSVReportGenerator>(),
                            std::make_shared<report::PDFReportGenerator>(),
                            std::make_shared<report::ExcelReportGenerator>(), loggers_.info, loggers_.error);
  }
  std::unique_ptr<ReportServiceImpl> ServiceWith(FaultyUnitOfWork::Faults faults) {
    return ServiceOver(std::make_shared<FaultyUnitOfWork>(root_, faults));
  }

  // The values are pasted into the statement: name goes between quotes and must not contain a
  // single quote, while initial_balance is bare SQL and must be a number such as 42.10.
  std::int64_t Account(const std::string& name, const std::string& initial_balance) {
    return Id("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" + name +
              "', 'Ahorros', " + initial_balance + ", now(), now()) RETURNING id");
  }
  // `budget` is SQL: "NULL" for none.
  std::int64_t Category(const std::string& name, const std::string& type, const std::string& budget = "NULL") {
    return Id("INSERT INTO categories (name, type, monthly_budget, created_at, updated_at) VALUES ('" + name +
              "', '" + type + "', " + budget + ", now(), now()) RETURNING id");
  }
  // Looks up a row the database already has instead of inserting one, so name and type must both
  // match.
  std::int64_t SystemCategory(const std::string& name, const std::string& type) {
    return Id("SELECT id FROM categories WHERE name = '" + name + "' AND type = '" + type + "'");
  }
  // One transaction dated `date`; `voids` names the transaction it voids, which is marked voided.
  std::int64_t Tx(std::int64_t account, std::int64_t category, const std::string& amount, base::Date date,
                  const std::string& method = "01", std::optional<std::int64_t> voids = std::nullopt) {
    // The counter goes up before use, so the first row is T-1 and numbers follow the order of the
    // calls. Tests name rows by them, so adding or moving a call in a seed shifts the expected
    // numbers.
    const std::string number = "T-" + std::to_string(++numbers_);
    const std::int64_t id = Id(
        "INSERT INTO transactions (transaction_number, description, amount, transaction_date, account_id, "
        "category_id, payment_method_code, voids_transaction_id, created_at, updated_at) VALUES ('" + number +
        "', 'Movimiento " + number + "', " + amount + ", '" + date.ToIso() + "', " + std::to_string(account) + ", " +
        std::to_string(category) + ", '" + method + "', " + (voids ? std::to_string(*voids) : "NULL") +
        ", now(), now()) RETURNING id");
    // The link runs both ways, and the update comes second because it needs the id that the insert
    // returned.
    if (voids) {
      Run("UPDATE transactions SET is_voided = true, voided_by_transaction_id = " + std::to_string(id) +
          " WHERE id = " + std::to_string(*voids));
    }
    return id;
  }

  // Today in "Caja Principal": 1000.00 before today (800 initial, a sale of 250 and an expense
  // of 50 yesterday); today a card sale of 300.00, a cash sale of 45.50, an expense of 100.00,
  // and a cash sale of 20.00 voided the same day. Tomorrow's sale and another account's sale
  // of today count nowhere. Income 365.50, expenses 120.00, closing 1245.50.
  std::int64_t SeedDay() {
    // Read once, so yesterday, today and tomorrow are counted from the same date.
    const base::Date today = base::Date::Today();
    const std::int64_t caja = Account("Caja Principal", "800");
    const std::int64_t other = Account("Banco", "0");
    const std::int64_t sales = Category("Ventas", "Ingreso");
    const std::int64_t supplies = Category("Suministros", "Egreso");
    // T-1 and T-2 make the opening balance: 800 + 250 - 50 = 1000.
    Tx(caja, sales, "250", today.AddDays(-1));
    Tx(caja, supplies, "50", today.AddDays(-1));
    Tx(caja, sales, "300.00", today, "19");
    Tx(caja, sales, "45.50", today, "01");
    Tx(caja, supplies, "100.00", today);
    // T-6 has an empty payment code, which the daily report is expected to group with "01" as
    // cash: 45.50 + 20.00 = 65.50 over two rows.
    const std::int64_t voided = Tx(caja, sales, "20.00", today, "");
    // T-7 is an expense of the same amount as T-6, so the pair adds 20.00 to income and to
    // expenses and leaves the balance alone.
    Tx(caja, SystemCategory("Anular Transacción E", "Egreso"), "20.00", today, "01", voided);
    Tx(caja, sales, "999", today.AddDays(1));
    Tx(other, sales, "777", today);
    return caja;
  }

  // Built while the fixture is constructed, before SetUp runs, so root_ and loggers_ must be ready
  // by then.
  std::unique_ptr<ReportServiceImpl> service_ = ServiceOver(root_);

 private:
  // gtest makes a new fixture object for each test, so the numbering restarts at T-1.
  int numbers_ = 0;
};

// A file in the test-output folder, removed first so each run proves its own writing.
inline std::filesystem::path OutputFile(const std::string& name) {
  // An existing folder and a missing file are both accepted here, so a first run works like later
  // ones.
  const auto dir = sorlen::testing::TestOutputDir() / "report_service";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / name);
  return dir / name;
}

}  // namespace sorlen::application::service::testing
