/*
 * Runs the customer service against a real database and checks both what it returns and what ends
 * up in the tables. Tests build records with small factory functions, pass them to service_, then
 * read back through the service or with raw SQL. Most failing inputs sit in case tables whose loop
 * checks message, error kind and unchanged rows together. The service writes generated IDs into
 * the record it is given, so tests reuse that record, or the copy returned by the fixture's
 * Create, for later calls. A second service built over a unit of work that fails at the end shows
 * that nothing half-done stays behind.
 */
#include "application/service/tax_payer_service.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "db_service_fixture.h"

namespace sorlen::application::service {
namespace {

using sorlen::testing::RollingBackUnitOfWork;

// The row with this identification is in the tables before a test creates anything, so customer
// and address counts below start from 1, not 0.
constexpr const char* kFinalConsumer = "9999999999999";

// Only the identification has to be given because the defaults pass the service's checks. A case
// that wants a refusal overrides the one value it is about, for example an empty email.
domain::TaxPayer NewCustomer(const std::string& identification, const std::string& name = "Ana Pérez",
                             const std::string& email = "ana@example.com") {
  domain::TaxPayer customer;
  customer.Identification = identification;
  customer.IdentificationType = "05";
  customer.Name = name;
  customer.Email = email;
  return customer;
}

// The customer ID may stay 0 for addresses handed over inside a new customer, since Create fills
// it in. AddAddress refuses 0, so direct adds must pass the ID. The first line is derived from the
// alias, "Casa" giving "Av. Casa", which lets tests recognise an address by its text.
domain::TaxPayerAddress NewAddress(const std::string& alias, bool is_default, std::int64_t tax_payer_id = 0) {
  domain::TaxPayerAddress address;
  address.TaxPayerID = tax_payer_id;
  address.Alias = alias;
  address.AddressLine1 = "Av. " + alias;
  address.IsDefault = is_default;
  return address;
}

// Folds success and failure into one string, so a single comparison covers both and a failing test
// prints the actual message.
std::string Text(const base::Status& status) { return status ? "ok" : status.error().Message(); }

class TaxPayerServiceTest : public sorlen::testing::ServiceTest {
 protected:
  // Takes the unit of work as a parameter so that a test can swap in a failing one. Both services
  // write to the same loggers, so LogText also shows what the swapped one reported.
  std::unique_ptr<TaxPayerService> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewTaxPayerService(std::move(uow), loggers_.info, loggers_.error);
  }

  // Works on its own copy and returns it, because the service puts the new IDs into the record it
  // receives. Callers that need the IDs must keep the returned value. EXPECT is used since ASSERT
  // cannot appear in a function that returns a value.
  domain::TaxPayer Create(domain::TaxPayer customer) {
    const auto created = service_->Create(ctx_, customer);
    EXPECT_TRUE(created) << Text(created);
    return customer;
  }

  // The customer's address aliases in the order they are read, the defaults marked with "*".
  std::string Addresses(std::int64_t tax_payer_id) {
    // The option is required: without it a customer comes back with an empty address list and the
    // text would be "" whatever is stored.
    auto customer = service_->GetByID(ctx_, tax_payer_id, domain::ApplyOptions<domain::TaxPayerOptions>(
                                                              {domain::WithAddresses}));
    // A failed read returns its message as the text, so the caller's comparison fails and shows
    // the cause.
    if (!customer) return customer.error().Message();
    std::string text;
    for (const auto& address : customer->Addresses) {
      if (!text.empty()) text += ',';
      text += address.Alias + (address.IsDefault ? "*" : "");
    }
    return text;
  }

  // Scalar gives text, so counts are compared with strings such as "2".
  std::string CustomerCount() { return Scalar("SELECT count(*) FROM tax_payers"); }
  std::string AddressCount() { return Scalar("SELECT count(*) FROM tax_payer_addresses"); }

