/*
 * Writes the rows that transaction tests need straight into PostgreSQL and sends the calls under
 * test through the unit of work. The New helpers splice their arguments into SQL and give back the
 * id the database assigned, which tests pass on to Draft and Create. Create, Void, Revert and
 * Update each run in a transaction of their own, so a test can check the outcome with plain SQL
 * afterwards. Derived fixtures call the helpers from member initializers, so the base fixture's
 * connection has to be open once its constructor ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "base/date.h"
#include "domain/transaction.h"
#include "persistence_fixture.h"

namespace sorlen::testing {

// The result is dereferenced without a check, so pass only days that exist in the calendar.
inline base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

// A fresh database with accounts, categories and users to hang transactions on, and
// helpers that arrange rows behind the repository's back.
class TransactionTest : public PersistenceTest {
 protected:
  // Serves reads outside RunInTransaction; the writing helpers below use the repository of the
  // `tx` they are handed, so that their statements belong to that transaction.
  domain::TransactionRepository& repo() { return uow_->Transactions(); }

  // `sql` must return one value.
  std::int64_t Id(const std::string& sql) { return std::stoll(Scalar(sql)); }
  static std::string S(std::int64_t id) { return std::to_string(id); }

  // The name goes between single quotes unescaped, so it must not hold a quote itself. The balance
  // goes in bare, as an SQL number such as 250.50.
  std::int64_t NewAccount(const std::string& name, const std::string& initial_balance = "100") {
    return Id("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" + name +
              "', 'Ahorros', " + initial_balance + ", now(), now()) RETURNING id");
  }
  std::int64_t NewCategory(const std::string& name, const std::string& type) {
    return Id("INSERT INTO categories (name, type, created_at, updated_at) VALUES ('" + name + "', '" + type +
              "', now(), now()) RETURNING id");
  }
  std::int64_t SeededCategory(const std::string& name, const std::string& type) {
    return Id("SELECT id FROM categories WHERE name = '" + name + "' AND type = '" + type + "'");
  }
  std::int64_t NewUser(const std::string& username, const std::string& role = "Supervisor") {
    return Id("INSERT INTO users (username, password_hash, role) VALUES ('" + username + "', 'x', '" + role +
              "') RETURNING id");
  }
  std::int64_t NewTaxPayer(const std::string& identification, const std::string& name) {
    return Id("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
              "VALUES ('" + identification + "', '05', '" + name + "', 'c@example.com', now(), now()) RETURNING id");
  }
  std::int64_t NewIssuer() {
    return Id("INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code, "
              "emission_point_code, signature_path, created_at, updated_at) VALUES ('1790012345001', 'Andina', "
              "'Quito', 'Quito', '001', '001', '/cert.p12', now(), now()) RETURNING id");
  }
  // A receipt of the transaction, created `created_at` (an SQL timestamp expression). A movement
  // holds several only as the upgrade to one receipt per movement left them: all but the newest
  // set aside.
  std::int64_t NewReceipt(std::int64_t transaction_id, std::int64_t tax_payer_id, const std::string& status,
                          const std::string& created_at = "now()") {
    // Earlier receipts are set aside first and the new one is inserted set aside too, so the
    // transaction has at no moment two receipts in force. The last statement then puts back the
    // newest.
    Run("UPDATE electronic_receipts SET set_aside = TRUE WHERE transaction_id = " + S(transaction_id));
    // Static, so keys stay distinct across the fixture objects of one process. Forty ones and a
    // nine-digit number make 49 characters; the first key ends in 100000001.
    static int key = 0;
    const std::string access_key = std::string(40, '1') + std::to_string(100000000 + ++key);
    const std::int64_t id =
        Id("INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, "
           "sri_status, environment, created_at, updated_at, set_aside) VALUES (" + S(transaction_id) + ", " +
           S(IssuerID()) + ", " + S(tax_payer_id) + ", '" + access_key + "', '01', '" + status + "', 1, " +
           created_at + ", " + created_at + ", TRUE) RETURNING id");
    // The newest is judged by created_at and then id, not by insertion: after receipts dated an
    // hour ago, now and two hours ago, the second is in force although the third was added last.
    Run("UPDATE electronic_receipts r SET set_aside = FALSE WHERE transaction_id = " + S(transaction_id) +
        " AND NOT EXISTS (SELECT 1 FROM electronic_receipts newer WHERE newer.transaction_id = r.transaction_id"
        " AND (newer.created_at, newer.id) > (r.created_at, r.id))");
    return id;
  }

  // Nothing is stored until Create gets the result. Fields not set here keep the defaults of
  // domain::Transaction, and a test may set more of them, such as TaxPayerID, before storing.
  static domain::Transaction Draft(std::int64_t account, std::int64_t category, base::Date date, double amount,
                                   const std::string& description = "") {
    domain::Transaction transaction;
    transaction.AccountID = account;
    transaction.CategoryID = category;
    transaction.TransactionDate = date;
    transaction.Amount = amount;
    transaction.Description = description;
    return transaction;
  }

  // A reimbursed document of a provider with a RUC, without amounts.
  static domain::Reimbursement ReimbursementDocument() {
    domain::Reimbursement reimbursement;
    reimbursement.ProviderIDType = "04";
    reimbursement.ProviderIDNumber = "1790012345001";
    reimbursement.ProviderType = "02";
    reimbursement.DocEstab = "001";
    reimbursement.DocPtoEmi = "002";
    reimbursement.DocSecuencial = "000000009";
    reimbursement.DocAuthCode = "999";
    reimbursement.IssueDate = Day(2026, 1, 3);
    return reimbursement;
  }

  // Stores the transaction the way the services do, inside RunInTransaction.
  domain::Transaction Create(domain::Transaction transaction) {
    // The lambda hands over this function's own copy by reference, so what the repository fills
    // in, such as ID and TransactionNumber, reaches the test only through the return value.
    const auto made = uow_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().CreateTransaction(ctx_, transaction); });
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return transaction;
  }
  domain::Transaction Create(std::int64_t account, std::int64_t category, base::Date date, double amount,
                             const std::string& description = "") {
    return Create(Draft(account, category, date, amount, description));
  }
  base::Result<std::int64_t> Void(std::int64_t id, const domain::User& user) {
    return uow_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().VoidTransaction(ctx_, id, user); });
  }
  base::Status Revert(std::int64_t void_id) {
    return uow_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().RevertVoidTransaction(ctx_, void_id); });
  }
  base::Status Update(domain::Transaction& transaction) {
    return uow_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().UpdateTransaction(ctx_, transaction); });
  }
  std::string Column(const std::string& column, std::int64_t id) {
    return Scalar("SELECT " + column + " FROM transactions WHERE id = " + S(id));
  }

  // Every stored number is distinct and reads "<prefix>-<month of its date>-<at least four
  // digits>", the prefix matching its category. Returns the offending numbers.
  std::string NumberingViolations() {
    // No offender gives an empty string, since COALESCE replaces the NULL of an empty aggregate.
    // The name is tested before the type, so an 'Anular' category expects ANU even when its type
    // is Ingreso; an Ingreso dated 2026-01-05 may read ING-202601-0001. Rows without a category
    // drop out at the join.
    return Scalar(R"(
      SELECT COALESCE(string_agg(t.transaction_number, ' '), '') FROM transactions t
      JOIN categories c ON c.id = t.category_id
      WHERE t.transaction_number !~ ('^' ||
              CASE WHEN c.name LIKE '%Anular%' THEN 'ANU' WHEN c.type = 'Ingreso' THEN 'ING' ELSE 'EGR' END ||
              '-' || to_char(t.transaction_date, 'YYYYMM') || '-[0-9]{4,}$')
         OR (SELECT count(*) FROM transactions o WHERE o.transaction_number = t.transaction_number) > 1)");
  }

  // Waits until another session of this database waits for a lock (of `type`, any when empty).
  void AwaitLockWaiter(const std::string& type = "") {
    const std::string filter = type.empty() ? "" : " AND locktype = '" + type + "'";
    // 600 rounds of 50 ms give the other session about 30 seconds, plus the time of the queries.
    for (int i = 0; i < 600; ++i) {
      if (Scalar("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                 "WHERE NOT l.granted AND a.datname = current_database()" + filter) != "0") {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // FAIL returns from this function only; the calling test goes on unless it checks for a fatal
    // failure.
    FAIL() << "no session came to wait for a lock";
  }

 private:
  // Created at the first receipt and reused, so the receipts of one test share an issuer and a
  // test that calls for none stores none.
  std::int64_t IssuerID() {
    if (!issuer_) issuer_ = NewIssuer();
    return *issuer_;
  }
  std::optional<std::int64_t> issuer_;
};

}  // namespace sorlen::testing
