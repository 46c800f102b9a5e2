/*
 * Runs the issuer repository against a real database to settle what is stored for filled, empty
 * and NULL fields, and what an update may touch. Issuers are built by NewIssuer and saved by
 * Create; Column then shows the raw column, while Active and ByID show what two different read
 * statements make of the same row. Those two statements fill in different defaults for NULL, so a
 * change to one does not carry over to the other. Active finds a row only while its active flag is
 * set, so tests that read through it depend on that flag.
 */
#include "infrastructure/persistence/issuer_repository.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/codes.h"
#include "infrastructure/persistence/db/pool_dbtx.h"
#include "seeded_rows.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::SeededTest;

// Leaves the SMTP fields unset, so a test that needs them has to fill them in, and the ID at 0
// until Create assigns one.
domain::Issuer NewIssuer(const std::string& ruc) {
  domain::Issuer issuer;
  issuer.RUC = ruc;
  issuer.BusinessName = "Comercial Andes S.A.";
  issuer.TradeName = "Andes";
  issuer.MainAddress = "Av. Amazonas N24-03, Quito";
  issuer.EstablishmentAddress = "Av. Amazonas N24-03, Quito";
  issuer.EstablishmentCode = "001";
  issuer.EmissionPointCode = "002";
  issuer.ContributionClass = "Contribuyente especial 123";
  issuer.WithholdingAgent = "1";
  issuer.RimpeType = "RIMPE";
  issuer.Environment = 2;
  issuer.KeepAccounting = true;
  issuer.SignaturePath = "/firmas/andes.p12";
  issuer.LogoPath = "/logos/andes.png";
  issuer.IsActive = true;
  issuer.BusinessType = "Comercio";
  issuer.DefaultTaxRate = 4;
  return issuer;
}

class IssuerRepositoryTest : public SeededTest {
 protected:
  domain::IssuerRepository& repo() { return uow_->Issuers(); }

  // Returns the completed copy with its ID and time stamps; the caller's own object is not
  // changed.
  domain::Issuer Create(domain::Issuer issuer) {
    const auto made = repo().Create(ctx_, issuer);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return issuer;
  }

  // Reads with default options, so emission points are not loaded. If there is no active issuer,
  // the failure is recorded and a blank issuer returned, which lets the remaining checks run.
  domain::Issuer Active() {
    auto active = repo().GetActive(ctx_, {});
    EXPECT_TRUE(active) << (active ? "" : active.error().Message());
    EXPECT_TRUE(active && active->has_value());
    return active && *active ? **active : domain::Issuer{};
  }

  // The statement the receipt reads use, with its own defaults for NULL columns.
  domain::Issuer ByID(std::int64_t id) {
    // Runs the query directly on the pool, past the repository and the unit of work, and applies
    // the mapper by hand.
    const auto queries = db::New(std::make_shared<db::PoolDBTX>(pool_));
    auto row = queries.GetIssuerByID(ctx_, id);
    EXPECT_TRUE(row) << (row ? "" : row.error().Message());
    return row ? MapDBIssuerToDomain(*row) : domain::Issuer{};
  }

  // Returns the column as text: a NULL comes back as the word NULL and a false as f, which the
  // expectations rely on.
  std::string Column(std::int64_t id, const std::string& column) {
    return Scalar("SELECT " + column + " FROM issuers WHERE id = " + std::to_string(id));
  }
};

TEST_F(IssuerRepositoryTest, AnEmptyDatabaseHasNoActiveIssuer) {
  // Having no active issuer is a normal answer: the call succeeds and the optional is empty.
  const auto active = repo().GetActive(ctx_, {});
  ASSERT_TRUE(active) << active.error().Message();
  EXPECT_FALSE(active->has_value());

  // Written in plain SQL with the flag set to FALSE, so the table is no longer empty but still
  // holds no row that GetActive may return.
  Run("INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code, "
      "emission_point_code, signature_path, is_active, created_at, updated_at) VALUES ('1790000000001', 'X', 'Q', "
      "'Q', '001', '001', '/f.p12', FALSE, now(), now())");
  const auto inactive_only = repo().GetActive(ctx_, {});
  ASSERT_TRUE(inactive_only);
  EXPECT_FALSE(inactive_only->has_value());
}

