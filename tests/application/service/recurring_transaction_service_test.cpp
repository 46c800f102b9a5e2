#include "application/service/recurring_transaction_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "db_service_fixture.h"

namespace sorlen::application::service {
namespace {

base::Date D(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

std::string Text(const base::Status& status) { return status ? "ok" : status.error().Message(); }

TEST(CalculateNextDateTest, WeeksAndRollingCalendarMonths) {
  struct Case {
    base::Date from;
    const char* interval;
    base::Date want;
  };
  const Case cases[] = {
      {D(2025, 12, 29), "WEEKLY", D(2026, 1, 5)},
      {D(2025, 1, 31), "MONTHLY", D(2025, 3, 3)},
      {D(2025, 3, 3), "MONTHLY", D(2025, 4, 3)},  // counts from the rolled-over day
      {D(2024, 1, 31), "MONTHLY", D(2024, 3, 2)},
      {D(2025, 3, 31), "MONTHLY", D(2025, 5, 1)},
      {D(2025, 12, 31), "MONTHLY", D(2026, 1, 31)},
      {D(2025, 1, 15), "", D(2025, 2, 15)},        // anything but "WEEKLY" is monthly
      {D(2025, 1, 15), "weekly", D(2025, 2, 15)},  // exact text
      {D(2025, 1, 15), "Mensual", D(2025, 2, 15)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalculateNextDate(c.from, c.interval), c.want) << c.from.ToIso() << " " << c.interval;
  }
}

class RecurringTransactionServiceTest : public sorlen::testing::ServiceTest {
 protected:
  std::unique_ptr<RecurringTransactionService> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return std::make_unique<RecurringTransactionService>(std::move(uow), loggers_.info, loggers_.error,
                                                         [this] { return today_; });
  }

  domain::RecurringTransaction NewRule(const std::string& description, const std::string& interval,
                                       base::Date start, double amount = 45.5) {
    domain::RecurringTransaction rule;
    rule.Description = description;
    rule.Amount = amount;
    rule.AccountID = account_;
    rule.CategoryID = category_;
    rule.Interval = interval;
    rule.StartDate = start;
    return rule;
  }

  domain::RecurringTransaction Create(domain::RecurringTransaction rule) {
    const auto created = service_->Create(ctx_, rule);
    EXPECT_TRUE(created) << Text(created);
    return rule;
  }

  int Process() {
    auto count = service_->ProcessPendingRecurrences(ctx_, acting_);
    EXPECT_TRUE(count) << count.error().Message();
    return count.value_or(-1);
  }

  // The dates of the transactions generated from a rule with this description, oldest first.
  std::string Dates(const std::string& description) {
    return Scalar("SELECT string_agg(transaction_date::text, ',' ORDER BY transaction_date, id) FROM transactions "
                  "WHERE description = '" + description + " (Recurrente)'");
  }
  std::string NextRun(std::int64_t rule_id) {
    return Scalar("SELECT next_run_date::text FROM recurring_transactions WHERE id = " + std::to_string(rule_id));
  }
  std::size_t Occurrences(const std::string& text) {
    const auto log = LogText();
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  domain::User ActingUser() {
    domain::User user;
    user.ID = Id("INSERT INTO users (username, password_hash, first_name, last_name, role, created_at, updated_at) "
                 "VALUES ('caja1', 'x', 'Carla', 'Caja', 'Cajero', now(), now()) RETURNING id");
    user.Username = "caja1";
    user.Role = "Cajero";  // the run at login is for every role
    return user;
  }

  base::Date today_ = D(2025, 6, 20);
  std::int64_t account_ = InsertAccount("Banco");
  std::int64_t category_ = InsertCategory("Servicios", "Egreso");
  domain::User acting_ = ActingUser();
  std::unique_ptr<RecurringTransactionService> service_ = ServiceOver(root_);
};

TEST_F(RecurringTransactionServiceTest, CreateStoresAnActiveRuleDueOnItsStartDate) {
  auto paused = NewRule("Arriendo", "MONTHLY", D(2025, 7, 1));
  paused.IsActive = false;  // a new rule is active whatever is passed
  ASSERT_TRUE(service_->Create(ctx_, paused));
  auto later = NewRule("Internet", "WEEKLY", D(2025, 7, 1));
  later.NextRunDate = D(2025, 7, 15);
  ASSERT_TRUE(service_->Create(ctx_, later));

  EXPECT_GT(paused.ID, 0);
  EXPECT_NE(paused.CreatedAt, base::Timestamp{});
  EXPECT_TRUE(paused.IsActive);
  EXPECT_EQ(paused.NextRunDate, D(2025, 7, 1));
  auto all = service_->GetAll(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].ID, paused.ID);
  EXPECT_EQ((*all)[0].Description, "Arriendo");
  EXPECT_TRUE((*all)[0].IsActive);
  EXPECT_EQ((*all)[0].NextRunDate, D(2025, 7, 1));
  EXPECT_EQ((*all)[0].Amount, 45.5);
  EXPECT_EQ((*all)[1].NextRunDate, D(2025, 7, 15));
  EXPECT_EQ((*all)[1].Interval, "WEEKLY");
  EXPECT_NE(LogText().find("Recurring transaction created: Arriendo"), std::string::npos) << LogText();
}

TEST_F(RecurringTransactionServiceTest, AmountsThatAreNoNumbersAreRefused) {
  auto stored = Create(NewRule("Arriendo", "MONTHLY", D(2025, 7, 1)));
  const double kBad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};
  for (const double amount : kBad) {
    auto rule = NewRule("Otra", "MONTHLY", D(2025, 7, 1), amount);
    EXPECT_EQ(Text(service_->Create(ctx_, rule)), "monto inválido") << amount;
    EXPECT_EQ(rule.ID, 0) << amount;
    auto changed = stored;
    changed.Amount = amount;
    EXPECT_EQ(Text(service_->Update(ctx_, changed, stored)), "monto inválido") << amount;
  }
  EXPECT_EQ(Scalar("SELECT string_agg(description || ':' || amount, ',') FROM recurring_transactions"),
            "Arriendo:45.50");
  EXPECT_EQ(Occurrences("Failed to create recurring transaction: monto inválido"), 3u);
  EXPECT_EQ(Occurrences("Failed to update recurring transaction " + std::to_string(stored.ID) + ": monto inválido"),
            3u);
}

TEST_F(RecurringTransactionServiceTest, AmountsThatAreNoExpenseAreRefused) {
  auto stored = Create(NewRule("Arriendo", "MONTHLY", D(2025, 7, 1)));
  const double kBad[] = {-15, 0, -0.0, 0.004, 1e13, 1e20, 1e308};
  for (const double amount : kBad) {
    auto rule = NewRule("Otra", "MONTHLY", D(2025, 7, 1), amount);
    EXPECT_EQ(Text(service_->Create(ctx_, rule)), kRuleAmountInvalid) << amount;
    EXPECT_EQ(rule.ID, 0) << amount;
    auto changed = stored;
    changed.Amount = amount;
    EXPECT_EQ(Text(service_->Update(ctx_, changed, stored)), kRuleAmountInvalid) << amount;
  }
  EXPECT_EQ(Scalar("SELECT string_agg(description || ':' || amount, ',') FROM recurring_transactions"),
            "Arriendo:45.50");
  for (const double amount : {0.005, 9999999999999.99}) {
    auto rule = NewRule("Límite", "MONTHLY", D(2025, 7, 1), amount);
    EXPECT_EQ(Text(service_->Create(ctx_, rule)), "ok") << amount;
  }
}

TEST_F(RecurringTransactionServiceTest, TheRunSkipsARuleStoredWithAnAmountThatIsNoExpense) {
  auto negative = Create(NewRule("Publicidad", "MONTHLY", D(2025, 6, 20)));
  auto good = Create(NewRule("Arriendo", "MONTHLY", D(2025, 6, 20)));
  Run("UPDATE recurring_transactions SET amount = -15 WHERE id = " + std::to_string(negative.ID));

  EXPECT_EQ(Process(), 1);
  EXPECT_EQ(Dates("Publicidad"), "NULL") << "nothing posted for the bad rule";
  EXPECT_EQ(NextRun(negative.ID), "2025-06-20") << "the rule stays due until its amount is corrected";
  EXPECT_EQ(Dates("Arriendo"), "2025-06-20");
  EXPECT_EQ(Occurrences("Error generating recurring transaction for ID " + std::to_string(negative.ID) + ": " +
                        std::string(kRuleAmountInvalid)),
            1u);
}

TEST_F(RecurringTransactionServiceTest, RepositoryFailuresAreLoggedAndReturned) {
  auto stored = Create(NewRule("Arriendo", "MONTHLY", D(2025, 7, 1)));
  const auto id = std::to_string(stored.ID);
  auto no_account = NewRule("Huérfana", "MONTHLY", D(2025, 7, 1));
  no_account.AccountID = 424242;
  auto no_category = stored;
  no_category.CategoryID = 424242;
  struct Case {
    const char* what;
    std::function<base::Status()> call;
    std::string want_prefix;
    std::string want_log;
  };
  const Case cases[] = {
      {"create with an unknown account", [&] { return service_->Create(ctx_, no_account); },
       "failed to create recurring transaction: ", "Failed to create recurring transaction: "},
      {"update to an unknown category", [&] { return service_->Update(ctx_, no_category, stored); },
       "failed to update recurring transaction: ", "Failed to update recurring transaction " + id + ": "},
      {"delete after the caller gave up", [&] { return service_->Delete(Canceled(), stored.ID); }, "",
       "Failed to delete recurring transaction " + id + ": "},
  };
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message().rfind(c.want_prefix, 0), 0u) << c.what << ": " << Text(status);
    EXPECT_NE(LogText().find(c.want_log + status.error().Message()), std::string::npos) << c.what;
  }
  EXPECT_EQ(Scalar("SELECT string_agg(description || ':' || category_id, ',') FROM recurring_transactions"),
            "Arriendo:" + std::to_string(category_));
}