  void InsertCustomers(int count, const std::string& name_prefix) {
    // Row n = 5 gets identification "0001000000005" and, with the prefix "Cliente", the name
    // "Cliente 005". The zero padding makes text order equal to number order, which the paging and
    // search tests rely on. Keep count below 1000: lpad cuts longer numbers to three characters,
    // so 1000 would become "100".
    Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
        "SELECT lpad((1000000000 + n)::text, 13, '0'), '05', '" + name_prefix + " ' || lpad(n::text, 3, '0'), "
        "'c@example.com', now(), now() FROM generate_series(1, " + std::to_string(count) + ") AS n");
  }

  // Initialised while the fixture is constructed. root_ and loggers_ belong to the base class and
  // are therefore ready by then.
  std::unique_ptr<TaxPayerService> service_ = ServiceOver(root_);
};

TEST_F(TaxPayerServiceTest, CreateStoresTheCustomerWithItsAddresses) {
  auto customer = NewCustomer("1712345678");
  // The default is given second on purpose: reading back "Casa*,Oficina" shows that the reading
  // order does not follow the order of insertion.
  customer.Addresses = {NewAddress("Oficina", false), NewAddress("Casa", true)};
  ASSERT_TRUE(service_->Create(ctx_, customer));

  EXPECT_GT(customer.ID, 0);
  EXPECT_NE(customer.CreatedAt, base::Timestamp{});
  // The IDs are checked in the caller's own record, not in a fresh read, because callers go on
  // using that record after the save.
  for (const auto& address : customer.Addresses) {
    EXPECT_GT(address.ID, 0) << address.Alias;
    EXPECT_EQ(address.TaxPayerID, customer.ID) << address.Alias;
  }
  EXPECT_EQ(Addresses(customer.ID), "Casa*,Oficina");
  auto read = service_->GetByIdentification(ctx_, "1712345678", {});
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->ID, customer.ID);
  EXPECT_EQ(read->Name, "Ana Pérez");
  EXPECT_TRUE(read->Addresses.empty());  // only with WithAddresses
  EXPECT_NE(LogText().find("TaxPayer created: 1712345678"), std::string::npos) << LogText();
}

