/*
 * Runs the issuer service against a real database and an in-memory credential store. A save writes
 * the issuer and its emission points in one transaction and, only after the commit, puts the
 * certificate password into the store under the RUC. The tests follow that order: a failure before
 * the commit must leave rows and store untouched, while a store failure leaves the committed rows
 * in place. Results are read back with SQL, through the service's own getters, from the store's
 * call count and from the log text.
 */
#include "application/service/issuer_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db_service_fixture.h"
#include "infrastructure/security/memory_credential_store.h"

namespace sorlen::application::service {
namespace {

constexpr char kRUC[] = "1790012345001";
// Also searched for in the logs, where it must not appear.
constexpr char kCertificatePassword[] = "clave-del-certificado";
constexpr char kBadRUC[] = "el RUC del emisor debe tener 13 dígitos y terminar en 001";

// Every point as "establishment-point/type:current:initial:active", by type and point code.
constexpr char kPointsSql[] =
    "SELECT COALESCE(string_agg(establishment_code || '-' || emission_point_code || '/' || receipt_type || ':' || "
    "current_sequence || ':' || initial_sequence || ':' || is_active, ',' "
    "ORDER BY receipt_type, emission_point_code), '') FROM emission_points";

// The parameters are the two values the tests vary: another RUC means another credential entry,
// another point code means new emission points.
domain::Issuer Config(const std::string& ruc = kRUC, const std::string& point_code = "001") {
  domain::Issuer issuer;
  issuer.RUC = ruc;
  issuer.BusinessName = "Comercial Andina S.A.";
  issuer.MainAddress = "Av. Amazonas N34-12";
  issuer.EstablishmentAddress = "Av. Amazonas N34-12";
  issuer.EstablishmentCode = "001";
  issuer.EmissionPointCode = point_code;
  issuer.Environment = 1;
  issuer.SignaturePath = "/home/ana/firma.p12";
  issuer.IsActive = true;
  issuer.DefaultTaxRate = 4;
  return issuer;
}

// Success reads as an empty string, so comparing with "" prints the service's message when a call
// fails.
std::string ErrorText(const base::Status& status) { return status ? "" : status.error().Message(); }

// The service over a fresh database, with the certificate passwords in a store in memory.
class IssuerServiceTest : public testing::ServiceTest {
 protected:
  // Each service made here shares store_, so SaveCalls and StoredPassword also see what a service
  // built inside a test wrote.
  std::unique_ptr<IssuerService> NewService(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewIssuerService(std::move(uow), loggers_.info, loggers_.error, store_);
  }
  // Takes the issuer by value, so the ID and times that the service fills in are lost to the
  // caller. Tests that need them call SaveIssuerConfig directly.
  base::Status Save(domain::Issuer issuer, const std::string& password = kCertificatePassword) {
    return service_->SaveIssuerConfig(ctx_, issuer, password);
  }
  // A failed read comes back as "<message>", so a comparison shows the reason and a leading '<'
  // marks that no password was found.
  std::string StoredPassword(const std::string& ruc) {
    auto password = store_->Get(std::string(kCredentialService), ruc);
    return password ? *password : "<" + password.error().Message() + ">";
  }
  std::string Points() { return Scalar(kPointsSql); }