TEST_F(RecurringTransactionServiceTest, UpdateWritesEveryFieldAndDeleteKeepsWhatWasGenerated) {
  auto rule = Create(NewRule("Arriendo", "WEEKLY", D(2025, 6, 20)));
  ASSERT_EQ(Process(), 1);

  auto changed = rule;
  changed.Description = "Arriendo local";
  changed.Amount = 300;
  changed.Interval = "MONTHLY";
  changed.StartDate = D(2025, 8, 1);
  changed.NextRunDate = {};  // takes the start date
  changed.IsActive = false;
  ASSERT_TRUE(service_->Update(ctx_, changed, rule));
  EXPECT_EQ(Scalar("SELECT description || ':' || amount || ':' || \"interval\" || ':' || start_date || ':' || "
                   "next_run_date || ':' || is_active FROM recurring_transactions"),
            "Arriendo local:300.00:MONTHLY:2025-08-01:2025-08-01:false");

  ASSERT_TRUE(service_->Delete(ctx_, rule.ID));
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
  EXPECT_EQ(Dates("Arriendo"), "2025-06-20");
  EXPECT_NE(LogText().find("Recurring transaction deleted: " + std::to_string(rule.ID)), std::string::npos);
  EXPECT_EQ(Text(service_->Delete(ctx_, rule.ID)), kRecurringRuleNotFound);  // already gone
}