TEST_F(TaxPayerServiceTest, CreateRefusesInvalidCustomersBeforeAnyDatabaseWork) {
  struct Case {
    const char* what;
    domain::TaxPayer customer;
    const char* want;
  };
  // The first case breaks both rules at once, so its expected message also fixes the order: the
  // identification is checked before name and email.
  const Case cases[] = {
      {"9 characters, no name or e-mail either", NewCustomer("171234567", "", ""),
       "la identificación debe tener al menos 10 dígitos"},
      {"empty identification", NewCustomer(""), "la identificación debe tener al menos 10 dígitos"},
      {"no e-mail", NewCustomer("1712345678001", "Ana", ""), "nombre y email son obligatorios"},
      {"no name", NewCustomer("1712345678001", "", "ana@example.com"), "nombre y email son obligatorios"},
  };
  for (const auto& c : cases) {
    // Create needs a record it can modify and the table is const, hence the copy. That copy is
    // also what shows that a refused customer keeps ID 0.
    auto customer = c.customer;
    customer.Addresses = {NewAddress("Casa", true)};
    const auto created = service_->Create(ctx_, customer);
    ASSERT_FALSE(created) << c.what;
    EXPECT_EQ(created.error().Message(), c.want) << c.what;
    EXPECT_TRUE(created.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    EXPECT_EQ(customer.ID, 0) << c.what;
    EXPECT_EQ(CustomerCount(), "1") << c.what;  // the seeded final consumer
  }
  // Refused input is the user's mistake and leaves no failure line in the log, unlike the database
  // failures in the next test.
  EXPECT_EQ(LogText().find("Failed to create taxpayer"), std::string::npos) << LogText();
}

TEST_F(TaxPayerServiceTest, CreateFailuresInTheDatabaseStoreNothingAndAreLogged) {
  Create(NewCustomer("1712345678"));
  auto long_alias = NewAddress(std::string(151, 'x'), true);  // wider than the column
  struct Case {
    const char* what;
    domain::TaxPayer customer;
    const char* want_prefix;
    bool unique_violation;
  };
  auto with_bad_address = NewCustomer("0912345678");
  // The good address stands before the bad one. If the rows were not written as one unit, the
  // customer and "Casa" would remain after the second address fails, and the counts below would
  // show it.
  with_bad_address.Addresses = {NewAddress("Casa", true), long_alias};
  // Both records pass the service's own checks, which set a minimum length of 10 but let 14
  // characters through. The refusal therefore comes from the database.
  const Case cases[] = {
      {"14 characters", NewCustomer("17123456780011"), "failed to create tax payer: ", false},
      {"an address that does not fit", with_bad_address, "ERROR: ", false},
  };
  for (const auto& c : cases) {
    auto customer = c.customer;
    const auto created = service_->Create(ctx_, customer);
    ASSERT_FALSE(created) << c.what;
    // Searching backwards from position 0 can match at the start only, so this is a "starts with"
    // test. The rest of the message is the database's own wording and is left open.
    EXPECT_EQ(created.error().Message().rfind(c.want_prefix, 0), 0u) << c.what << ": " << Text(created);
    EXPECT_EQ(created.error().Is(base::ErrorKind::UniqueViolation), c.unique_violation) << c.what;
    EXPECT_EQ(customer.ID, 0) << c.what;
    for (const auto& address : customer.Addresses) EXPECT_EQ(address.ID, 0) << c.what;
    // The customer present from the start plus the one created at the top of this test.
    EXPECT_EQ(CustomerCount(), "2") << c.what;
    EXPECT_EQ(AddressCount(), "1") << c.what;  // the final consumer's
    EXPECT_NE(LogText().find("Failed to create taxpayer: " + created.error().Message()), std::string::npos)
        << c.what;
  }
}

TEST_F(TaxPayerServiceTest, ATakenIdentificationIsRefusedInSpanishAndTheStoresWordsAreLogged) {
  Create(NewCustomer("1712345678"));
  struct Case {
    const char* what;
    domain::TaxPayer customer;
  };
  // One duplicate collides with a customer made in this test, the other with the row that was
  // there beforehand. Both must be treated alike.
  const Case cases[] = {
      {"duplicate identification", NewCustomer("1712345678", "Otra")},
      {"the final consumer again", NewCustomer(kFinalConsumer, "Otro")},
  };
  for (const auto& c : cases) {
    auto customer = c.customer;
    customer.Addresses = {NewAddress("Casa", true)};
    const auto created = service_->Create(ctx_, customer);
    ASSERT_FALSE(created) << c.what;
    // The user reads a sentence naming the identification and where to look, while the log check
    // below still finds the store's original text.
    EXPECT_EQ(created.error().Message(), "ya existe un cliente con la identificación " + customer.Identification +
                                             "; búsquelo en la lista de clientes")
        << c.what;
    // The kind survives the rewording, so callers can recognise a duplicate without comparing
    // Spanish text.
    EXPECT_TRUE(created.error().Is(base::ErrorKind::UniqueViolation)) << c.what;
    EXPECT_EQ(customer.ID, 0) << c.what;
    EXPECT_EQ(CustomerCount(), "2") << c.what;
    EXPECT_EQ(AddressCount(), "1") << c.what;
    EXPECT_NE(LogText().find("Failed to create taxpayer: failed to create tax payer: "),
              std::string::npos)
        << c.what;
  }
}

TEST_F(TaxPayerServiceTest, ACedulaOrRucHoldsDigitsOnly) {
  struct Case {
    const char* identification;
    const char* type;
    const char* want;
  };
  // The four rejected values of types 05 and 04 have 10, 10, 13 and 11 characters, so they pass
  // the length rule and fail on the digits alone: a letter l, a plus sign, a letter O and a space.
  // Type 06 is free of the digit rule but not of the length rule, which is why 9 characters are
  // refused and 10 accepted.
  const Case cases[] = {
      {"17l0034065", "05", kIdentificationDigitsOnly.data()},
      {"+171003406", "05", kIdentificationDigitsOnly.data()},
      {"17100340650O1", "04", kIdentificationDigitsOnly.data()},
      {"1710 034065", "04", kIdentificationDigitsOnly.data()},
      {"AB1234567", "06", "la identificación debe tener al menos 10 dígitos"},
      {"AB12345678", "06", "ok"},  // a passport may hold letters
      {"1710034065", "05", "ok"},
  };
  for (const auto& c : cases) {
    auto customer = NewCustomer(c.identification);
    customer.IdentificationType = c.type;
    EXPECT_EQ(Text(service_->Create(ctx_, customer)), c.want) << c.identification;
  }
  // The filter on '07' leaves out the customer that exists beforehand. What remains shows that
  // exactly the two accepted values were stored, in the order of their creation.
  EXPECT_EQ(Scalar("SELECT string_agg(identification, ',' ORDER BY id) FROM tax_payers WHERE identification_type <> '07'"),
            "AB12345678,1710034065");
}

TEST_F(TaxPayerServiceTest, UpdateChangesTheRecordButNeverTheIdentification) {
  auto customer = NewCustomer("1712345678");
  customer.TradeName = "Tienda Ana";
  customer.Phone = "0999999999";
  customer = Create(customer);

  // A record fresh from the factory has ID 0, and an update without an ID is refused instead of
  // being matched by its identification.
  EXPECT_EQ(Text(service_->Update(ctx_, NewCustomer("1712345678"))), "ID inválido para actualización");

  auto changed = customer;
  // A changed identification raises no error. The update succeeds, the other fields are written
  // and the stored identification stays as it was.
  changed.Identification = "0000000000";
  changed.IdentificationType = "04";
  changed.Name = "";  // the service does not check names on update
  changed.TradeName = "";
  changed.Phone = "";
  ASSERT_TRUE(service_->Update(ctx_, changed));
  auto read = service_->GetByID(ctx_, customer.ID, {});
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->Identification, "1712345678");
  EXPECT_EQ(read->IdentificationType, "04");
  EXPECT_EQ(read->Name, "");
  // Empty optional texts are stored as NULL, whereas the empty name above is read back as an empty
  // string. An uncast boolean arrives from Scalar as "t".
  EXPECT_EQ(Scalar("SELECT trade_name IS NULL AND phone IS NULL FROM tax_payers WHERE id = " +
                   std::to_string(customer.ID)),
            "t");

  changed.ID = customer.ID + 1000;  // no such customer: nothing changes, and the caller hears it
  EXPECT_EQ(Text(service_->Update(ctx_, changed)), kTaxPayerNotFound);
}

