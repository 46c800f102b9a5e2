/*
 * Runs the emission point repository against a real database to pin down how receipt numbers are
 * counted. Rows are made with NewPoint and Create and numbers are taken with Draw; Read then goes
 * back through the repository, while Stored asks the table itself in SQL. The stored current
 * sequence is the last number given out, so a draw raises it by one and returns the new value.
 * Create may derive that counter from the initial sequence, whereas Update stores the numbers it
 * is given and leaves alone the fields the user did not change.
 */
#include "infrastructure/persistence/emission_point_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "seeded_rows.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::SeededTest;

// Adds one issuer and short helpers to the seeded database; the points built here belong to that
// issuer.
class EmissionPointRepositoryTest : public SeededTest {
 protected:
  // Works outside any transaction of the caller. Code inside RunInTransaction must take the
  // repository from its tx argument instead, or its writes would not roll back with the rest.
  domain::EmissionPointRepository& repo() { return uow_->EmissionPoints(); }

  // Establishment is fixed to 001, so within a test two points clash only when both code and type
  // are equal.
  domain::EmissionPoint NewPoint(const std::string& code, const std::string& type, std::int64_t current = 0,
                                 std::int64_t initial = 0) {
    domain::EmissionPoint point;
    point.IssuerID = issuer_id_;
    point.EstablishmentCode = "001";
    point.EmissionPointCode = code;
    point.ReceiptType = type;
    point.CurrentSequence = current;
    point.InitialSequence = initial;
    point.IsActive = true;
    return point;
  }

  // The parameter is a copy that the repository completes with ID, time stamps and the adjusted
  // counter. Callers must use the returned point, since the one they passed in still has no ID.
  domain::EmissionPoint Create(domain::EmissionPoint point) {
    const auto made = repo().Create(ctx_, point);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return point;
  }

  // Looks the point up by its key, not its ID. If it is missing, the failure is recorded and a
  // blank point returned, so the test goes on without dereferencing an empty optional.
  domain::EmissionPoint Read(const domain::EmissionPoint& point) {
    auto read =
        repo().GetByPoint(ctx_, point.IssuerID, point.EstablishmentCode, point.EmissionPointCode, point.ReceiptType);
    EXPECT_TRUE(read && read->has_value()) << (read ? "no point" : read.error().Message());
    return read && *read ? **read : domain::EmissionPoint{};
  }

  // Draws the next number as an emission does: one transaction of look-up, increment, re-read.
  base::Result<std::int64_t> Draw(const domain::EmissionPoint& key) {
    // A failure returned from the lambda rolls the transaction back, so a draw that breaks off
    // halfway uses up no number.
    return uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Result<std::int64_t> {
      auto& points = tx.EmissionPoints();
      auto point = points.GetByPoint(ctx_, key.IssuerID, key.EstablishmentCode, key.EmissionPointCode, key.ReceiptType);
      if (!point) return std::unexpected(point.error());
      // A missing point is a successful look-up with an empty optional, so it needs a check of its
      // own after the error check.
      if (!point->has_value()) return base::Fail("no point");
      if (auto moved = points.IncrementSequence(ctx_, (*point)->ID); !moved) return std::unexpected(moved.error());
      // The first read may be out of date by the time the increment runs, because another draw can
      // commit in between. Reading again in the same transaction gives the value this increment
      // produced.
      auto again = points.GetByPoint(ctx_, key.IssuerID, key.EstablishmentCode, key.EmissionPointCode, key.ReceiptType);
      if (!again) return std::unexpected(again.error());
      return (*again)->CurrentSequence;
    });
  }

  // The column name is pasted into the SQL, so it has to be a literal from the test. The result is
  // text, hence the std::to_string in the comparisons.
  std::string Stored(const domain::EmissionPoint& point, const std::string& column) {
    return Scalar("SELECT " + column + " FROM emission_points WHERE id = " + std::to_string(point.ID));
  }

  // Initialised after the SeededTest base is constructed and before the test body, so the issuer
  // row exists when the first point refers to it.
  std::int64_t issuer_id_ = InsertIssuer("1790012345001");
};

