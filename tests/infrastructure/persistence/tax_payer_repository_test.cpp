/*
 * Runs the customer repository against a real database: creating customers with addresses,
 * reading, paging, updating, and moving the default address. Customers are mostly made through the
 * fixture's Create, which works in a transaction and hands back the ids the later steps need.
 * Results are checked both through the repository and by plain SQL, because the two differ on
 * purpose, as with an empty text that is stored as NULL. The counts rely on a new database holding
 * one customer already, the final consumer.
 */
#include "infrastructure/persistence/tax_payer_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/codes.h"
#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::PersistenceTest;

// TaxPayerID is left unset. Creating a customer fills it in for the addresses it carries, but a
// test that calls AddAddress sets it first.
domain::TaxPayerAddress Address(const std::string& alias, bool is_default, const std::string& line1 = "Av. Quito") {
  domain::TaxPayerAddress address;
  address.Alias = alias;
  address.AddressLine1 = line1;
  address.IsDefault = is_default;
  return address;
}

domain::TaxPayer Customer(const std::string& identification, const std::string& name,
                          const std::string& trade_name = "") {
  domain::TaxPayer tax_payer;
  tax_payer.Identification = identification;
  tax_payer.IdentificationType = "05";
  tax_payer.Name = name;
  tax_payer.TradeName = trade_name;
  tax_payer.Email = "cliente@example.com";
  return tax_payer;
}

// Keeps the order of the input, so comparing the result with a list also checks the sorting.
std::vector<std::string> Names(const std::vector<domain::TaxPayer>& tax_payers) {
  std::vector<std::string> names;
  for (const auto& tax_payer : tax_payers) names.push_back(tax_payer.Name);
  return names;
}

class TaxPayerRepositoryTest : public PersistenceTest {
 protected:
  domain::TaxPayerRepository& repo() { return uow_->TaxPayers(); }

  // The repository writes the id, the timestamps and the address ids into this copy, so callers
  // must take the returned value; their own argument stays as it was. A failure is only recorded,
  // and the customer then comes back all the same.
  domain::TaxPayer Create(domain::TaxPayer tax_payer) {
    const auto made =
        uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) { return tx.TaxPayers().Create(ctx_, tax_payer); });
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return tax_payer;
  }

  // The customer's addresses as "alias*" (default) or "alias", in the read's order.
  std::vector<std::string> Addresses(std::int64_t tax_payer_id) {
    // A failed read is recorded as a test failure and gives an empty list.
    const auto read = repo().GetByID(ctx_, tax_payer_id, domain::ApplyOptions({domain::WithAddresses}));
    EXPECT_TRUE(read);
    std::vector<std::string> aliases;
    if (read) {
      for (const auto& address : read->Addresses) aliases.push_back(address.Alias + (address.IsDefault ? "*" : ""));
    }
    return aliases;
  }
  // Counts the flags in the table itself, whatever the repository makes of them. The result is
  // text, to be compared with "1" and not 1.
  std::string Defaults(std::int64_t tax_payer_id) {
    return Scalar("SELECT count(*) FROM tax_payer_addresses WHERE is_default AND tax_payer_id = " +
                  std::to_string(tax_payer_id));
  }

  // Customers "Cliente 01" ... numbered, with identifications 1000000001 ...
  void CreateNumbered(int count, const std::string& prefix = "Cliente ") {
    // The leading zero makes order by name the same as order by number, "02" before "10", for
    // counts up to 99.
    for (int i = 1; i <= count; ++i) {
      Create(Customer(std::to_string(1000000000 + i), prefix + (i < 10 ? "0" : "") + std::to_string(i)));
    }
  }
};