TEST_F(TaxPayerServiceTest, AddressRefusalsComeInOrderAndChangeNothing) {
  auto customer = NewCustomer("1712345678");
  customer.Addresses = {NewAddress("Casa", true)};
  customer = Create(customer);
  const auto address_id = customer.Addresses[0].ID;
  // This address breaks several rules at once: no alias, no customer and no ID. The message it
  // gets shows which check comes first, the alias on an add and the ID on an update.
  auto empty_alias = NewAddress("", true);
  // Everything here is valid except the first line, so the update gets past its ID check and fails
  // on the text.
  auto empty_line = NewAddress("Casa", true, customer.ID);
  empty_line.AddressLine1 = "";
  empty_line.ID = address_id;

  struct Case {
    const char* what;
    // The calls are stored and run in the loop, which lets the unchanged rows be checked after
    // each refusal and not just at the end.
    std::function<base::Status()> call;
    const char* want;
  };
  const Case cases[] = {
      {"add: empty alias and no customer", [&] { return service_->AddAddress(ctx_, empty_alias); },
       "el alias y la dirección principal son obligatorios"},
      {"add: no customer", [&] {
         // AddAddress writes the new ID into its argument, so it needs a named variable and not a
         // temporary.
         auto address = NewAddress("Bodega", true);
         return service_->AddAddress(ctx_, address);
       },
       "ID de contribuyente inválido"},
      {"update: no ID and empty texts", [&] { return service_->UpdateAddress(ctx_, empty_alias); },
       "ID de dirección inválido para actualización"},
      {"update: empty first line", [&] { return service_->UpdateAddress(ctx_, empty_line); },
       "el alias y la dirección principal no pueden estar vacíos"},
      {"delete: no ID", [&] { return service_->DeleteAddress(ctx_, 0); }, "ID de dirección inválido"},
      {"default: no customer", [&] { return service_->SetDefaultAddress(ctx_, 0, address_id); },
       "IDs inválidos para establecer dirección predeterminada"},
      {"default: no address", [&] { return service_->SetDefaultAddress(ctx_, customer.ID, 0); },
       "IDs inválidos para establecer dirección predeterminada"},
  };
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), c.want) << c.what;
    EXPECT_TRUE(status.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    EXPECT_EQ(Addresses(customer.ID), "Casa*") << c.what;
    // The address that existed beforehand plus "Casa".
    EXPECT_EQ(AddressCount(), "2") << c.what;
  }
}