  // Must be declared before service_: members are initialised in order of declaration, and
  // NewService hands this store to the service.
  std::shared_ptr<infrastructure::security::MemoryCredentialStore> store_ =
      std::make_shared<infrastructure::security::MemoryCredentialStore>();
  std::unique_ptr<IssuerService> service_ = NewService(root_);
};

TEST_F(IssuerServiceTest, FirstSaveCreatesTheIssuerWithItsInvoiceAndCreditNotePoints) {
  auto issuer = Config();
  ASSERT_EQ(ErrorText(service_->SaveIssuerConfig(ctx_, issuer, kCertificatePassword)), "");

  EXPECT_GT(issuer.ID, 0);
  // The grouping would give one line per distinct RUC, so the leading 1 counts the rows stored for
  // this one.
  EXPECT_EQ(Scalar("SELECT count(*) || ':' || ruc || ':' || is_active FROM issuers GROUP BY ruc, is_active"),
            "1:1790012345001:true");
  // One point code gives two points, one per receipt type "01" and "04", both active and with
  // their counters at 0.
  EXPECT_EQ(Points(), "001-001/01:0:0:true,001-001/04:0:0:true");
  EXPECT_EQ(StoredPassword(kRUC), kCertificatePassword);
  EXPECT_EQ(store_->SaveCalls(), 1u);

  const auto config = service_->GetIssuerConfig(ctx_);
  // Two layers are checked: the call can fail, and a successful call can still hold no issuer.
  ASSERT_TRUE(config && *config) << (config ? "none" : config.error().Message());
  EXPECT_EQ((*config)->ID, issuer.ID);
  EXPECT_EQ((*config)->BusinessName, "Comercial Andina S.A.");
  const auto points = service_->GetEmissionPoints(ctx_);
  ASSERT_TRUE(points) << points.error().Message();
  ASSERT_EQ(points->size(), 2u);
  EXPECT_EQ((*points)[0].ReceiptType, "01");
  EXPECT_EQ((*points)[1].ReceiptType, "04");

  const auto log = LogText();
  EXPECT_NE(log.find("Issuer config saved for RUC: 1790012345001"), std::string::npos);
  // The password belongs in the store alone, so neither the log nor, as checked next, the
  // smtp_password column may hold anything from this save.
  EXPECT_EQ(log.find(kCertificatePassword), std::string::npos);
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers WHERE smtp_password IS NOT NULL"), "0");
}

TEST_F(IssuerServiceTest, LaterSavesUpdateTheIssuerAndAddPointsOnlyForNewCodes) {
  auto first = Config();
  ASSERT_EQ(ErrorText(service_->SaveIssuerConfig(ctx_, first, kCertificatePassword)), "");
  const auto created_at = Scalar("SELECT created_at FROM issuers");

  // Same codes, no password: the row is updated in place and the store is left alone.
  auto second = Config();
  second.BusinessName = "Comercial Andina Cía. Ltda.";
  ASSERT_EQ(ErrorText(service_->SaveIssuerConfig(ctx_, second, "")), "");
  // `second` was built without an ID, so an equal ID shows that the service found the stored row
  // and wrote its identity and creation time back into the argument.
  EXPECT_EQ(second.ID, first.ID);
  EXPECT_EQ(second.CreatedAt, first.CreatedAt);
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "1");
  EXPECT_EQ(Scalar("SELECT business_name FROM issuers"), "Comercial Andina Cía. Ltda.");
  EXPECT_EQ(Scalar("SELECT created_at FROM issuers"), created_at);
  // A bare boolean arrives as "t", whereas one joined to text with || reads "true", as in
  // Points().
  EXPECT_EQ(Scalar("SELECT updated_at > created_at FROM issuers"), "t");
  EXPECT_EQ(Points(), "001-001/01:0:0:true,001-001/04:0:0:true");
  EXPECT_EQ(store_->SaveCalls(), 1u);

  // A new point code and a new RUC: two more points, a second credential entry.
  ASSERT_EQ(ErrorText(Save(Config("0990011223001", "002"), "otra-clave")), "");
  // A single RUC in the list means the one issuer row was changed, not a second one added.
  EXPECT_EQ(Scalar("SELECT string_agg(ruc, ',') FROM issuers"), "0990011223001");
  // The points of the old code stay: two codes times two receipt types make four.
  EXPECT_EQ(Points(),
            "001-001/01:0:0:true,001-002/01:0:0:true,001-001/04:0:0:true,001-002/04:0:0:true");
  EXPECT_EQ(StoredPassword("0990011223001"), "otra-clave");
  // Entries are keyed by RUC, so changing the RUC leaves the earlier password where it was.
  EXPECT_EQ(StoredPassword(kRUC), kCertificatePassword);
}

TEST_F(IssuerServiceTest, AFailedSaveStoresNothingAndWritesNoCredential) {
  struct Case {
    const char* what;
    domain::Issuer issuer;
    bool rolled_back_unit;  // every transaction fails after its function ran
    bool canceled;
    const char* arrange_sql;
    std::string want_prefix;
  };
  // The order of the last two cases matters, since all cases share one database. The point case
  // defines refuse() and leaves its trigger behind; the issuer case reuses that function. It still
  // expects the issuer's error because the issuer is inserted before its points.
  const Case kCases[] = {
      {"the commit fails", Config(), true, false, "", testing::RollingBackUnitOfWork::kForced},
      {"the request is canceled", Config(), false, true, "", "failed to begin transaction: "},
      // Every access key carries the RUC: one of another form is refused before any write.
      {"a RUC of 12 digits", Config("179001234500"), false, false, "", kBadRUC},
      {"a RUC of 14 digits", Config("17900123450019"), false, false, "", kBadRUC},
      {"a RUC not ending in 001", Config("1790012345002"), false, false, "", kBadRUC},
      {"a RUC with a letter", Config("17900123A5001"), false, false, "", kBadRUC},
      {"an empty RUC", Config(""), false, false, "", kBadRUC},
      {"a point is refused", Config(), false, false,
       "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
       "$$ BEGIN RAISE EXCEPTION 'not today'; END $$; "
       "CREATE TRIGGER refuse_point BEFORE INSERT ON emission_points FOR EACH ROW EXECUTE FUNCTION refuse()",
       "failed to create emission point: "},
      {"the issuer is refused", Config(), false, false,
       "CREATE TRIGGER refuse_issuer BEFORE INSERT ON issuers FOR EACH ROW EXECUTE FUNCTION refuse()",
       "error creando emisor: "},
  };
  for (const auto& c : kCases) {
    if (*c.arrange_sql) Run(c.arrange_sql);
    auto service =
        c.rolled_back_unit ? NewService(std::make_shared<testing::RollingBackUnitOfWork>(*root_)) : NewService(root_);
    // A copy, because the cases are const and a save writes into the issuer it is given.
    auto issuer = c.issuer;
    const auto saved = service->SaveIssuerConfig(c.canceled ? Canceled() : ctx_, issuer, kCertificatePassword);
    ASSERT_FALSE(saved) << c.what;
    EXPECT_TRUE(saved.error().Message().starts_with(c.want_prefix)) << c.what << ": " << saved.error().Message();
    // Finding nothing stored also guarantees that the next case starts as a first save, not as an
    // update.
    EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "0") << c.what;
    EXPECT_EQ(Points(), "") << c.what;
    EXPECT_EQ(store_->SaveCalls(), 0u) << c.what;
    EXPECT_NE(LogText().find("Failed to save issuer config: " + c.want_prefix), std::string::npos) << c.what;
  }
  // The log grows across the cases, so one search after the loop covers them all.
  EXPECT_EQ(LogText().find("Issuer config saved"), std::string::npos);
}