// A run between reading a rule and saving the person's edit advanced it: the edit keeps the
// run's next-run date unless the person changed that date, so nothing is generated twice.
TEST_F(RecurringTransactionServiceTest, AnEditKeepsWhatARunDidSinceTheReading) {
  struct Case {
    const char* what;
    bool date_changed;
    const char* want_next;
    int want_second_run;
    const char* want_dates;
  };
  const Case cases[] = {
      {"date untouched", false, "2025-06-27", 0, "2025-06-20"},
      // The person asked for it: every occurrence from the new date is generated.
      {"date moved back by the person", true, "2025-06-13", 2, "2025-06-13,2025-06-20,2025-06-20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto description = std::string("Aseo ") + (c.date_changed ? "b" : "a");
    auto read = Create(NewRule(description, "WEEKLY", D(2025, 6, 20)));  // the form opens on this copy
    ASSERT_EQ(Process(), 1);                                              // the login run meanwhile

    auto edited = read;
    edited.Amount = 60;
    if (c.date_changed) edited.NextRunDate = D(2025, 6, 13);
    ASSERT_TRUE(service_->Update(ctx_, edited, read));
    EXPECT_EQ(NextRun(read.ID), c.want_next);
    EXPECT_EQ(Scalar("SELECT amount FROM recurring_transactions WHERE id = " + std::to_string(read.ID)), "60.00");
    EXPECT_EQ(Process(), c.want_second_run);
    EXPECT_EQ(Dates(description), c.want_dates);
  }
}

TEST_F(RecurringTransactionServiceTest, DescriptionsMustFitTheGeneratedTransactions) {
  // The generated description adds " (Recurrente)", 13 characters, to a column of 500.
  const std::string fits(487, 'a');
  const std::string accented = std::string(486, 'a') + "ñ";  // two bytes, one character
  auto too_long = [](std::string text) { return text + "x"; };
  struct Case {
    std::string description;
    bool stored;
  };
  const Case cases[] = {{fits, true}, {accented, true}, {too_long(fits), false}, {too_long(accented), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description.size());
    auto rule = NewRule(c.description, "WEEKLY", D(2025, 6, 20));
    const auto created = service_->Create(ctx_, rule);
    EXPECT_EQ(Text(created), c.stored ? "ok" : std::string(kRuleDescriptionTooLong));
    if (!c.stored) continue;
    auto longer = rule;
    longer.Description = too_long(c.description);
    EXPECT_EQ(Text(service_->Update(ctx_, longer, rule)), kRuleDescriptionTooLong);
  }
  EXPECT_EQ(Process(), 2);  // every stored rule generates
  EXPECT_EQ(Scalar("SELECT max(char_length(description)) FROM transactions"), "500");
}

TEST_F(RecurringTransactionServiceTest, AWeeklyRuleCatchesUpEveryMissedWeek) {
  auto rule = Create(NewRule("Luz", "WEEKLY", D(2025, 6, 5)));  // 15 days before today

  EXPECT_EQ(Process(), 3);
  EXPECT_EQ(Dates("Luz"), "2025-06-05,2025-06-12,2025-06-19");
  EXPECT_EQ(NextRun(rule.ID), "2025-06-26");
  // One movement per occurrence, as entered by the acting user, with one untaxed line.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', transaction_number, amount, subtotal_0, subtotal_15, tax_amount, "
                   "account_id = " + std::to_string(account_) + ", category_id = " + std::to_string(category_) +
                   ", created_by_id = " + std::to_string(acting_.ID) + ", updated_by_id = " +
                   std::to_string(acting_.ID) + ", tax_payer_id IS NULL, attachment_path IS NULL), ',' ORDER BY id) "
                   "FROM transactions"),
            "EGR-202506-0001:45.50:45.50:0.00:0.00:t:t:t:t:t:t,"
            "EGR-202506-0002:45.50:45.50:0.00:0.00:t:t:t:t:t:t,"
            "EGR-202506-0003:45.50:45.50:0.00:0.00:t:t:t:t:t:t");
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', i.description, i.quantity::float8, i.unit_price::float8, "
                   "i.subtotal, i.tax_rate), ',' ORDER BY i.id) FROM transaction_items i"),
            "Luz:1:45.5:45.50:0,Luz:1:45.5:45.50:0,Luz:1:45.5:45.50:0");
  for (const char* next : {"2025-06-12", "2025-06-19", "2025-06-26"}) {
    EXPECT_EQ(Occurrences(std::string("Generated recurring transaction for Luz due on ") + next), 1u) << next;
  }
  EXPECT_EQ(Occurrences("Successfully processed 3 recurring transactions."), 1u);

  EXPECT_EQ(Process(), 0);  // nothing is due any more
  EXPECT_EQ(Dates("Luz"), "2025-06-05,2025-06-12,2025-06-19");
}