TEST_F(EmissionPointRepositoryTest, CreateStartsTheSeriesAtTheInitialSequence) {
  struct Case {
    const char* what;
    std::int64_t current;
    std::int64_t initial;
    std::int64_t stored_current;
    std::int64_t first_drawn;
  };
  // Create lowers the start by one only when the current sequence is 0 and an initial one is
  // given: 0 and 100 are stored as 99, so the first draw gives 100. With 5 and 100 the 5 stays and
  // the next number is 6. Initial 0 is not lowered to -1.
  const Case cases[] = {
      {"initial 100 on a new series", 0, 100, 99, 100},
      {"no initial sequence", 0, 0, 0, 1},
      {"a current sequence is kept", 5, 100, 5, 6},
      {"initial 1", 0, 1, 0, 1},
  };
  int code = 0;
  for (const auto& c : cases) {
    // A fresh code per case, 001 to 004, keeps the cases from colliding on the unique key.
    auto point = NewPoint("00" + std::to_string(++code), "01", c.current, c.initial);
    ASSERT_TRUE(repo().Create(ctx_, point)) << c.what;
    // The adjusted counter must also reach the caller's object, not just the row.
    EXPECT_EQ(point.CurrentSequence, c.stored_current) << c.what;
    EXPECT_EQ(Stored(point, "current_sequence"), std::to_string(c.stored_current)) << c.what;
    EXPECT_EQ(Stored(point, "initial_sequence"), std::to_string(c.initial)) << c.what;
    EXPECT_GT(point.ID, 0) << c.what;
    EXPECT_EQ(point.CreatedAt, point.UpdatedAt) << c.what;
    auto drawn = Draw(point);
    ASSERT_TRUE(drawn) << c.what << ": " << drawn.error().Message();
    EXPECT_EQ(*drawn, c.first_drawn) << c.what;
  }
}

TEST_F(EmissionPointRepositoryTest, ReadsByPointAndListsByTypeThenCode) {
  // Inserted in an order that matches neither the expected one nor its reverse, so the list below
  // can only come out right if it is sorted by type first and code second.
  Create(NewPoint("002", "04"));
  Create(NewPoint("002", "01"));
  Create(NewPoint("001", "04"));
  const auto first = Create(NewPoint("001", "01", 7, 3));

  const auto read = Read(first);
  EXPECT_EQ(read.ID, first.ID);
  EXPECT_EQ(read.IssuerID, issuer_id_);
  EXPECT_EQ(read.CurrentSequence, 7);
  EXPECT_EQ(read.InitialSequence, 3);
  EXPECT_TRUE(read.IsActive);
  EXPECT_EQ(read.CreatedAt, first.CreatedAt);

  struct Miss {
    const char* what;
    std::int64_t issuer;
    const char* establishment;
    const char* point;
    const char* type;
  };
  // Each row departs from the stored key 001, 001, 01 of this issuer in a single part, so a
  // look-up that ignored that part would wrongly find a point.
  const Miss misses[] = {{"another type", issuer_id_, "001", "001", "07"},
                         {"another establishment", issuer_id_, "002", "001", "01"},
                         {"another issuer", issuer_id_ + 1, "001", "001", "01"}};
  for (const auto& m : misses) {
    const auto none = repo().GetByPoint(ctx_, m.issuer, m.establishment, m.point, m.type);
    ASSERT_TRUE(none) << m.what;
    EXPECT_FALSE(none->has_value()) << m.what;
  }

  auto all = repo().GetAllByIssuer(ctx_, issuer_id_);
  ASSERT_TRUE(all) << all.error().Message();
  std::vector<std::string> order;
  for (const auto& point : *all) order.push_back(point.ReceiptType + "/" + point.EmissionPointCode);
  EXPECT_EQ(order, (std::vector<std::string>{"01/001", "01/002", "04/001", "04/002"}));

  // An issuer without points gives an empty list, not an error.
  auto none = repo().GetAllByIssuer(ctx_, issuer_id_ + 1);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());

  // A NULL initial sequence and active flag read as 0 and false.
  Run("UPDATE emission_points SET initial_sequence = NULL, is_active = NULL WHERE id = " + std::to_string(first.ID));
  EXPECT_EQ(Read(first).InitialSequence, 0);
  EXPECT_FALSE(Read(first).IsActive);
}

TEST_F(EmissionPointRepositoryTest, ASecondPointWithTheSameKeyIsRefused) {
  Create(NewPoint("001", "01"));
  auto twin = NewPoint("001", "01");
  const auto made = repo().Create(ctx_, twin);
  ASSERT_FALSE(made);
  // The repository puts its own text before the server's, and the error kind must survive that
  // wrapping because callers tell a duplicate by kind.
  EXPECT_TRUE(made.error().Message().starts_with("failed to create emission point: ERROR: ")) << made.error().Message();
  EXPECT_TRUE(made.error().Is(base::ErrorKind::UniqueViolation));
}