TEST_F(IssuerServiceTest, AFailedUpdateKeepsTheStoredConfigurationAndCredential) {
  ASSERT_EQ(ErrorText(Save(Config())), "");
  // Created only after the first save, and for updates only, so the setup succeeds and the second
  // save is the one refused.
  Run("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'not today'; END $$; "
      "CREATE TRIGGER refuse_issuer BEFORE UPDATE ON issuers FOR EACH ROW EXECUTE FUNCTION refuse()");
  // RUC, point code and password all differ from the stored ones, so a partial write of any of
  // them would show below.
  auto changed = Config("0990011223001", "002");
  const auto saved = service_->SaveIssuerConfig(ctx_, changed, "otra-clave");
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message().starts_with("error actualizando emisor: ")) << saved.error().Message();
  EXPECT_EQ(Scalar("SELECT ruc FROM issuers"), kRUC);
  EXPECT_EQ(Points(), "001-001/01:0:0:true,001-001/04:0:0:true");
  EXPECT_EQ(store_->SaveCalls(), 1u);
  EXPECT_EQ(StoredPassword(kRUC), kCertificatePassword);
}

TEST_F(IssuerServiceTest, AStoreFailureAfterTheCommitIsReportedAndTheConfigurationStays) {
  struct Case {
    const char* what;
    std::optional<base::Error> store_failure;
    std::string password;
    std::string want_cause;
  };
  // In the first case the store is told to fail. In the second it works but gets a secret one byte
  // over its limit; that cause has no fixed text here, so want_cause is empty and only the
  // wrapping is compared.
  const Case kCases[] = {
      {"no store reachable", base::Error("the Secret Service is not reachable"), kCertificatePassword,
       "the Secret Service is not reachable"},
      {"a secret over the store's limit", std::nullopt,
       std::string(infrastructure::security::kMaxSecretBytes + 1, 'x'), ""},
  };
  for (const auto& c : kCases) {
    store_->FailWith(c.store_failure);
    const auto saved = Save(Config(), c.password);
    ASSERT_FALSE(saved) << c.what;
    // Stops the test here because the next lines dereference the cause.
    ASSERT_NE(saved.error().Cause(), nullptr) << c.what;
    EXPECT_EQ(saved.error().Message(), "error guardando contraseña en llavero seguro: " + saved.error().Cause()->Message())
        << c.what;
    if (!c.want_cause.empty()) {
      EXPECT_EQ(saved.error().Cause()->Message(), c.want_cause) << c.what;
    }
    // An error message may reach the user or a log, so it must not quote the password that was
    // refused.
    EXPECT_EQ(saved.error().Message().find(c.password), std::string::npos) << c.what;
    // The first case commits a new issuer and the second updates that same row, so the count is 1
    // both times.
    EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "1") << c.what;
    EXPECT_EQ(Points(), "001-001/01:0:0:true,001-001/04:0:0:true") << c.what;
    EXPECT_EQ(StoredPassword(kRUC).front(), '<') << c.what << ": nothing stored";
    EXPECT_NE(LogText().find("Failed to save password to keyring: " + saved.error().Cause()->Message()),
              std::string::npos)
        << c.what;
  }
  store_->FailWith(std::nullopt);
  const auto log = LogText();
  EXPECT_EQ(log.find("Issuer config saved"), std::string::npos);
  EXPECT_EQ(log.find(kCertificatePassword), std::string::npos);
}