TEST_F(RecurringTransactionServiceTest, AMonthlyRuleRollsOverDaysAShortMonthLacks) {
  struct Case {
    const char* interval;
    base::Date today;
    base::Date start;
    int want_count;
    const char* want_dates;
    const char* want_next;
  };
  const Case cases[] = {
      {"MONTHLY", D(2025, 4, 10), D(2025, 1, 31), 3, "2025-01-31,2025-03-03,2025-04-03", "2025-05-03"},
      {"MONTHLY", D(2024, 4, 10), D(2024, 1, 31), 3, "2024-01-31,2024-03-02,2024-04-02", "2024-05-02"},
      {"", D(2025, 4, 10), D(2025, 1, 31), 3, "2025-01-31,2025-03-03,2025-04-03", "2025-05-03"},
      {"Quincenal", D(2025, 2, 28), D(2025, 1, 15), 2, "2025-01-15,2025-02-15", "2025-03-15"},
  };
  for (const auto& c : cases) {
    const auto label = std::string(c.interval) + " from " + c.start.ToIso();
    today_ = c.today;
    const auto description = "Regla " + label;
    auto rule = Create(NewRule(description, c.interval, c.start));
    EXPECT_EQ(Process(), c.want_count) << label;
    EXPECT_EQ(Dates(description), c.want_dates) << label;
    EXPECT_EQ(NextRun(rule.ID), c.want_next) << label;
    ASSERT_TRUE(service_->Delete(ctx_, rule.ID)) << label;
  }
}