TEST_F(TaxPayerServiceTest, OneDefaultAddressAtATime) {
  auto customer = NewCustomer("1712345678");
  customer.Addresses = {NewAddress("Casa", true)};
  customer = Create(customer);
  // A second customer with its own default acts as a control: a change that cleared defaults
  // without filtering by customer would take the star from "Matriz".
  auto other = Create(NewCustomer("0912345678", "Otro"));
  auto others_address = NewAddress("Matriz", true, other.ID);
  ASSERT_TRUE(service_->AddAddress(ctx_, others_address));
  auto casa = customer.Addresses[0];
  auto bodega = NewAddress("Bodega", true, customer.ID);
  auto local = NewAddress("Local", false, customer.ID);

  struct Step {
    const char* what;
    // The lambdas capture by reference on purpose. When the table is built local.ID and bodega.ID
    // are still 0; the adding steps fill them in, and later steps read them when they run.
    std::function<base::Status()> call;
    const char* want;  // aliases as read, default first, "*" marking defaults
    const char* want_default_line;
  };
  // The steps build on each other: each one starts from the rows the previous one left, so they
  // cannot be reordered or run alone.
  const Step steps[] = {
      {"add a default", [&] { return service_->AddAddress(ctx_, bodega); }, "Bodega*,Casa", "Av. Bodega"},
      {"add a non-default", [&] { return service_->AddAddress(ctx_, local); }, "Bodega*,Casa,Local", "Av. Bodega"},
      {"choose another default", [&] { return service_->SetDefaultAddress(ctx_, customer.ID, local.ID); },
       "Local*,Bodega,Casa", "Av. Local"},
      {"update one into the default", [&] {
         casa.AddressLine1 = "Av. Nueva";
         casa.IsDefault = true;
         return service_->UpdateAddress(ctx_, casa);
       },
       "Casa*,Bodega,Local", "Av. Nueva"},
      {"update the default into a plain one", [&] {
         casa.IsDefault = false;
         return service_->UpdateAddress(ctx_, casa);
       },
       "Bodega,Casa,Local", "Av. Bodega"},
      {"delete one", [&] { return service_->DeleteAddress(ctx_, bodega.ID); }, "Casa,Local", "Av. Nueva"},
      {"delete the rest", [&] {
         // Stops at the first failed deletion, so the step reports that error and not the result
         // of the second call.
         if (auto deleted = service_->DeleteAddress(ctx_, casa.ID); !deleted) return deleted;
         return service_->DeleteAddress(ctx_, local.ID);
       },
       "", "S/N"},
  };
  for (const auto& step : steps) {
    ASSERT_EQ(Text(step.call()), "ok") << step.what;
    EXPECT_EQ(Addresses(customer.ID), step.want) << step.what;
    auto read = service_->GetByID(ctx_, customer.ID,
                                  domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
    ASSERT_TRUE(read) << step.what;
    // With no default left, the first address read stands in for it: "Bodega,Casa,Local" gives
    // "Av. Bodega", and after Bodega is deleted "Casa,Local" gives "Av. Nueva". With no address at
    // all the result is "S/N".
    EXPECT_EQ(read->GetDefaultAddress(), step.want_default_line) << step.what;
    EXPECT_EQ(Addresses(other.ID), "Matriz*") << step.what << ": another customer's default is not touched";
  }
  EXPECT_GT(bodega.ID, 0);
  EXPECT_EQ(bodega.TaxPayerID, customer.ID);
}

TEST_F(TaxPayerServiceTest, AnotherCustomersAddressNeverBecomesTheDefault) {
  auto customer = NewCustomer("1712345678");
  customer.Addresses = {NewAddress("Casa", true), NewAddress("Local", false)};
  customer = Create(customer);
  auto other = NewCustomer("0912345678", "Otro");
  other.Addresses = {NewAddress("Matriz", true), NewAddress("Bodega", false)};
  other = Create(other);

  struct Case {
    const char* what;
    std::int64_t tax_payer_id;
    std::int64_t address_id;
  };
  // Covers both ways of mixing up owners: a foreign address under this customer, default or not,
  // and this customer's address under the other one.
  const Case cases[] = {
      {"the other's default", customer.ID, other.Addresses[0].ID},
      {"the other's plain address", customer.ID, other.Addresses[1].ID},
      {"own address named under the other customer", other.ID, customer.Addresses[1].ID},
  };
  for (const auto& c : cases) {
    const auto status = service_->SetDefaultAddress(ctx_, c.tax_payer_id, c.address_id);
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), kAddressOfAnotherCustomer) << c.what;
    EXPECT_TRUE(status.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    // The old default must survive the refusal. Clearing it first and checking the owner
    // afterwards would need a rollback to get here.
    EXPECT_EQ(Addresses(customer.ID), "Casa*,Local") << c.what;
    EXPECT_EQ(Addresses(other.ID), "Matriz*,Bodega") << c.what;
  }

  // The customer's own address still becomes the default.
  ASSERT_EQ(Text(service_->SetDefaultAddress(ctx_, customer.ID, customer.Addresses[1].ID)), "ok");
  EXPECT_EQ(Addresses(customer.ID), "Local*,Casa");
  EXPECT_EQ(Addresses(other.ID), "Matriz*,Bodega");
}