TEST_F(TaxPayerRepositoryTest, CreateStoresTheCustomerWithItsAddressesAsGiven) {
  auto customer = Customer("1712345678", "Ana Pérez");
  // Given in neither alias nor default order, so that the sorted read below cannot come from the
  // order of insertion. Two defaults at once are deliberate: Create does not apply the rule of a
  // single default that AddAddress keeps.
  customer.Addresses = {Address("Oficina", false), Address("Casa", true), Address("Bodega", true)};
  customer.Addresses[0].AddressLine2 = "Piso 2";
  customer = Create(customer);
  ASSERT_GT(customer.ID, 0);
  EXPECT_EQ(customer.CreatedAt, customer.UpdatedAt);
  for (const auto& address : customer.Addresses) {
    EXPECT_GT(address.ID, 0);
    EXPECT_EQ(address.TaxPayerID, customer.ID);
  }
  const std::string id = std::to_string(customer.ID);
  // An empty optional text is stored as NULL, which Scalar shows as "NULL", and the repository
  // reads it back as an empty string.
  EXPECT_EQ(Scalar("SELECT trade_name FROM tax_payers WHERE id = " + id), "NULL");
  EXPECT_EQ(Scalar("SELECT phone FROM tax_payers WHERE id = " + id), "NULL");
  EXPECT_EQ(Defaults(customer.ID), "2");  // flags as they came

  const auto read = repo().GetByID(ctx_, customer.ID, domain::ApplyOptions({domain::WithAddresses}));
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->TradeName, "");
  EXPECT_EQ(read->Phone, "");
  EXPECT_EQ(read->Email, "cliente@example.com");
  EXPECT_EQ(read->CreatedAt, customer.CreatedAt);
  // Default first, then by alias.
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Bodega*", "Casa*", "Oficina"}));
  EXPECT_EQ(read->Addresses[2].AddressLine2, "Piso 2");
  EXPECT_EQ(read->Addresses[0].AddressLine2, "");

  // Without the WithAddresses option the list is empty although three rows exist, so an empty list
  // alone does not mean that the customer has no addresses.
  const auto plain = repo().GetByID(ctx_, customer.ID, {});
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->Addresses.empty());
}

TEST_F(TaxPayerRepositoryTest, CreateRefusesWhatTheTableRefuses) {
  Create(Customer("1712345678", "Ana Pérez"));
  struct Case {
    const char* what;
    domain::TaxPayer tax_payer;
    bool unique;
  };
  // The customer itself is valid and only the alias of 151 characters is refused. The failure
  // therefore comes from the address, which is what the check on undoing the customer needs.
  auto bad_address = Customer("0102030405", "Luis");
  bad_address.Addresses = {Address(std::string(151, 'a'), true)};
  const Case cases[] = {
      {"identification taken", Customer("1712345678", "Otra Ana"), true},
      {"final consumer taken", Customer(std::string(domain::kFinalConsumerIdentification), "Otro"), true},
      {"identification too long", Customer("12345678901234", "Largo"), false},
  };
  for (const auto& c : cases) {
    auto tax_payer = c.tax_payer;
    const auto made = repo().Create(ctx_, tax_payer);
    ASSERT_FALSE(made) << c.what;
    EXPECT_TRUE(made.error().Message().starts_with("failed to create tax payer: ERROR:")) << made.error().Message();
    // Only a taken identification counts as a unique violation. The one of 14 characters fails
    // too, but with another kind, so callers can tell a duplicate from other refusals.
    EXPECT_EQ(made.error().Is(base::ErrorKind::UniqueViolation), c.unique) << c.what;
  }
  // An address that fails undoes its customer in the caller's transaction.
  const auto made =
      uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) { return tx.TaxPayers().Create(ctx_, bad_address); });
  ASSERT_FALSE(made);
  EXPECT_EQ(Scalar("SELECT count(*) FROM tax_payers WHERE identification = '0102030405'"), "0");
}

TEST_F(TaxPayerRepositoryTest, ReadsOfMissingCustomersAreNoRows) {
  const auto by_id = repo().GetByID(ctx_, 987654, {});
  ASSERT_FALSE(by_id);
  EXPECT_TRUE(base::IsNoRows(by_id.error()));
  // The trailing space is the point: the same digits without it belong to the final consumer, so
  // the lookup must compare the text exactly, without trimming.
  const auto by_identification = repo().GetByIdentification(ctx_, "9999999999999 ", {});
  ASSERT_FALSE(by_identification);
  EXPECT_TRUE(base::IsNoRows(by_identification.error()));
}