TEST_F(IssuerRepositoryTest, CreatesAndReadsBackEveryField) {
  auto issuer = NewIssuer("1790012345001");
  issuer.SMTPServer = "smtp.andes.ec";
  issuer.SMTPPort = 587;
  issuer.SMTPUser = "facturas";
  issuer.SMTPSSL = true;
  // Assigning the result back is what brings the new ID and time stamps into issuer.
  issuer = Create(issuer);
  EXPECT_GT(issuer.ID, 0);
  EXPECT_EQ(issuer.CreatedAt, issuer.UpdatedAt);

  const auto read = Active();
  EXPECT_EQ(read.ID, issuer.ID);
  EXPECT_EQ(read.CreatedAt, issuer.CreatedAt);
  EXPECT_EQ(read.RUC, "1790012345001");
  EXPECT_EQ(read.BusinessName, "Comercial Andes S.A.");
  EXPECT_EQ(read.TradeName, "Andes");
  EXPECT_EQ(read.MainAddress, "Av. Amazonas N24-03, Quito");
  EXPECT_EQ(read.EstablishmentCode, "001");
  EXPECT_EQ(read.EmissionPointCode, "002");
  EXPECT_EQ(read.ContributionClass, "Contribuyente especial 123");
  EXPECT_EQ(read.WithholdingAgent, "1");
  EXPECT_EQ(read.RimpeType, "RIMPE");
  EXPECT_EQ(read.Environment, 2);
  EXPECT_TRUE(read.KeepAccounting);
  EXPECT_EQ(read.SignaturePath, "/firmas/andes.p12");
  EXPECT_EQ(read.LogoPath, "/logos/andes.png");
  EXPECT_TRUE(read.IsActive);
  EXPECT_EQ(read.BusinessType, "Comercio");
  EXPECT_EQ(read.DefaultTaxRate, 4);
  EXPECT_EQ(read.SMTPServer, "smtp.andes.ec");
  EXPECT_EQ(read.SMTPPort, 587);
  EXPECT_EQ(read.SMTPUser, "facturas");
  EXPECT_TRUE(read.SMTPSSL);
  EXPECT_TRUE(read.EmissionPoints.empty());
}

TEST_F(IssuerRepositoryTest, EmptyOptionalTextsAreStoredAsNullAndReadAsEmpty) {
  auto issuer = NewIssuer("1790012345001");
  issuer.TradeName.clear();
  issuer.ContributionClass.clear();
  issuer.WithholdingAgent.clear();
  issuer.RimpeType.clear();
  issuer.LogoPath.clear();
  issuer.BusinessType.clear();
  // Unlike the cleared texts, this value is stored as a number, -1, and not as NULL. That keeps it
  // apart from a rate of 0 and from a rate that was never set.
  issuer.DefaultTaxRate = domain::kVatRateNone;
  issuer = Create(issuer);
  // The SMTP columns are in the list although nothing was cleared there: their fields were never
  // set, and an absent value is stored as NULL too.
  for (const char* column : {"trade_name", "contribution_class", "withholding_agent", "rimpe_type", "logo_path",
                             "business_type", "smtp_server", "smtp_port", "smtp_user"}) {
    EXPECT_EQ(Column(issuer.ID, column), "NULL") << column;
  }
  EXPECT_EQ(Column(issuer.ID, "smtp_ssl"), "f");
  EXPECT_EQ(Column(issuer.ID, "default_tax_rate"), "-1");

  const auto read = Active();
  EXPECT_EQ(read.TradeName, "");
  EXPECT_EQ(read.ContributionClass, "");
  EXPECT_EQ(read.WithholdingAgent, "");
  EXPECT_EQ(read.RimpeType, "");
  EXPECT_EQ(read.LogoPath, "");
  EXPECT_EQ(read.DefaultTaxRate, -1);
  // The absent SMTP fields read back as no value, whereas the optional texts above read back as
  // empty strings.
  EXPECT_EQ(read.SMTPServer, std::nullopt);
  EXPECT_EQ(read.SMTPPort, std::nullopt);
  EXPECT_EQ(read.SMTPUser, std::nullopt);
  EXPECT_FALSE(read.SMTPSSL);
}

TEST_F(IssuerRepositoryTest, NullColumnsReadWithTheDefaultsOfEachStatement) {
  const auto id = InsertIssuer("1790012345001");
  // The flag must be TRUE here, because Active is one of the two paths under test and would
  // otherwise not find the row.
  Run("UPDATE issuers SET default_tax_rate = NULL, business_type = NULL, keep_accounting = NULL, "
      "is_active = TRUE, smtp_ssl = NULL WHERE id = " +
      std::to_string(id));
  struct Case {
    const char* path;
    domain::Issuer issuer;
    std::int64_t tax_rate;
    const char* business_type;
  };
  // One row, two answers: a NULL tax rate reads as 4 for the active issuer and as 0 by ID, and a
  // NULL business type as General or as an empty text. Both reads happen while the table is built,
  // before the flag is set to NULL below.
  const Case cases[] = {
      {"active issuer", Active(), 4, "General"},
      {"issuer by id", ByID(id), 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.issuer.ID, id) << c.path;
    EXPECT_EQ(c.issuer.DefaultTaxRate, c.tax_rate) << c.path;
    EXPECT_EQ(c.issuer.BusinessType, c.business_type) << c.path;
    EXPECT_FALSE(c.issuer.KeepAccounting) << c.path;
    EXPECT_FALSE(c.issuer.SMTPSSL) << c.path;
    EXPECT_EQ(c.issuer.TradeName, "") << c.path;
    EXPECT_EQ(c.issuer.LogoPath, "") << c.path;
  }
  // The active flag read as NULL counts as not active.
  Run("UPDATE issuers SET is_active = NULL WHERE id = " + std::to_string(id));
  // Looking up by ID does not depend on the flag, so the row is still found and its NULL can be
  // checked.
  EXPECT_FALSE(ByID(id).IsActive);
}

