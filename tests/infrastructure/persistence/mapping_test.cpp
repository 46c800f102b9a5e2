/*
 * Checks how domain values turn into nullable database parameters and back, first on the mapping
 * functions alone and then through a real PostgreSQL table. The common rule is that an empty or
 * zero value is written as NULL and a NULL is read as that empty value again, while an amount that
 * is not a finite number is an error. The later tests cover the layer beneath: parameters that
 * cannot be sent, rows that cannot be read, and dates and instants under distant time zones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/persistence/db/pool_dbtx.h"
#include "infrastructure/persistence/mappers.h"
#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::OpenPool;
using sorlen::testing::PersistenceTest;

// The result is dereferenced unchecked, so the three numbers must form a real calendar date.
base::Date Day(int y, unsigned m, unsigned d) { return *base::Date::FromYmd(y, m, d); }

// The two directions are not exact inverses: an empty text and an absent one both become NULL, so
// reading back cannot tell which it was.
TEST(Mappers, NullRulesOfEachFieldKind) {
  EXPECT_EQ(MapStringToText(""), std::nullopt);
  EXPECT_EQ(MapStringToText("001"), "001");
  EXPECT_EQ(MapTextToString(std::nullopt), "");
  EXPECT_EQ(MapStringPointerToText(std::string()), std::nullopt);
  EXPECT_EQ(MapStringPointerToText(std::nullopt), std::nullopt);
  EXPECT_EQ(MapStringPointerToText(std::string("x")), "x");

  EXPECT_EQ(MapPositiveIntToInt4(0), std::nullopt);
  // Negative numbers become NULL just as 0 does, so this mapping suits IDs but not quantities that
  // may fall below zero.
  EXPECT_EQ(MapPositiveIntToInt4(-3), std::nullopt);
  EXPECT_EQ(MapPositiveIntToInt4(5), 5);
  EXPECT_EQ(MapInt4ToInt(std::nullopt), 0);

  EXPECT_EQ(MapTimeToDate(base::Date()), std::nullopt);
  EXPECT_EQ(MapTimeToDate(Day(2025, 1, 31)), Day(2025, 1, 31));
  EXPECT_EQ(MapTimeToDatePointer(base::Date()), std::nullopt);
  EXPECT_EQ(MapTimeToDatePointer(std::nullopt), std::nullopt);
  EXPECT_TRUE(MapDateToTime(std::nullopt).IsZero());

  // A default time stamp means not set, so that one instant cannot be stored as a value of its
  // own.
  EXPECT_EQ(MapTimeToTimestamptz(base::Timestamp{}), std::nullopt);
  EXPECT_EQ(MapTimestamptzToTime(std::nullopt), base::Timestamp{});

  EXPECT_EQ(MapNumericToFloat(std::nullopt), 0.0);
  EXPECT_EQ(MapNumericToDecimal(std::nullopt), base::Decimal());
}

TEST(Mappers, AmountsWithoutDecimalValueAreRefused) {
  // These values must fail and not become NULL or 0, which would store a wrong amount without
  // notice.
  for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    const auto mapped = MapFloatToNumeric(value);
    ASSERT_FALSE(mapped) << value;
    EXPECT_EQ(mapped.error().Kind(), base::ErrorKind::InvalidInput);
  }
}

// A table with one column of each kind, written and read through the query layer.
class MappingTest : public PersistenceTest {
 protected:
  // The two numeric columns round the same value to 2 and to 6 places. The creator column refers
  // to users, so an ID of 0 would break the foreign key unless it is written as NULL.
  void SetUp() override {
    Run("CREATE TABLE probe (id SERIAL PRIMARY KEY, money NUMERIC(15,2), qty NUMERIC(15,6), day DATE, "
        "at TIMESTAMPTZ, creator INTEGER REFERENCES users(id), note VARCHAR(50))");
  }

  db::PoolDBTX dbtx_{pool_};
};

TEST_F(MappingTest, DoublesAreStoredThroughTheirShortestText) {
  struct Case {
    double value;
    const char* money;
    const char* qty;
    double back;
  };
  // The double nearest to 1.005 lies slightly below it, so rounding its exact value to cents would
  // give 1.00. Sent as the text 1.005, it is a true half for NUMERIC, which rounds halves away
  // from zero: 1.01, and -1.01 for the negative.
  const Case cases[] = {
      {1.005, "1.01", "1.005000", 1.01},
      {10.005, "10.01", "10.005000", 10.01},
      {19.999, "20.00", "19.999000", 20},
      {0.1, "0.10", "0.100000", 0.1},
      {2.675, "2.68", "2.675000", 2.68},
      {-1.005, "-1.01", "-1.005000", -1.01},
      {0.1234565, "0.12", "0.123457", 0.12},
      {1e-7, "0.00", "0.000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    // Leaves just the row of the current case, so the reads below need no WHERE.
    Run("TRUNCATE probe");
    ASSERT_TRUE(dbtx_.Exec(ctx_, "INSERT INTO probe (money, qty) VALUES ($1, $2)",
                           {MapFloatToNumeric(c.value), MapFloatToNumeric(c.value)}));
    EXPECT_EQ(Scalar("SELECT money::text FROM probe"), c.money);
    EXPECT_EQ(Scalar("SELECT qty::text FROM probe"), c.qty);
    auto row = dbtx_.QueryRow(ctx_, "SELECT money FROM probe", {});
    ASSERT_TRUE(row);
    EXPECT_EQ(MapNumericToFloat(row->NullNumeric(0)), c.back);
  }
}

TEST_F(MappingTest, AnAmountWithoutDecimalValueFailsBeforeReachingTheServer) {
  // The failed mapping is handed over as the parameter itself, so the caller needs no check of its
  // own: Exec reports the error with the parameter's position.
  const auto inserted = dbtx_.Exec(ctx_, "INSERT INTO probe (money) VALUES ($1)", {MapFloatToNumeric(std::nan(""))});
  ASSERT_FALSE(inserted);
  EXPECT_EQ(inserted.error().Message(), "parameter $1: amount is not a finite number");
  EXPECT_EQ(Scalar("SELECT count(*) FROM probe"), "0");
}

TEST_F(MappingTest, EmptyAndZeroValuesAreStoredAsNullAndReadBackAsEmpty) {
  ASSERT_TRUE(dbtx_.Exec(ctx_, "INSERT INTO probe (day, at, creator, note) VALUES ($1, $2, $3, $4)",
                         {MapTimeToDate(base::Date()), MapTimeToTimestamptz(base::Timestamp{}),
                          MapPositiveIntToInt4(0), MapStringToText("")}));
  EXPECT_EQ(Scalar("SELECT concat_ws(',', day IS NULL, at IS NULL, creator IS NULL, note IS NULL) FROM probe"),
            "t,t,t,t");

  // The insert left money out, so that column is NULL as well and is covered by this read.
  auto row = dbtx_.QueryRow(ctx_, "SELECT money, day, at, creator, note FROM probe", {});
  ASSERT_TRUE(row);
  EXPECT_EQ(MapNumericToFloat(row->NullNumeric(0)), 0.0);
  EXPECT_TRUE(MapDateToTime(row->NullDate(1)).IsZero());
  EXPECT_EQ(MapTimestamptzToTime(row->NullTimestamptz(2)), base::Timestamp{});
  EXPECT_EQ(MapInt4ToInt(row->NullInt4(3)), 0);
  EXPECT_EQ(MapTextToString(row->NullText(4)), "");
}

TEST_F(MappingTest, APresentCreatorIsStoredAsItsId) {
  // The foreign key demands an existing user, so one is inserted first and its generated ID used.
  const std::string id = Scalar(
      "INSERT INTO users (username, password_hash, role) VALUES ('ana', 'x', 'Admin') RETURNING id");
  ASSERT_TRUE(dbtx_.Exec(ctx_, "INSERT INTO probe (creator) VALUES ($1)", {MapPositiveIntToInt4(std::stoll(id))}));
  EXPECT_EQ(Scalar("SELECT creator FROM probe"), id);
}

TEST_F(MappingTest, AnIdBeyondTheColumnFailsInsteadOfWrapping) {
  // This is 2 to the power of 32, plus 1. Cut down to the 32 bits of the column it would become 1
  // and could match a row that was not asked for.
  const auto found = dbtx_.Query(ctx_, "SELECT id FROM probe WHERE id = $1", {std::int64_t{4294967297}});
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().Message().find("out of range"), std::string::npos) << found.error().Message();
}

TEST_F(MappingTest, TextIsBoundNeverSpliced) {
  const std::string hostile = "x'); DROP TABLE probe; --";
  // Sent as a parameter, the quote and the DROP are plain characters: the table survives and the
  // text reads back unchanged.
  ASSERT_TRUE(dbtx_.Exec(ctx_, "INSERT INTO probe (note) VALUES ($1)", {hostile}));
  EXPECT_EQ(Scalar("SELECT note FROM probe"), hostile);

  // The explicit length of 3 keeps the zero byte and the b; without it the string would end after
  // the a. PostgreSQL text cannot hold a zero byte, so the value is refused.
  const auto nul = dbtx_.Exec(ctx_, "INSERT INTO probe (note) VALUES ($1)", {std::string("a\0b", 3)});
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().Kind(), base::ErrorKind::InvalidInput);
  EXPECT_EQ(Scalar("SELECT count(*) FROM probe"), "1");
}

TEST_F(MappingTest, AOneRowReadWithoutRowsIsNoRows) {
  // QueryRow treats a missing row as an error, which callers recognise with IsNoRows, unlike a
  // list query, where no rows is a normal result.
  const auto row = dbtx_.QueryRow(ctx_, "SELECT id FROM probe WHERE id = $1", {std::int64_t{1}});
  ASSERT_FALSE(row);
  EXPECT_TRUE(base::IsNoRows(row.error()));
}

// A family of its own, written the way every statement family is.
class ProbeQueries final : public db::QueryFamily {
 public:
  // Only a reference is kept, so the connection object must outlive the queries.
  explicit ProbeQueries(db::DBTX& db) : db_(db) {}
  // The callback just returns the integer; One turns a column that cannot be read, or a missing
  // row, into an error result.
  base::Result<std::int32_t> OneInt(const base::Context& ctx, std::string_view sql) const {
    return One(ctx, sql, {}, [](const db::Row& row) { return row.Int4(0); });
  }
  // The callback runs once per row, in the server's order, and one unreadable row fails the whole
  // list.
  base::Result<std::vector<std::int32_t>> ManyInts(const base::Context& ctx, std::string_view sql) const {
    return Many(ctx, sql, {}, [](const db::Row& row) { return row.Int4(0); });
  }

 protected:
  // This is how the inherited One and Many reach the connection to run on.
  db::DBTX& Db() const override { return db_; }

 private:
  db::DBTX& db_;
};

TEST_F(MappingTest, ScanningFailuresAreErrorsNotExceptions) {
  const ProbeQueries probe(dbtx_);
  struct Case {
    const char* sql;
    const char* want;
  };
  // The number 5000000000 is a valid bigint but exceeds 2147483647, the largest 32-bit integer, so
  // it is reported as unreadable and not cut short.
  const Case cases[] = {
      {"SELECT NULL::int", "cannot scan row: column 0: unexpected NULL for integer"},
      {"SELECT 'abc'::text", "cannot scan row: column 0: cannot read \"abc\" as integer"},
      {"SELECT 5000000000::bigint", "cannot scan row: column 0: cannot read \"5000000000\" as integer"},
      {"SELECT 1 WHERE false", "no rows in result set"},
  };
  for (const auto& c : cases) {
    const auto value = probe.OneInt(ctx_, c.sql);
    ASSERT_FALSE(value) << c.sql;
    EXPECT_EQ(value.error().Message(), c.want) << c.sql;
  }

  const auto listed = probe.ManyInts(ctx_, "SELECT n FROM generate_series(3, 1, -1) AS n");
  ASSERT_TRUE(listed) << listed.error().Message();
  EXPECT_EQ(*listed, (std::vector<std::int32_t>{3, 2, 1}));
  const auto none = probe.ManyInts(ctx_, "SELECT 1 WHERE false");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // The first row is fine and the second is NULL. The result is an error and not a list holding
  // just the 1.
  const auto broken = probe.ManyInts(ctx_, "SELECT n FROM (VALUES (1), (NULL), (3)) AS v(n)");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().Message(), "cannot scan row: column 0: unexpected NULL for integer");
}

// The connection's TimeZone must never move a business day nor an instant.
class TimeZoneTest : public PersistenceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TimeZoneTest, DatesAndInstantsReadBackUnchanged) {
  Run("CREATE TABLE probe (id SERIAL PRIMARY KEY, day DATE, at TIMESTAMPTZ)");
  // Changes a copy of the configuration and opens a separate pool with it, so the zone under test
  // applies to dbtx and not to Run and Scalar.
  auto config = db_.Config();
  config.Database.TimeZone = GetParam();
  db::PoolDBTX dbtx(OpenPool(config));
  auto zone = dbtx.QueryRow(ctx_, "SELECT current_setting('TimeZone')", {});
  ASSERT_TRUE(zone);
  // Makes sure the setting took effect; without it the rest could pass without testing the zone.
  ASSERT_EQ(zone->Text(0), GetParam());

  // Chosen at edges where a shift by one day would show clearly: the turn of a year, a leap day,
  // and dates close to both ends of the four-digit years.
  const base::Date days[] = {Day(2025, 1, 1), Day(2024, 12, 31), Day(2024, 2, 29), Day(1, 1, 2), Day(9999, 12, 31)};
  // At 23:00 UTC on 1 January it is already 13:00 on 2 January in Kiritimati, so a mix-up of local
  // and UTC time changes the day too. The 654321 microseconds use the full precision of
  // TIMESTAMPTZ.
  const base::Timestamp instant = base::Timestamp(std::chrono::sys_days(Day(2025, 1, 1).Days())) +
                                  std::chrono::hours(23) + std::chrono::microseconds(654321);
  for (const auto& day : days) {
    SCOPED_TRACE(day.ToIso());
    Run("TRUNCATE probe");
    ASSERT_TRUE(dbtx.Exec(ctx_, "INSERT INTO probe (day, at) VALUES ($1, $2)",
                          {MapTimeToDate(day), MapTimeToTimestamptz(instant)}));
    EXPECT_EQ(Scalar("SELECT day::text FROM probe"), day.ToIso());
    // Converting to UTC inside the query makes the text independent of the time zone of the
    // session that runs it.
    EXPECT_EQ(Scalar("SELECT to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US') FROM probe"),
              "2025-01-01 23:00:00.654321");
    auto row = dbtx.QueryRow(ctx_, "SELECT day, at FROM probe", {});
    ASSERT_TRUE(row);
    EXPECT_EQ(MapDateToTime(row->NullDate(0)), day);
    EXPECT_EQ(MapTimestamptzToTime(row->NullTimestamptz(1)), instant);
  }
}

// Kiritimati is 14 hours ahead of UTC, Pago Pago 11 hours behind and Guayaquil 5 behind, so errors
// in either direction would show.
INSTANTIATE_TEST_SUITE_P(FarZones, TimeZoneTest,
                         ::testing::Values("Pacific/Kiritimati", "Pacific/Pago_Pago", "America/Guayaquil"));

}  // namespace
}  // namespace sorlen::infrastructure::persistence