TEST_F(TaxPayerRepositoryTest, TheFinalConsumerIsThereFromTheStart) {
  const auto consumer = repo().GetByIdentification(ctx_, std::string(domain::kFinalConsumerIdentification),
                                                   domain::ApplyOptions({domain::WithAddresses}));
  ASSERT_TRUE(consumer) << consumer.error().Message();
  EXPECT_TRUE(consumer->IsConsumidorFinal());
  EXPECT_EQ(consumer->Name, "CONSUMIDOR FINAL");
  EXPECT_EQ(consumer->IdentificationType, "07");
  EXPECT_EQ(consumer->Email, "");  // no receipt of an anonymous sale is mailed anywhere
  ASSERT_EQ(consumer->Addresses.size(), 1u);
  EXPECT_EQ(consumer->Addresses[0].Alias, "Matriz");
  EXPECT_TRUE(consumer->Addresses[0].IsDefault);
  // "S/N" is also the answer for a customer with no address at all, so it is the size check above
  // that shows the row exists.
  EXPECT_EQ(consumer->GetDefaultAddress(), "S/N");

  // FindByIdentification is called on the concrete class, hence the cast. The assertion stops the
  // test before a null pointer would be used.
  auto* impl = dynamic_cast<TaxPayerRepositoryImpl*>(&repo());
  ASSERT_NE(impl, nullptr);
  const auto again = impl->FindByIdentification(ctx_, std::string(domain::kFinalConsumerIdentification), {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ID, consumer->ID);

  const auto all = repo().GetAll(ctx_);
  ASSERT_TRUE(all);
  EXPECT_EQ(Names(*all), (std::vector<std::string>{"CONSUMIDOR FINAL"}));
}

TEST_F(TaxPayerRepositoryTest, PagesOfASearchByNameIdentificationOrTradeName) {
  // These 21, the two below and the final consumer make the 24 customers that an empty search must
  // count.
  CreateNumbered(21);
  Create(Customer("0991234567001", "Zeta Comercial", "Ferretería Ortiz"));
  Create(Customer("0102030405", "Yánez Luis"));

  struct Case {
    const char* what;
    std::string search;
    std::int64_t page;
    std::int64_t page_size;
    std::int64_t total;
    std::int64_t pages;
    std::vector<std::string> want;
  };
  // The 21 matches at ten to a page give three pages, the last with one row. A page past the end
  // is no error: it has no rows but keeps the totals. No match at all gives zero pages, not one.
  // An underscore stands for any one character, so "cliente 2_" finds 20 and 21 but not 02.
  const Case cases[] = {
      {"first page", "cliente", 1, 10, 21, 3,
       {"Cliente 01", "Cliente 02", "Cliente 03", "Cliente 04", "Cliente 05", "Cliente 06", "Cliente 07",
        "Cliente 08", "Cliente 09", "Cliente 10"}},
      {"last page", "CLIENTE", 3, 10, 21, 3, {"Cliente 21"}},
      {"beyond the last", "cliente", 4, 10, 21, 3, {}},
      {"by trade name", "ortiz", 1, 10, 1, 1, {"Zeta Comercial"}},
      {"by identification", "0102", 1, 10, 1, 1, {"Yánez Luis"}},
      {"two letters anywhere", "ta", 1, 10, 1, 1, {"Zeta Comercial"}},
      {"empty matches all", "", 1, 30, 24, 1, {}},
      {"underscore is a wildcard", "cliente 2_", 1, 10, 2, 1, {"Cliente 20", "Cliente 21"}},
      {"no match", "nadie", 1, 10, 0, 0, {}},
      {"quote is only text", "x' OR '1'='1", 1, 10, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto page = repo().GetPaginated(ctx_, c.page, c.page_size, c.search);
    ASSERT_TRUE(page) << c.what << ": " << page.error().Message();
    EXPECT_EQ(page->TotalCount, c.total) << c.what;
    EXPECT_EQ(page->TotalPages, c.pages) << c.what;
    EXPECT_EQ(page->Page, c.page) << c.what;
    EXPECT_EQ(page->PageSize, c.page_size) << c.what;
    // The list of names is left empty for this case, so only the number of rows is compared; a
    // page size of 30 leaves room for all 24.
    if (c.search.empty()) {
      EXPECT_EQ(page->Data.size(), 24u) << c.what;
    } else {
      EXPECT_EQ(Names(page->Data), c.want) << c.what;
    }
  }

  // Pages count from 1. Page 0 is refused as invalid input and is not taken for the first page.
  const auto refused = repo().GetPaginated(ctx_, 0, 10, "");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().Is(base::ErrorKind::InvalidInput));
}

TEST_F(TaxPayerRepositoryTest, SearchSummaryGivesTheFirstFiftyByName) {
  // More than the limit are created, so the size of 50 shows the cut, and "Socio 50" at the end
  // shows that it is made after sorting by name.
  CreateNumbered(80, "Socio ");
  const auto found = repo().SearchSummary(ctx_, "socio");
  ASSERT_TRUE(found) << found.error().Message();
  ASSERT_EQ(found->size(), 50u);
  EXPECT_EQ(found->front().Name, "Socio 01");
  EXPECT_EQ(found->front().Identification, "1000000001");
  EXPECT_EQ(found->back().Name, "Socio 50");
  EXPECT_GT(found->front().ID, 0);
}

// After every step that sets a default, the customer has exactly one.
TEST_F(TaxPayerRepositoryTest, DefaultAddressRules) {
  auto customer = Create(Customer("1712345678", "Ana Pérez"));
  auto office = Address("Oficina", false);
  office.TaxPayerID = customer.ID;
  // AddAddress writes the new id into the object passed in; SetDefaultAddress uses it further
  // down.
  ASSERT_TRUE(repo().AddAddress(ctx_, office));
  EXPECT_GT(office.ID, 0);
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Oficina"}));  // a non-default stays so

  auto home = Address("Casa", true);
  home.TaxPayerID = customer.ID;
  ASSERT_TRUE(
      uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) { return tx.TaxPayers().AddAddress(ctx_, home); }));
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Casa*", "Oficina"}));

  auto store = Address("Almacén", true);
  store.TaxPayerID = customer.ID;
  // Adding a default takes the flag from "Casa" in the same call. This one runs directly on the
  // repository and the one before inside a caller's transaction, so both ways are covered.
  ASSERT_TRUE(repo().AddAddress(ctx_, store));
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Almacén*", "Casa", "Oficina"}));
  EXPECT_EQ(Defaults(customer.ID), "1");

  // The call returns the number of rows changed. The -1 keeps a failed call apart from one that
  // succeeded but changed nothing.
  ASSERT_EQ(repo().SetDefaultAddress(ctx_, customer.ID, office.ID).value_or(-1), 1);
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Oficina*", "Almacén", "Casa"}));

  // The row lost its flag when the later default was set, but this object was not refreshed. The
  // update therefore asks for the default again, and must clear it on "Oficina".
  home.IsDefault = true;
  home.AddressLine1 = "Calle 2";
  home.Phone = "022222222";
  ASSERT_EQ(repo().UpdateAddress(ctx_, home).value_or(-1), 1);
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Casa*", "Almacén", "Oficina"}));
  EXPECT_EQ(Defaults(customer.ID), "1");

  home.IsDefault = false;  // clearing the flag leaves the others alone: no default now
  ASSERT_EQ(repo().UpdateAddress(ctx_, home).value_or(-1), 1);
  EXPECT_EQ(Defaults(customer.ID), "0");

  // The address is made default first so that its deletion removes the default. No other address
  // takes its place, as the list without a star shows.
  ASSERT_TRUE(repo().SetDefaultAddress(ctx_, customer.ID, store.ID));
  ASSERT_EQ(repo().DeleteAddress(ctx_, store.ID).value_or(-1), 1);
  EXPECT_EQ(Addresses(customer.ID), (std::vector<std::string>{"Casa", "Oficina"}));
  const auto read = repo().GetByID(ctx_, customer.ID, domain::ApplyOptions({domain::WithAddresses}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Addresses[0].AddressLine1, "Calle 2");
  EXPECT_EQ(read->Addresses[0].Phone, "022222222");
  EXPECT_EQ(read->GetDefaultAddress(), "Calle 2");  // none is default: the first one's line

  // Another customer's addresses are never touched.
  EXPECT_EQ(Scalar("SELECT count(*) FROM tax_payer_addresses WHERE is_default"), "1");  // the final consumer's
  // Deleting an id that does not exist succeeds with a count of zero, so only the count tells
  // whether anything was removed.
  EXPECT_EQ(repo().DeleteAddress(ctx_, 987654).value_or(-1), 0);
}