TEST_F(EmissionPointRepositoryTest, ConcurrentDrawsAreDistinctAndConsecutive) {
  const auto point = Create(NewPoint("001", "01"));
  constexpr int kThreads = 8;
  constexpr int kDraws = 50;
  // Both vectors get their full size before the threads start, and each thread writes only to its
  // own slot, so no lock is needed.
  std::vector<std::vector<std::int64_t>> drawn(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) {
        auto number = Draw(point);
        if (!number) {
          // The message is kept and checked after the join, where it can be reported with its
          // thread number.
          failures[t] = number.error().Message();
          return;
        }
        drawn[t].push_back(*number);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::vector<std::int64_t> all;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
    // Each thread's own numbers only grow.
    EXPECT_TRUE(std::is_sorted(drawn[t].begin(), drawn[t].end())) << "thread " << t;
    all.insert(all.end(), drawn[t].begin(), drawn[t].end());
  }
  std::sort(all.begin(), all.end());
  // 8 threads with 50 draws make 400 numbers. The series starts at 0, so the sorted list must
  // equal 1 to 400 exactly: a repeated number or a gap would both break the comparison.
  std::vector<std::int64_t> want(kThreads * kDraws);
  std::iota(want.begin(), want.end(), 1);
  EXPECT_EQ(all, want);
  EXPECT_EQ(Stored(point, "current_sequence"), std::to_string(kThreads * kDraws));
}

TEST_F(EmissionPointRepositoryTest, ARolledBackDrawGivesItsNumberBack) {
  const auto point = Create(NewPoint("001", "01", 41));
  // The increment takes the counter from 41 to 42, then the returned failure undoes it. The caller
  // gets that same failure back, and the next draw gives 42 again.
  const auto failed = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    if (auto moved = tx.EmissionPoints().IncrementSequence(ctx_, point.ID); !moved) return moved;
    return base::Fail("firma rechazada");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Message(), "firma rechazada");
  auto drawn = Draw(point);
  ASSERT_TRUE(drawn) << drawn.error().Message();
  EXPECT_EQ(*drawn, 42);
}

TEST_F(EmissionPointRepositoryTest, IncrementMovesOnlyExistingPointsWithNumbersLeft) {
  // An unknown ID counts as success with nothing moved, so a caller that must know whether the
  // point exists has to look it up first, as Draw does.
  EXPECT_TRUE(repo().IncrementSequence(ctx_, 4242));

  // Starts at 999999998, so one increment reaches the highest number and is still allowed; the one
  // after it must fail and leave the counter where it is.
  const auto almost = Create(NewPoint("001", "01", domain::kMaxSequence - 1));
  ASSERT_TRUE(repo().IncrementSequence(ctx_, almost.ID));
  EXPECT_EQ(Stored(almost, "current_sequence"), "999999999");

  const auto refused = repo().IncrementSequence(ctx_, almost.ID);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message(), "emission point has no sequence left after 999999999");
  EXPECT_TRUE(refused.error().Is(base::ErrorKind::InvalidInput));
  EXPECT_EQ(Stored(almost, "current_sequence"), "999999999");
}

TEST_F(EmissionPointRepositoryTest, SequencesOutsideTheirRangeAreRefused) {
  struct Case {
    const char* what;
    std::int64_t current;
    std::int64_t initial;
    const char* error;  // empty when accepted
  };
  // Both limits are inclusive. When a number is refused, the message names the field and the
  // value, and the same text is expected from Create and Update after their own prefix.
  const Case cases[] = {
      {"both at their lowest", 0, 0, ""},
      {"current at its highest", domain::kMaxSequence, 0, ""},
      {"initial at its highest", 0, domain::kMaxSequence, ""},
      {"negative current", -1, 0, "current sequence -1 is outside 0 to 999999999"},
      {"current of ten digits", domain::kMaxSequence + 1, 0, "current sequence 1000000000 is outside 0 to 999999999"},
      {"negative initial", 0, -5, "initial sequence -5 is outside 0 to 999999999"},
      {"initial beyond 32 bits", 0, 5000000000, "initial sequence 5000000000 is outside 0 to 999999999"},
  };
  int code = 0;
  for (const auto& c : cases) {
    const std::string point_code = std::to_string(100 + ++code);
    auto created = NewPoint(point_code, "01", c.current, c.initial);
    const auto made = repo().Create(ctx_, created);
    // Type 04 lets this row share the code with the type 01 row above. It starts at 10 and 10,
    // which no case uses, so Update sees both numbers as changed.
    const auto base = Create(NewPoint(point_code, "04", 10, 10));
    auto corrected = base;
    corrected.CurrentSequence = c.current;
    corrected.InitialSequence = c.initial;
    const auto updated = repo().Update(ctx_, corrected, base);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(made) << c.what << ": " << made.error().Message();
      EXPECT_TRUE(updated) << c.what << ": " << updated.error().Message();
      // With current 0 and the highest initial sequence the counter must read 0 here, since Update
      // does not apply the lowering by one that Create does.
      EXPECT_EQ(Read(base).CurrentSequence, c.current) << c.what;
      continue;
    }
    ASSERT_FALSE(made) << c.what;
    EXPECT_EQ(made.error().Message(), std::string("failed to create emission point: ") + c.error) << c.what;
    EXPECT_TRUE(made.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    // The refused Create must not leave a row behind.
    EXPECT_EQ(Scalar("SELECT count(*) FROM emission_points WHERE emission_point_code = '" + point_code +
                     "' AND receipt_type = '01'"),
              "0")
        << c.what;
    ASSERT_FALSE(updated) << c.what;
    EXPECT_EQ(updated.error().Message(), std::string("failed to update emission point: ") + c.error) << c.what;
    // A refused Update writes neither number, even when only one of them was out of range.
    EXPECT_EQ(Read(base).CurrentSequence, 10) << c.what;
    EXPECT_EQ(Read(base).InitialSequence, 10) << c.what;
  }
}