// Having no issuer is a normal, empty answer for GetIssuerConfig and GetActive, but an error for
// GetEmissionPoints, which has no issuer to list points for.
TEST_F(IssuerServiceTest, WithoutAnIssuerThereIsNoConfigurationAndNoPoint) {
  const auto config = service_->GetIssuerConfig(ctx_);
  ASSERT_TRUE(config) << config.error().Message();
  EXPECT_FALSE(config->has_value());
  const auto active = service_->GetActive(ctx_, {});
  ASSERT_TRUE(active) << active.error().Message();
  EXPECT_FALSE(active->has_value());
  const auto points = service_->GetEmissionPoints(ctx_);
  ASSERT_FALSE(points);
  EXPECT_EQ(points.error().Message(), kNoActiveIssuer);
  // A canceled request gives the same message, so callers cannot tell it from a missing issuer by
  // the text.
  EXPECT_EQ(service_->GetEmissionPoints(Canceled()).error().Message(), kNoActiveIssuer);
}

// UpdateEmissionPoint takes the wanted values and the values the caller had read before. Comparing
// the two tells which fields were really corrected.
TEST_F(IssuerServiceTest, UpdateEmissionPointStoresTheCorrectionAsGiven) {
  ASSERT_EQ(ErrorText(Save(Config())), "");
  const auto points = service_->GetEmissionPoints(ctx_);
  ASSERT_TRUE(points && points->size() == 2u);
  // The list is ordered with receipt type "01" first, so this is the invoice point that the SQL
  // below changes.
  const auto before = (*points)[0];

  auto corrected = before;
  corrected.CurrentSequence = 0;
  corrected.InitialSequence = 100;
  ASSERT_EQ(ErrorText(service_->UpdateEmissionPoint(ctx_, corrected, before)), "");
  EXPECT_EQ(Points(), "001-001/01:0:100:true,001-001/04:0:0:true");

  // A number drawn after the dialog read the point survives a correction of another value.
  Run("UPDATE emission_points SET current_sequence = 7 WHERE receipt_type = '01'");
  auto deactivated = corrected;
  deactivated.IsActive = false;
  // Both arguments still say current sequence 0, so that field counts as unchanged and the stored
  // 7 is kept; only the active flag is written. Writing the 0 back would let numbers already drawn
  // be given out again.
  ASSERT_EQ(ErrorText(service_->UpdateEmissionPoint(ctx_, deactivated, corrected)), "");
  EXPECT_EQ(Points(), "001-001/01:7:100:false,001-001/04:0:0:true");

  auto refused = deactivated;
  // One past the highest sequence, and different from the value read before, so it is really sent
  // and refused. The row must then keep 7, 100 and false.
  refused.CurrentSequence = domain::kMaxSequence + 1;
  const auto updated = service_->UpdateEmissionPoint(ctx_, refused, deactivated);
  ASSERT_FALSE(updated);
  EXPECT_TRUE(updated.error().Message().starts_with("failed to update emission point: ")) << updated.error().Message();
  EXPECT_NE(LogText().find("Failed to update emission point 001: failed to update emission point: "),
            std::string::npos);
  EXPECT_EQ(Points(), "001-001/01:7:100:false,001-001/04:0:0:true");
}

TEST_F(IssuerServiceTest, GetSignaturePasswordReadsTheStoreEntryOfTheRUC) {
  ASSERT_EQ(ErrorText(Save(Config())), "");
  const auto password = service_->GetSignaturePassword(kRUC);
  ASSERT_TRUE(password) << password.error().Message();
  EXPECT_EQ(*password, kCertificatePassword);
  // A RUC that was never saved gives NotFound, not an empty password, so a caller can tell a
  // missing entry from a stored one.
  const auto missing = service_->GetSignaturePassword("0990011223001");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Is(base::ErrorKind::NotFound));
}

}  // namespace
}  // namespace sorlen::application::service
