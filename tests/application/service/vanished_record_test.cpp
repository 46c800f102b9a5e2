/*
 * Checks that changing or deleting a record that no longer exists reports "not found" and leaves
 * the database as it was. Some cases pass an ID without a row to services over the real unit of
 * work. Others use a wrapper whose user and issuer reads still succeed but return an ID without a
 * row, so that the service gets past its own lookup and the write itself matches nothing. A text
 * snapshot of the tables before and after each call shows whether anything changed, and a last
 * test covers the helper that turns a count of changed rows into an error.
 */
#include "application/service/vanished_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/service/account_service_impl.h"
#include "application/service/category_service_impl.h"
#include "application/service/issuer_service.h"
#include "application/service/recurring_transaction_service.h"
#include "application/service/tax_payer_service.h"
#include "application/service/user_service_impl.h"
#include "db_service_fixture.h"
#include "infrastructure/security/memory_credential_store.h"
#include "infrastructure/security/password_hash.h"

namespace sorlen::application::service {
namespace {

// An ID that no row has: the record was deleted from another workstation.
constexpr std::int64_t kGone = 424242;
// Given to both user services and repeated as the proof in the password reset case, which would
// otherwise stop at the proof and never reach the write.
constexpr char kDatabasePassword[] = "db-secret";

// Users as a workstation holds them after reading: the stored user `name`, under the ID it
// was asked for, or under kGone when read by name; the row behind that ID is gone since.
class StaleUsers final : public domain::UserRepository {
 public:
  // Keeps a reference without owning it, so the real repository must outlive this object.
  StaleUsers(domain::UserRepository& real, std::string name) : real_(real), name_(std::move(name)) {}

  base::Status CreateUser(const base::Context& ctx, domain::User& user) override { return real_.CreateUser(ctx, user); }
  base::Result<std::int64_t> DeleteUser(const base::Context& ctx, std::int64_t id) override {
    return real_.DeleteUser(ctx, id);
  }
  base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx) override {
    return real_.GetAllUsers(ctx);
  }
  // Answers for whatever ID is asked, so a service that looks the user up first finds one and goes
  // on to the write.
  base::Result<domain::User> GetUserByID(const base::Context& ctx, std::int64_t id) override { return ReadAs(ctx, id); }
  // The requested name is ignored; the user given to the constructor is returned under kGone.
  base::Result<domain::User> GetUserByUsername(const base::Context& ctx, const std::string&) override {
    return ReadAs(ctx, kGone);
  }
  base::Result<std::vector<domain::User>> GetUsersByRole(const base::Context& ctx, const std::string& role) override {
    return real_.GetUsersByRole(ctx, role);
  }
  base::Result<bool> HasUsers(const base::Context& ctx) override { return real_.HasUsers(ctx); }
  base::Status LockUsers(const base::Context& ctx) override { return real_.LockUsers(ctx); }
  // Writes are forwarded with their row count intact. For kGone the real repository changes no
  // row, and that count is what the service has to notice.
  base::Result<std::int64_t> UpdateUser(const base::Context& ctx, const domain::User& user) override {
    return real_.UpdateUser(ctx, user);
  }

 private:
  // Only the ID of the returned copy is altered, never the stored row. If the real read fails, for
  // instance because no user has that name, its error passes through unchanged.
  base::Result<domain::User> ReadAs(const base::Context& ctx, std::int64_t id) {
    auto user = real_.GetUserByUsername(ctx, name_);
    if (user) user->ID = id;
    return user;
  }

  domain::UserRepository& real_;
  std::string name_;
};

// The active issuer as read just before another workstation replaced its row.
class StaleIssuers final : public domain::IssuerRepository {
 public:
  explicit StaleIssuers(domain::IssuerRepository& real) : real_(real) {}

  base::Status Create(const base::Context& ctx, domain::Issuer& issuer) override { return real_.Create(ctx, issuer); }
  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                        const domain::IssuerOptions& options) override {
    auto active = real_.GetActive(ctx, options);
    // Two checks: the read must have succeeded, and there must be an active issuer. Without one
    // the empty result is returned as it is.
    if (active && *active) (*active)->ID = kGone;
    return active;
  }
  base::Result<std::int64_t> Update(const base::Context& ctx, const domain::Issuer& issuer) override {
    return real_.Update(ctx, issuer);
  }