TEST_F(EmissionPointRepositoryTest, UpdateStoresTheNumbersExactlyWithoutAdjusting) {
  const auto before = Create(NewPoint("001", "01", 5, 7));
  auto corrected = before;
  // On Create, 0 with 100 would be stored as 99. An update keeps the 0, so the next draw would
  // give 1.
  corrected.CurrentSequence = 0;
  corrected.InitialSequence = 100;
  ASSERT_TRUE(repo().Update(ctx_, corrected, before));
  const auto read = Read(before);
  EXPECT_EQ(read.CurrentSequence, 0);
  EXPECT_EQ(read.InitialSequence, 100);
  EXPECT_GT(read.UpdatedAt, before.UpdatedAt);
  EXPECT_EQ(read.CreatedAt, before.CreatedAt);
}

TEST_F(EmissionPointRepositoryTest, ACorrectionWritesOnlyWhatTheUserChanged) {
  struct Case {
    const char* what;
    std::int64_t current;  // as the user left them in the copy read at 1500 / 1000
    std::int64_t initial;
    bool active;
    std::int64_t want_current;  // a draw moved the stored counter to 1501 meanwhile
    std::int64_t want_initial;
    bool want_active;
  };
  // Update compares the corrected copy with the one the user saw and writes the fields that
  // differ. Changing only the initial sequence leaves 1500 equal to 1500, so the drawn 1501
  // survives; entering 900 differs from 1500 and replaces 1501.
  const Case cases[] = {
      {"only the initial sequence", 1500, 1200, true, 1501, 1200, true},
      {"the current sequence too", 2000, 1000, true, 2000, 1000, true},
      {"lowered on purpose", 900, 1000, true, 900, 1000, true},
      {"only the active flag", 1500, 1000, false, 1501, 1000, false},
      {"nothing at all", 1500, 1000, true, 1501, 1000, true},
  };
  int code = 0;
  for (const auto& c : cases) {
    const auto seen = Create(NewPoint("00" + std::to_string(++code), "01", 1500, 1000));
    // Moves the row to 1501 while the copy in seen still says 1500.
    ASSERT_TRUE(Draw(seen)) << c.what;
    // Taken after the draw, so that the time stamp check below measures the update alone.
    const auto drawn_at = Read(seen).UpdatedAt;
    auto corrected = seen;
    corrected.CurrentSequence = c.current;
    corrected.InitialSequence = c.initial;
    corrected.IsActive = c.active;
    // The result is the number of points found, which is 1 even when nothing had to be written.
    // The -1 stands for an error and keeps it apart from a count of 0.
    ASSERT_EQ(repo().Update(ctx_, corrected, seen).value_or(-1), 1) << c.what;
    const auto read = Read(seen);
    EXPECT_EQ(read.CurrentSequence, c.want_current) << c.what;
    EXPECT_EQ(read.InitialSequence, c.want_initial) << c.what;
    EXPECT_EQ(read.IsActive, c.want_active) << c.what;
    // A correction that changes nothing writes nothing, not even the time stamp.
    const bool changed = c.current != 1500 || c.initial != 1000 || !c.active;
    EXPECT_EQ(read.UpdatedAt != drawn_at, changed) << c.what;
  }

  // An ID with no row gives a count of 0 and no error, whether or not the two copies differ.
  auto ghost = NewPoint("999", "01", 3);
  ghost.ID = 4242;
  auto ghost_corrected = ghost;
  ghost_corrected.CurrentSequence = 4;
  EXPECT_EQ(repo().Update(ctx_, ghost_corrected, ghost).value_or(-1), 0);
  EXPECT_EQ(repo().Update(ctx_, ghost, ghost).value_or(-1), 0);  // nothing to write, still no such point
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