TEST_F(TaxPayerServiceTest, ANegativeAddressIDReachesTheDatabase) {
  auto customer = NewCustomer("1712345678");
  customer.Addresses = {NewAddress("Casa", true)};
  customer = Create(customer);
  // Only zero is refused; the negative ID matches nothing, so the customer keeps its default.
  EXPECT_EQ(Text(service_->SetDefaultAddress(ctx_, customer.ID, -1)), kAddressNotFound);
  EXPECT_EQ(Addresses(customer.ID), "Casa*");
}

TEST_F(TaxPayerServiceTest, WritesRollBackWhole) {
  auto customer = NewCustomer("1712345678");
  customer.Addresses = {NewAddress("Casa", true), NewAddress("Local", false)};
  customer = Create(customer);
  // Wraps the same root_, so its calls work on the very tables that Scalar reads, and anything it
  // failed to undo would be visible.
  const auto rolling = ServiceOver(std::make_shared<RollingBackUnitOfWork>(*root_));
  // The snapshot joins the columns the cases below try to change into one string. Sorting by ID
  // keeps it stable, since SQL promises no row order of its own.
  const auto before = Scalar("SELECT string_agg(alias || ':' || is_default || ':' || address_line1, ',' ORDER BY id) "
                             "FROM tax_payer_addresses") +
                      Scalar("SELECT string_agg(name || ':' || email, ',' ORDER BY id) FROM tax_payers");

  domain::TaxPayer added = NewCustomer("0912345678");
  added.Addresses = {NewAddress("Casa", true)};
  auto new_address = NewAddress("Bodega", true, customer.ID);
  struct Case {
    const char* what;
    std::function<base::Status()> call;
  };
  const Case cases[] = {
      {"create", [&] { return rolling->Create(ctx_, added); }},
      {"update", [&] {
         // Changing a copy keeps customer as it is stored, so later cases start from the true
         // values.
         auto changed = customer;
         changed.Name = "Cambiada";
         return rolling->Update(ctx_, changed);
       }},
      {"add a default address", [&] { return rolling->AddAddress(ctx_, new_address); }},
      {"update into the default", [&] {
         auto local = customer.Addresses[1];
         local.IsDefault = true;
         local.AddressLine1 = "Av. Cambiada";
         return rolling->UpdateAddress(ctx_, local);
       }},
      {"choose another default",
       [&] { return rolling->SetDefaultAddress(ctx_, customer.ID, customer.Addresses[1].ID); }},
  };
  // Since each case must leave the tables as they were, one snapshot taken before the loop serves
  // for all of them.
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), RollingBackUnitOfWork::kForced) << c.what;
    EXPECT_EQ(Scalar("SELECT string_agg(alias || ':' || is_default || ':' || address_line1, ',' ORDER BY id) "
                     "FROM tax_payer_addresses") +
                  Scalar("SELECT string_agg(name || ':' || email, ',' ORDER BY id) FROM tax_payers"),
              before)
        << c.what;
  }
  // Records only receive IDs of rows that were committed.
  EXPECT_EQ(added.ID, 0);
  EXPECT_EQ(added.Addresses[0].ID, 0);
  EXPECT_EQ(new_address.ID, 0);
  EXPECT_NE(LogText().find(std::string("Failed to create taxpayer: ") + RollingBackUnitOfWork::kForced),
            std::string::npos);
}