TEST_F(IssuerRepositoryTest, TheSmtpPasswordIsNeverStoredNorReadBack) {
  auto issuer = NewIssuer("1790012345001");
  issuer.SMTPPassword = "clave-secreta";
  issuer = Create(issuer);
  EXPECT_EQ(Column(issuer.ID, "smtp_password"), "NULL");

  // A password an older version left behind is not read, and the next save clears it.
  Run("UPDATE issuers SET smtp_password = 'antigua' WHERE id = " + std::to_string(issuer.ID));
  // Both read statements are checked, since each has its own handling of the columns.
  EXPECT_EQ(Active().SMTPPassword, std::nullopt);
  EXPECT_EQ(ByID(issuer.ID).SMTPPassword, std::nullopt);
  ASSERT_TRUE(repo().Update(ctx_, issuer));
  EXPECT_EQ(Column(issuer.ID, "smtp_password"), "NULL");
}

TEST_F(IssuerRepositoryTest, UpdateRewritesTheSameRowButNeverItsFlagNorCreationTime) {
  auto issuer = Create(NewIssuer("1790012345001"));
  const auto created = issuer.CreatedAt;
  auto changed = issuer;
  // A new RUC in the same row shows that Update finds the issuer by ID and not by its RUC.
  changed.RUC = "0991234567001";
  changed.BusinessName = "Andes del Sur S.A.";
  changed.TradeName.clear();
  changed.Environment = 1;
  changed.KeepAccounting = false;
  // The cleared flag and the blank creation time are passed in on purpose and must be ignored.
  // Were the flag written, Active below would find no issuer at all.
  changed.IsActive = false;
  changed.CreatedAt = base::Timestamp{};
  // The active read turns a NULL rate into 4, so reading 0 back proves that 0 was stored as a real
  // value.
  changed.DefaultTaxRate = 0;
  ASSERT_TRUE(repo().Update(ctx_, changed));

  const auto read = Active();
  EXPECT_EQ(read.ID, issuer.ID);
  EXPECT_EQ(read.RUC, "0991234567001");
  EXPECT_EQ(read.BusinessName, "Andes del Sur S.A.");
  EXPECT_EQ(read.TradeName, "");
  EXPECT_EQ(read.Environment, 1);
  EXPECT_FALSE(read.KeepAccounting);
  EXPECT_EQ(read.DefaultTaxRate, 0);
  EXPECT_TRUE(read.IsActive);
  EXPECT_EQ(read.CreatedAt, created);
  EXPECT_GT(read.UpdatedAt, created);
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "1");

  domain::Issuer ghost = NewIssuer("1700000000001");
  ghost.ID = 4242;
  // Updating an unknown ID succeeds with a count of 0 and must not insert the issuer; -1 would
  // mean an error.
  EXPECT_EQ(repo().Update(ctx_, ghost).value_or(-1), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "1");
}

TEST_F(IssuerRepositoryTest, ASecondIssuerWithTheSameRucFailsUnchanged) {
  Create(NewIssuer("1790012345001"));
  auto twin = NewIssuer("1790012345001");
  const auto made = repo().Create(ctx_, twin);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().Is(base::ErrorKind::UniqueViolation));
  // The server's text comes first here, with no prefix from the repository.
  EXPECT_TRUE(made.error().Message().starts_with("ERROR: ")) << made.error().Message();
  // A failed Create leaves the caller's object without an ID, so it still counts as not saved.
  EXPECT_EQ(twin.ID, 0);
}

TEST_F(IssuerRepositoryTest, LoadsTheEmissionPointsOnlyWhenAsked) {
  const auto issuer = Create(NewIssuer("1790012345001"));
  for (const char* type : {"04", "01"}) {
    domain::EmissionPoint point;
    point.IssuerID = issuer.ID;
    point.EstablishmentCode = "001";
    point.EmissionPointCode = "002";
    point.ReceiptType = type;
    point.IsActive = true;
    ASSERT_TRUE(uow_->EmissionPoints().Create(ctx_, point));
  }
  // Loading is off unless asked for, because the default options leave this flag unset.
  domain::IssuerOptions with_points;
  with_points.LoadEmissionPoints = true;
  auto read = repo().GetActive(ctx_, with_points);
  ASSERT_TRUE(read && read->has_value());
  // Checked before the loop, which would pass without testing anything on an empty list.
  ASSERT_EQ((*read)->EmissionPoints.size(), 2u);
  for (const auto& point : (*read)->EmissionPoints) {
    EXPECT_EQ(point.IssuerID, issuer.ID);
    EXPECT_TRUE(point.IsActive);
  }
  // The points exist by now, so an empty list shows that they were left out and not that there
  // were none.
  EXPECT_TRUE(Active().EmissionPoints.empty());
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