 private:
  domain::IssuerRepository& real_;
};

// The real unit, transactions included, whose user and issuer reads are stale.
class StaleReadsUnitOfWork final : public domain::UnitOfWork {
 public:
  // Members are initialized in the order of their declaration, so user_name_ is copied before the
  // parameter is moved into users_. Declaring users_ ahead of user_name_ would leave the latter
  // with a moved-from string.
  StaleReadsUnitOfWork(domain::UnitOfWork& real, std::string user_name)
      : real_(real), user_name_(user_name), users_(real.Users(), std::move(user_name)), issuers_(real.Issuers()) {}

  using UnitOfWork::RunInTransaction;

  domain::AccountRepository& Accounts() override { return real_.Accounts(); }
  domain::CategoryRepository& Categories() override { return real_.Categories(); }
  domain::ElectronicReceiptRepository& ElectronicReceipts() override { return real_.ElectronicReceipts(); }
  domain::EmissionPointRepository& EmissionPoints() override { return real_.EmissionPoints(); }
  domain::IssuerRepository& Issuers() override { return issuers_; }
  domain::RecurringTransactionRepository& RecurringTransactions() override { return real_.RecurringTransactions(); }
  domain::ReportRepository& Reports() override { return real_.Reports(); }
  domain::TaxPayerRepository& TaxPayers() override { return real_.TaxPayers(); }
  domain::TransactionRepository& Transactions() override { return real_.Transactions(); }
  domain::UserRepository& Users() override { return users_; }

  base::Status RunInTransaction(const base::Context& ctx, TransactionFn fn) override {
    // The callback gets a new wrapper around tx, not tx itself. With the bare tx, reads inside a
    // transaction would be fresh, and the service would stop at its lookup instead of reaching the
    // write that matches nothing.
    return real_.RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
      // Lives only for this call, like the transaction it wraps, so the callback must not keep a
      // reference to it.
      StaleReadsUnitOfWork stale(tx, user_name_);
      return fn(stale);
    });
  }

 private:
  domain::UnitOfWork& real_;
  std::string user_name_;
  StaleUsers users_;
  StaleIssuers issuers_;
};

class VanishedRecordTest : public testing::ServiceTest {
 protected:
  // Every row of the tables these services write, as text: any write shows.
  std::string Snapshot() {
    std::string rows;
    for (const char* table : {"accounts", "categories", "tax_payers", "tax_payer_addresses", "users",
                              "recurring_transactions", "issuers", "emission_points", "transactions"}) {
      // Casting the table alias to text gives the whole row, so new columns are covered without a
      // change here. Sorting makes the text independent of the physical row order, and COALESCE
      // turns the NULL that string_agg yields for an empty table into ''.
      rows += std::string(table) + ":\n" +
              Scalar(std::string("SELECT COALESCE(string_agg(t::text, E'\\n' ORDER BY t::text), '') FROM ") + table +
                     " t") +
              "\n";
    }
    return rows;
  }

  domain::User SeedUser(const std::string& username, const std::string& role) {
    domain::User user;
    user.Username = username;
    user.Role = role;
    // The password follows from the name: "ana" gets "clave-ana-1".
    user.PasswordHash = infrastructure::security::HashPassword("clave-" + username + "-1").value();
    EXPECT_TRUE(uow_->Users().CreateUser(ctx_, user));
    return user;
  }

  // The name must be that of a user the test stores, since the stale reads look it up in the real
  // table. The wrapper does not own *root_, which belongs to the base fixture and so is destroyed
  // later.
  std::shared_ptr<domain::UnitOfWork> stale_ = std::make_shared<StaleReadsUnitOfWork>(*root_, "ana");
  std::shared_ptr<infrastructure::security::MemoryCredentialStore> store_ =
      std::make_shared<infrastructure::security::MemoryCredentialStore>();
  std::unique_ptr<AccountServiceImpl> accounts_ = NewAccountService(root_, loggers_.info, loggers_.error);
  std::unique_ptr<CategoryServiceImpl> categories_ = NewCategoryService(root_, loggers_.info, loggers_.error);
  std::unique_ptr<TaxPayerService> tax_payers_ = NewTaxPayerService(root_, loggers_.info, loggers_.error);
  std::unique_ptr<RecurringTransactionService> rules_ =
      NewRecurringTransactionService(root_, loggers_.info, loggers_.error);
  std::unique_ptr<IssuerService> issuers_ = NewIssuerService(root_, loggers_.info, loggers_.error, store_);
  // Both issuer services share store_, so its count of saved passwords covers them both.
  std::unique_ptr<IssuerService> stale_issuers_ = NewIssuerService(stale_, loggers_.info, loggers_.error, store_);
  std::unique_ptr<UserServiceImpl> users_ = NewUserService(root_, loggers_.info, loggers_.error, kDatabasePassword);
  std::unique_ptr<UserServiceImpl> stale_users_ =
      NewUserService(stale_, loggers_.info, loggers_.error, kDatabasePassword);
};