TEST_F(TaxPayerServiceTest, TheFinalConsumerIsThereWithoutEmail) {
  auto consumer = service_->GetByIdentification(ctx_, kFinalConsumer,
                                                domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
  ASSERT_TRUE(consumer) << consumer.error().Message();
  EXPECT_TRUE(consumer->IsConsumidorFinal());
  EXPECT_EQ(consumer->Name, "CONSUMIDOR FINAL");
  EXPECT_EQ(consumer->IdentificationType, "07");
  EXPECT_EQ(consumer->Email, "");
  EXPECT_EQ(consumer->GetDefaultAddress(), "S/N");

  // The ID comes from the first read because the database assigned it; both lookups must lead to
  // the same row.
  auto by_id = service_->GetByID(ctx_, consumer->ID, {});
  ASSERT_TRUE(by_id) << by_id.error().Message();
  EXPECT_EQ(by_id->Identification, kFinalConsumer);
}

// Both lookups report a missing customer as a no-rows error that base::IsNoRows recognises, unlike
// Update, which answers with kTaxPayerNotFound.
TEST_F(TaxPayerServiceTest, MissingCustomersAreTheStoresNoRowsError) {
  auto by_identification = service_->GetByIdentification(ctx_, "1799999999", {});
  ASSERT_FALSE(by_identification);
  EXPECT_TRUE(base::IsNoRows(by_identification.error())) << by_identification.error().Message();
  auto by_id = service_->GetByID(ctx_, 424242, {});
  ASSERT_FALSE(by_id);
  EXPECT_TRUE(base::IsNoRows(by_id.error())) << by_id.error().Message();
}

TEST_F(TaxPayerServiceTest, PagesOfMatchingCustomersByName) {
  InsertCustomers(21, "Cliente");
  struct Case {
    std::int64_t page;
    std::int64_t page_size;
    std::string search;
    std::int64_t want_total;
    std::int64_t want_pages;
    std::size_t want_rows;
    std::string want_names;  // first and last of the page; "" to leave unchecked
  };
  // Pages are counted from 1 and rounded up: 21 rows at 10 per page make 10 + 10 + 1, so 3 pages,
  // and 21 at 7 make exactly 3. Page 2 of 7 holds rows 8 to 14. The search ignores letter case and
  // matches inside a name, as "nt" does in "Cliente". No match gives 0 pages, not 1.
  const Case cases[] = {
      {1, 10, "cliente", 21, 3, 10, "Cliente 001..Cliente 010"},
      {3, 10, "CLIENTE", 21, 3, 1, "Cliente 021..Cliente 021"},
      {4, 10, "cliente", 21, 3, 0, ""},  // past the last page: empty, totals kept
      {2, 7, "nt", 21, 3, 7, "Cliente 008..Cliente 014"},
      {1, 10, "0001000000005", 1, 1, 1, "Cliente 005..Cliente 005"},  // by identification
      {1, 50, "", 22, 1, 22, ""},  // an empty search matches all, the final consumer too
      {1, 10, "nadie", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const auto label = std::to_string(c.page) + "/" + std::to_string(c.page_size) + "/" + c.search;
    auto page = service_->GetPaginated(ctx_, c.page, c.page_size, c.search);
    ASSERT_TRUE(page) << label << ": " << page.error().Message();
    EXPECT_EQ(page->TotalCount, c.want_total) << label;
    EXPECT_EQ(page->TotalPages, c.want_pages) << label;
    EXPECT_EQ(page->Page, c.page) << label;
    EXPECT_EQ(page->PageSize, c.page_size) << label;
    // A wrong size must end the test here, because front() and back() below are undefined on an
    // empty page.
    ASSERT_EQ(page->Data.size(), c.want_rows) << label;
    if (!c.want_names.empty()) {
      EXPECT_EQ(page->Data.front().Name + ".." + page->Data.back().Name, c.want_names) << label;
    }
    for (const auto& customer : page->Data) EXPECT_TRUE(customer.Addresses.empty()) << label;
  }
}

TEST_F(TaxPayerServiceTest, PagesAreNeitherClampedNorDefaulted) {
  struct Case {
    std::int64_t page;
    std::int64_t page_size;
  };
  // Zero and a negative value for each argument, with the other one valid, so each refusal has a
  // single cause. The error replaces any silent correction to page 1 or a default size.
  const Case cases[] = {{0, 10}, {-1, 10}, {1, 0}, {1, -5}};
  for (const auto& c : cases) {
    const auto label = std::to_string(c.page) + "/" + std::to_string(c.page_size);
    auto page = service_->GetPaginated(ctx_, c.page, c.page_size, "");
    ASSERT_FALSE(page) << label;
    EXPECT_TRUE(page.error().Is(base::ErrorKind::InvalidInput)) << label << ": " << page.error().Message();
  }
}

TEST_F(TaxPayerServiceTest, SearchGivesAtMostFiftySummariesByName) {
  InsertCustomers(80, "Persona");
  auto found = service_->Search(ctx_, "PERSONA");
  ASSERT_TRUE(found) << found.error().Message();
  // Of the 80 matches 50 come back, and the first and last names show that these are the first 50
  // by name.
  ASSERT_EQ(found->size(), 50u);
  EXPECT_EQ(found->front().Name, "Persona 001");
  EXPECT_EQ(found->back().Name, "Persona 050");
  EXPECT_EQ(found->front().Identification, "0001000000001");
  EXPECT_GT(found->front().ID, 0);

  // Finding nobody is a success with an empty list, not the no-rows error of the single lookups.
  auto none = service_->Search(ctx_, "nadie");
  ASSERT_TRUE(none) << none.error().Message();
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace sorlen::application::service
