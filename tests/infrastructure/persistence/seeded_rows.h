/*
 * Builds test data by passing ids along: each helper joins one SQL statement as text, and Id runs
 * it through the fixture's Scalar and parses the value that comes back. A movement refers to an
 * account and a category, so those must exist first.
 */
#pragma once

#include <cstdint>
#include <string>

#include "persistence_fixture.h"

namespace sorlen::testing {

// Rows arranged in plain SQL behind the repositories' back (the texts are the tests' own
// literals). Every helper returns the new row's id.
class SeededTest : public PersistenceTest {
 protected:
  // std::stoll throws on text that is not a number, so a statement that gives no usable id stops
  // the test instead of passing on a zero.
  std::int64_t Id(const std::string& sql) { return std::stoll(Scalar(sql)); }

  // The balance goes into the statement without quotes, so it must be a valid SQL number such as
  // "12.50".
  std::int64_t InsertAccount(const std::string& name, const std::string& initial_balance = "0") {
    return Id("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" + name +
              "', 'Ahorros', " + initial_balance + ", now(), now()) RETURNING id");
  }

  // The budget is also pasted unquoted, which lets the default stand for the SQL keyword NULL and
  // not for a text.
  std::int64_t InsertCategory(const std::string& name, const std::string& type,
                              const std::string& monthly_budget = "NULL") {
    return Id("INSERT INTO categories (name, type, monthly_budget, created_at, updated_at) VALUES ('" + name + "', '" +
              type + "', " + monthly_budget + ", now(), now()) RETURNING id");
  }

  // A category that every new database holds.
  std::int64_t SeededCategory(const std::string& name, const std::string& type) {
    return Id("SELECT id FROM categories WHERE name = '" + name + "' AND type = '" + type + "'");
  }

  // A movement with only the columns a report reads; `date` as YYYY-MM-DD.
  std::int64_t InsertTransaction(const std::string& amount, const std::string& date, std::int64_t account_id,
                                 std::int64_t category_id) {
    // The counter is raised before use, so the first movement is T-1 and the second T-2.
    return Id(
        "INSERT INTO transactions (transaction_number, amount, transaction_date, account_id, category_id, "
        "created_at, updated_at) VALUES ('T-" +
        std::to_string(++transactions_) + "', " + amount + ", '" + date + "', " + std::to_string(account_id) + ", " +
        std::to_string(category_id) + ", now(), now()) RETURNING id");
  }

  std::int64_t FinalConsumerID() { return Id("SELECT id FROM tax_payers WHERE identification = '9999999999999'"); }

  std::int64_t InsertTaxPayer(const std::string& identification, const std::string& name) {
    return Id(
        "INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
        "VALUES ('" +
        identification + "', '05', '" + name + "', 'cliente@example.com', now(), now()) RETURNING id");
  }

  std::int64_t InsertIssuer(const std::string& ruc) {
    return Id(
        "INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code, "
        "emission_point_code, signature_path, created_at, updated_at) VALUES ('" +
        ruc +
        "', 'Comercial Andes S.A.', 'Quito', 'Quito', '001', '001', '/firmas/andes.p12', now(), now()) "
        "RETURNING id");
  }

 private:
  // gtest builds a new fixture object for each test, so the numbering starts again at T-1 every
  // time.
  int transactions_ = 0;
};

}  // namespace sorlen::testing