TEST_F(VanishedRecordTest, AnEditOfAMissingRecordSaysSoAndChangesNothing) {
  // Real rows are stored first, so that a write which hits the wrong row, or clears more than it
  // should, shows up in the snapshot.
  const auto account_id = InsertAccount("Caja");
  const auto category_id = InsertCategory("Ventas");
  InsertRecurringRule(account_id, category_id);
  domain::TaxPayer customer;
  customer.Identification = "1712345678";
  customer.IdentificationType = "05";
  customer.Name = "Ana Pérez";
  customer.Email = "ana@example.com";
  customer.Addresses.resize(2);
  customer.Addresses[0].Alias = "Casa";
  customer.Addresses[0].AddressLine1 = "Av. Casa";
  // Casa is the stored default and Local is not, which the address case below depends on.
  customer.Addresses[0].IsDefault = true;
  customer.Addresses[1].Alias = "Local";
  customer.Addresses[1].AddressLine1 = "Av. Local";
  ASSERT_TRUE(tax_payers_->Create(ctx_, customer));
  const auto acting = SeedUser("jefa", "Admin");
  // The row behind the stale reads. Its real ID is not kGone, so a write that went by name instead
  // of ID would change it and be noticed.
  SeedUser("ana", "Cajero");
  domain::Issuer issuer;
  issuer.RUC = "1790012345001";
  issuer.BusinessName = "Comercial Andina S.A.";
  issuer.EstablishmentCode = "001";
  issuer.EmissionPointCode = "001";
  issuer.Environment = 1;
  issuer.IsActive = true;
  // The certificate password is empty here, and the check at the end expects that this save has
  // stored none.
  ASSERT_TRUE(issuers_->SaveIssuerConfig(ctx_, issuer, ""));

  domain::Account account;
  account.ID = kGone;
  account.Name = "Banco";
  account.Number = "009";
  account.Type = "Ahorros";
  domain::Category category;
  category.ID = kGone;
  category.Name = "Nueva";
  category.Type = "Ingreso";
  auto gone_customer = customer;
  gone_customer.ID = kGone;
  // Made the default, so the service first clears the customer's other defaults.
  auto address = customer.Addresses[1];
  address.ID = kGone;
  // If the clearing survived the failed update, Casa would no longer be the default and the
  // snapshots would differ. Both steps therefore have to be undone together.
  address.IsDefault = true;
  domain::RecurringTransaction rule;
  rule.ID = kGone;
  rule.Description = "Arriendo";
  rule.Amount = 300;
  // The account and category exist, so the missing rule is the only thing that can make the update
  // fail.
  rule.AccountID = account_id;
  rule.CategoryID = category_id;
  rule.Interval = "MONTHLY";
  rule.StartDate = *base::Date::FromYmd(2026, 1, 1);
  domain::EmissionPoint point;
  point.ID = kGone;
  point.CurrentSequence = 7;
  // This copy equals the point as read, 7 against 7, while the corrected one differs, 8 against 7.
  // Saving without a change must still report the missing row rather than succeed because there is
  // nothing to write.
  auto unchanged_point = point;
  auto corrected_point = point;
  corrected_point.CurrentSequence = 8;

  struct Case {
    const char* what;
    std::function<base::Status()> call;
    std::string want;
  };
  const std::string account_gone(kAccountNotFound);
  const std::string category_gone(kCategoryNotFound);
  const std::string user_gone(kUserNotFound);
  const std::string address_gone(kAddressNotFound);
  const std::string rule_gone(kRecurringRuleNotFound);
  const std::string point_gone(kEmissionPointNotFound);
  // The users_ cases end because the ID has no row to read; the stale_users_ cases find a user and
  // fail only at the write. Both must give the same text. Deleting an account and saving an issuer
  // add a prefix of their own.
  const Case cases[] = {
      {"update an account", [&] { return accounts_->UpdateAccount(ctx_, account); }, account_gone},
      {"delete an account", [&] { return accounts_->DeleteAccount(ctx_, kGone); },
       "error al eliminar la cuenta: " + account_gone},
      {"update a category", [&] { return categories_->UpdateCategory(ctx_, category); }, category_gone},
      {"delete a category", [&] { return categories_->DeleteCategory(ctx_, kGone); }, category_gone},
      {"update a customer", [&] { return tax_payers_->Update(ctx_, gone_customer); }, std::string(kTaxPayerNotFound)},
      {"update an address into the default", [&] { return tax_payers_->UpdateAddress(ctx_, address); }, address_gone},
      {"delete an address", [&] { return tax_payers_->DeleteAddress(ctx_, kGone); }, address_gone},
      {"set the default address", [&] { return tax_payers_->SetDefaultAddress(ctx_, customer.ID, kGone); },
       address_gone},
      {"update a user", [&] { return users_->UpdateUser(ctx_, kGone, "ana", "", "", "", "Cajero", acting); },
       user_gone},
      {"delete a user", [&] { return users_->DeleteUser(ctx_, kGone, acting); }, user_gone},
      {"update a user gone since read",
       [&] { return stale_users_->UpdateUser(ctx_, kGone, "ana", "clave-nueva-1", "", "", "Cajero", acting); },
       user_gone},
      {"delete a user gone since read", [&] { return stale_users_->DeleteUser(ctx_, kGone, acting); }, user_gone},
      {"reset the password of a user gone since read",
       [&] { return stale_users_->ResetPassword(ctx_, "ana", "clave-nueva-1", kDatabasePassword); }, user_gone},
      {"update a recurring rule", [&] { return rules_->Update(ctx_, rule, rule); }, rule_gone},
      {"delete a recurring rule", [&] { return rules_->Delete(ctx_, kGone); }, rule_gone},
      {"correct an emission point", [&] { return issuers_->UpdateEmissionPoint(ctx_, corrected_point, point); },
       point_gone},
      {"save an emission point unchanged", [&] { return issuers_->UpdateEmissionPoint(ctx_, unchanged_point, point); },
       point_gone},
      {"save the configuration of an issuer gone since read",
       [&] { return stale_issuers_->SaveIssuerConfig(ctx_, issuer, "clave-del-certificado"); },
       "error actualizando emisor: " + std::string(kIssuerNotFound)},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, so a difference points to the call just made.
    const auto before = Snapshot();
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), c.want) << c.what;
    // Must hold for the prefixed messages too: adding context to the error may not lose its "no
    // rows" nature, which callers can test without comparing text.
    EXPECT_TRUE(base::IsNoRows(status.error())) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  // The last case passes a certificate password. The store must not be touched until the issuer
  // row has been written, or a password would remain for a configuration that failed.
  EXPECT_EQ(store_->SaveCalls(), 0u) << "no password is kept for a configuration that was not saved";
}

// RequireRow takes the result of a write. One changed row is success, zero becomes a NotFound
// error with the given text, and a write that failed keeps its own error.
TEST(RequireRowTest, OnlyAWriteThatChangedNoRowIsNotFound) {
  EXPECT_TRUE(RequireRow(1, "la cuenta no existe"));
  const auto missing = RequireRow(0, "la cuenta no existe");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Message(), "la cuenta no existe");
  EXPECT_TRUE(missing.error().Is(base::ErrorKind::NotFound));
  EXPECT_TRUE(base::IsNoRows(missing.error()));
  // The given text must not replace "connection reset": a lost connection says nothing about
  // whether the row exists, so it may not count as "no rows" either.
  const auto failed = RequireRow(base::Fail("connection reset"), "la cuenta no existe");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Message(), "connection reset");
  EXPECT_FALSE(base::IsNoRows(failed.error()));
}

}  // namespace
}  // namespace sorlen::application::service