TEST_F(RecurringTransactionServiceTest, OnlyDueRulesGenerate) {
  EXPECT_EQ(Process(), 0);  // no rules at all

  auto tomorrow = Create(NewRule("Mañana", "WEEKLY", D(2025, 6, 21)));
  EXPECT_EQ(Process(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
  EXPECT_EQ(NextRun(tomorrow.ID), "2025-06-21");
  EXPECT_EQ(Occurrences("Successfully processed"), 0u);

  auto due_today = Create(NewRule("Hoy", "MONTHLY", D(2025, 6, 20)));
  EXPECT_EQ(Process(), 1);
  EXPECT_EQ(Dates("Hoy"), "2025-06-20");
  EXPECT_EQ(NextRun(due_today.ID), "2025-07-20");
  EXPECT_EQ(Occurrences("Successfully processed 1 recurring transactions."), 1u);
}

TEST_F(RecurringTransactionServiceTest, UnreadableRulesAreTheOnlyError) {
  Create(NewRule("Luz", "WEEKLY", D(2025, 6, 5)));
  auto count = service_->ProcessPendingRecurrences(Canceled(), acting_);
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().Message().rfind("failed to fetch active recurrences: ", 0), 0u) << count.error().Message();
  EXPECT_NE(LogText().find("Failed to fetch active recurrences: "), std::string::npos) << LogText();
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
}

TEST_F(RecurringTransactionServiceTest, AFailingRuleStopsOnlyItsOwnCatchUp) {
  // The database refuses this rule's occurrences from March on.
  Run("ALTER TABLE transactions ADD CONSTRAINT test_refuses_march "
      "CHECK (description <> 'Falla (Recurrente)' OR transaction_date < '2025-03-01')");
  auto failing = Create(NewRule("Falla", "MONTHLY", D(2025, 1, 31)));
  auto healthy = Create(NewRule("Agua", "WEEKLY", D(2025, 6, 1)));
  const auto error_line = "Error generating recurring transaction for ID " + std::to_string(failing.ID) + ": ";

  EXPECT_EQ(Process(), 4);  // one of the failing rule, then the other rule's three
  EXPECT_EQ(Dates("Falla"), "2025-01-31");
  EXPECT_EQ(NextRun(failing.ID), "2025-03-03");  // tried again on the next run
  EXPECT_EQ(Dates("Agua"), "2025-06-01,2025-06-08,2025-06-15");
  EXPECT_EQ(NextRun(healthy.ID), "2025-06-22");
  EXPECT_EQ(Occurrences(error_line), 1u) << LogText();
  EXPECT_EQ(Occurrences("Successfully processed 4 recurring transactions."), 1u);

  EXPECT_EQ(Process(), 0);
  EXPECT_EQ(NextRun(failing.ID), "2025-03-03");
  EXPECT_EQ(Occurrences(error_line), 2u);
}

TEST_F(RecurringTransactionServiceTest, AnOccurrenceIsStoredWholeOrNotAtAll) {
  // Advancing the rule fails after its transaction was written: the transaction must go too.
  Run("ALTER TABLE recurring_transactions ADD CONSTRAINT test_refuses_march CHECK (next_run_date < '2025-03-01')");
  auto rule = Create(NewRule("Falla", "MONTHLY", D(2025, 1, 31)));

  EXPECT_EQ(Process(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transaction_items"), "0");
  EXPECT_EQ(NextRun(rule.ID), "2025-01-31");
  EXPECT_EQ(Occurrences("Error generating recurring transaction for ID " + std::to_string(rule.ID) +
                        ": failed to update recurring transaction: "),
            1u)
      << LogText();
}

TEST_F(RecurringTransactionServiceTest, APausedRuleCatchesUpWhenResumed) {
  today_ = D(2025, 5, 10);
  auto rule = Create(NewRule("Limpieza", "WEEKLY", D(2025, 5, 2)));
  rule.IsActive = false;
  ASSERT_TRUE(service_->Update(ctx_, rule, rule));
  EXPECT_EQ(Process(), 0);

  today_ = D(2025, 6, 1);
  EXPECT_EQ(Process(), 0);
  EXPECT_EQ(NextRun(rule.ID), "2025-05-02");

  rule.IsActive = true;
  ASSERT_TRUE(service_->Update(ctx_, rule, rule));
  EXPECT_EQ(Process(), 5);
  EXPECT_EQ(Dates("Limpieza"), "2025-05-02,2025-05-09,2025-05-16,2025-05-23,2025-05-30");
  EXPECT_EQ(NextRun(rule.ID), "2025-06-06");
}

// Two logins at once: both runs list the rule as due, then wait on its row lock, held here
// until both wait. Each occurrence must still come out once.
TEST_F(RecurringTransactionServiceTest, ConcurrentRunsGenerateEachOccurrenceOnce) {
  auto rule = Create(NewRule("Guardia", "WEEKLY", D(2025, 4, 18)));  // ten weeks due up to today
  auto holder = db_.Connect();
  pqxx::work hold(*holder);
  hold.exec("SELECT id FROM recurring_transactions WHERE id = " + std::to_string(rule.ID) + " FOR UPDATE");

  base::Result<int> counts[2] = {0, 0};
  std::thread runs[2];
  for (int i = 0; i < 2; ++i) {
    runs[i] = std::thread([this, &counts, i, ctx = ctx_] {
      counts[i] = service_->ProcessPendingRecurrences(ctx, acting_);
    });
  }
  const bool both_waited = WaitForLockWaiters(2);
  hold.commit();
  for (auto& run : runs) run.join();

  EXPECT_TRUE(both_waited) << "the runs did not both wait for the rule";
  ASSERT_TRUE(counts[0]) << counts[0].error().Message();
  ASSERT_TRUE(counts[1]) << counts[1].error().Message();
  EXPECT_EQ(*counts[0] + *counts[1], 10);
  EXPECT_EQ(Scalar("SELECT count(*) || '/' || count(DISTINCT transaction_date) || '/' || "
                   "count(DISTINCT transaction_number) FROM transactions"),
            "10/10/10");
  EXPECT_EQ(Dates("Guardia").substr(0, 21), "2025-04-18,2025-04-25");
  EXPECT_EQ(NextRun(rule.ID), "2025-06-27");
}

TEST_F(RecurringTransactionServiceTest, RunsUpToTheLocalDayOnTheRealClock) {
  const auto today = base::Date::Today();
  const auto service = NewRecurringTransactionService(root_, loggers_.info, loggers_.error);
  domain::RecurringTransaction rule = NewRule("Reloj", "WEEKLY", today.AddDays(-15));
  ASSERT_TRUE(service->Create(ctx_, rule));
  auto count = service->ProcessPendingRecurrences(ctx_, acting_);
  ASSERT_TRUE(count) << count.error().Message();
  EXPECT_EQ(*count, 3);
  EXPECT_EQ(Dates("Reloj"),
            today.AddDays(-15).ToIso() + "," + today.AddDays(-8).ToIso() + "," + today.AddDays(-1).ToIso());
  EXPECT_EQ(NextRun(rule.ID), today.AddDays(6).ToIso());
}

}  // namespace
}  // namespace sorlen::application::service