TEST_F(TaxPayerRepositoryTest, AnAddressIsReadByItsIDWithItsCustomer) {
  auto customer = Create(Customer("1712345678", "Ana Pérez"));
  auto office = Address("Oficina", true, "Calle 9");
  office.TaxPayerID = customer.ID;
  office.Phone = "022222222";
  ASSERT_TRUE(repo().AddAddress(ctx_, office));

  const auto read = repo().GetAddressByID(ctx_, office.ID);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->ID, office.ID);
  EXPECT_EQ(read->TaxPayerID, customer.ID);
  EXPECT_EQ(read->Alias, "Oficina");
  EXPECT_EQ(read->AddressLine1, "Calle 9");
  EXPECT_EQ(read->Phone, "022222222");
  EXPECT_EQ(read->AddressLine2, "");
  EXPECT_TRUE(read->IsDefault);

  const auto missing = repo().GetAddressByID(ctx_, office.ID + 1000);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(base::IsNoRows(missing.error()));
}

TEST_F(TaxPayerRepositoryTest, UpdateChangesNeitherIdentificationNorAddresses) {
  auto customer = Customer("1712345678", "Ana Pérez", "Tienda Ana");
  customer.Phone = "0999999999";
  customer.Addresses = {Address("Casa", true)};
  customer = Create(customer);
  const auto updated_at = customer.UpdatedAt;

  // The identification and the emptied address list are changed only to show that Update ignores
  // them: the read below still finds the old number and one address.
  customer.Identification = "0000000000";
  customer.Name = "Ana María Pérez";
  customer.TradeName = "";
  customer.Phone = "";
  customer.Email = "ana@example.com";
  customer.IdentificationType = "04";
  customer.Addresses.clear();
  ASSERT_TRUE(repo().Update(ctx_, customer));
  EXPECT_EQ(customer.UpdatedAt, updated_at);  // not written back

  const auto read = repo().GetByID(ctx_, customer.ID, domain::ApplyOptions({domain::WithAddresses}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Identification, "1712345678");
  EXPECT_EQ(read->Name, "Ana María Pérez");
  EXPECT_EQ(read->IdentificationType, "04");
  EXPECT_EQ(read->Email, "ana@example.com");
  EXPECT_EQ(Scalar("SELECT trade_name FROM tax_payers WHERE id = " + std::to_string(customer.ID)), "NULL");
  EXPECT_EQ(Scalar("SELECT phone FROM tax_payers WHERE id = " + std::to_string(customer.ID)), "NULL");
  // The table has a newer time than the object passed to Update, so code that needs the new value
  // must read the customer again.
  EXPECT_GT(read->UpdatedAt, updated_at);
  EXPECT_EQ(read->Addresses.size(), 1u);

  domain::TaxPayer ghost = Customer("1", "nadie");
  ghost.ID = 987654;
  // Updating a customer that does not exist also reports success, so the result cannot be used to
  // find out whether the id is there.
  EXPECT_TRUE(repo().Update(ctx_, ghost));
}

TEST_F(TaxPayerRepositoryTest, AFailedAddressReadLeavesTheCustomerWithoutAddresses) {
  auto customer = Customer("1712345678", "Ana Pérez");
  customer.Addresses = {Address("Casa", true)};
  customer = Create(customer);
  // The renamed column makes the address query fail while the customer's own query still works.
  Run("ALTER TABLE tax_payer_addresses RENAME COLUMN email_notification TO correo");
  const auto read = repo().GetByID(ctx_, customer.ID, domain::ApplyOptions({domain::WithAddresses}));
  // The read as a whole succeeds, so from this result a caller cannot tell a failed address query
  // from a customer without addresses.
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_TRUE(read->Addresses.empty());
  EXPECT_EQ(read->GetDefaultAddress(), "S/N");
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
