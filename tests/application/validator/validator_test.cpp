/*
 * Exercises the chained record validator. For sets the target, Required, NumberMin and MaxDate add
 * message lines about the named fields, and ConsolidateErrors turns the lines into one error, or
 * into success when there are none. For has to come before the checks, and the record must outlive
 * them because they read it when they run. The tables typically start from a filled record, change
 * a field, run a chain and compare its text through Messages. The last tests run whole chains for
 * accounts, categories and transactions, where several checks can fail together.
 */
#include "application/validator/validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "local_time.h"

namespace sorlen::application::validator {
namespace {

using testing::LocalInstant;
using testing::ScopedTimeZone;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The consolidated text, or "" when every check passed.
std::string Messages(const Validator& validator) {
  const auto status = validator.ConsolidateErrors();
  return status ? std::string() : status.error().Message();
}

// The day must exist in the calendar, since the result of FromYmd is dereferenced unchecked.
base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

// A transaction that passes the service's checks: change one field per case.
domain::Transaction ValidTransaction() {
  // These five fields are the ones TransactionServiceChecks requires. The date equals the latest
  // day it allows, so the untouched record sits exactly on the limit and still passes.
  domain::Transaction tx;
  tx.Amount = 25.5;
  tx.Description = "Venta de mostrador";
  tx.TransactionDate = Day(2026, 3, 10);
  tx.AccountID = 1;
  tx.CategoryID = 2;
  return tx;
}

// The transaction service's sequence, with "now" fixed on 10 March 2026 at noon.
std::string TransactionServiceChecks(const domain::Transaction& tx) {
  // The temporary Validator lives until the end of the full expression, so Messages can still read
  // it. A failed check does not end the chain; later checks add their own lines.
  return Messages(Validator()
                      .For(tx)
                      .Required("Amount", "Description", "TransactionDate", "AccountID", "CategoryID")
                      .NumberMin(0, "Amount")
                      .MaxDate(LocalInstant(Day(2026, 3, 10), 12, 0), "TransactionDate"));
}

// For never reports a bad target itself. Each later check does so, once per call and not once per
// field: Required gets two names here and still adds a single line.
TEST(ValidatorTest, TargetMustBeARecord) {
  const domain::Account account{};
  const domain::Account* null_account = nullptr;
  const domain::Account* account_pointer = &account;
  const std::string text = "Name";
  const int number = 42;
  struct Case {
    const char* what;
    // Works on the validator itself, so that a row can call For not at all, once or twice.
    std::function<void(Validator&)> set;
    const char* message;  // once per check
  };
  // A bare nullptr counts as no target, while a null pointer of a record type counts as a target
  // that is not a struct. A pointer is followed one level only, so a pointer to a pointer is
  // refused. The last row shows that a second For replaces the first, even when the new target is
  // unusable.
  const Case cases[] = {
      {"never set", [](Validator&) {}, "validation target not set. Call For() first"},
      {"nullptr", [](Validator& v) { v.For(nullptr); }, "validation target not set. Call For() first"},
      {"an integer", [&](Validator& v) { v.For(number); }, "validation target must be a struct"},
      {"a text", [&](Validator& v) { v.For(text); }, "validation target must be a struct"},
      {"a null record pointer", [&](Validator& v) { v.For(null_account); }, "validation target must be a struct"},
      {"a pointer to a pointer", [&](Validator& v) { v.For(&account_pointer); }, "validation target must be a struct"},
      {"a record after a record", [&](Validator& v) { v.For(account).For(number); },
       "validation target must be a struct"},
  };
  for (const auto& c : cases) {
    Validator validator;
    c.set(validator);
    // An Account has all the fields named here, so the messages can only be about the target.
    validator.Required("Name", "Type").NumberMin(0, "InitialBalance").MaxDate(base::Now(), "CreatedAt");
    const std::string once = c.message;
    // Three checks ran, hence three copies of the message and two newlines.
    EXPECT_EQ(Messages(validator), once + "\n" + once + "\n" + once) << c.what;
  }
}

TEST(ValidatorTest, RecordsAreTakenDirectlyOrByPointer) {
  domain::Account account;
  account.Name = "Caja";
  const domain::Account* to_const = &account;
  // Name is filled and Number is not, so a single line about Number shows that the values were
  // really read, whether the record came directly or through a pointer.
  EXPECT_EQ(Messages(Validator().For(account).Required("Name", "Number")), "el campo Number es requerido");
  EXPECT_EQ(Messages(Validator().For(&account).Required("Name", "Number")), "el campo Number es requerido");
  EXPECT_EQ(Messages(Validator().For(to_const).Required("Name", "Number")), "el campo Number es requerido");
  // The validator reads the record when a check runs, not when For is called.
  Validator validator;
  validator.For(account);
  account.Number = "2200-1";
  // The result of Required can be passed straight on as the validator, so a chain may be split
  // over several statements.
  EXPECT_EQ(Messages(validator.Required("Name", "Number")), "");
}

// A temporary record would dangle before the checks run, so it does not compile.
template <typename T>
concept Checkable = requires(T&& target) {
  // Only tests whether the call compiles; nothing is run. Forwarding keeps the difference between
  // a named object, where T is a reference, and a temporary, where it is not.
  Validator().For(std::forward<T>(target));
};
static_assert(Checkable<domain::Account&>);
static_assert(Checkable<const domain::Account&>);
static_assert(!Checkable<domain::Account>);
// A const temporary needs its own assertion: it would still bind to a const reference if only the
// overload for non-const temporaries were ruled out.
static_assert(!Checkable<const domain::Account>);
// A temporary pointer is acceptable, because the record it points to lives elsewhere.
static_assert(Checkable<domain::Account*>);
// An int compiles on purpose. It is refused when a check runs, with the "must be a struct" message
// tested above.
static_assert(Checkable<int>);
// Every check names at least one field, given as a literal, a string or a view.
template <typename... Names>
concept RequiredTakes = requires(Validator v, Names... names) { v.Required(names...); };
template <typename... Names>
concept NumberMinTakes = requires(Validator v, Names... names) { v.NumberMin(0.0, names...); };
// A call without names would check nothing and look like a pass, so it is refused at compile time.
static_assert(!RequiredTakes<>);
static_assert(!NumberMinTakes<>);
static_assert(!RequiredTakes<int>);
// The kinds of name may be mixed within one call.
static_assert(RequiredTakes<const char*, std::string, std::string_view>);
static_assert(NumberMinTakes<const char*, std::string>);

// A field is missing when it holds the empty value of its kind: empty text, false, zero, a zero
// date or instant, an absent optional or an empty list. A flag or balance for which false or 0 is
// a valid answer therefore cannot be checked with Required. An optional is judged by presence
// alone, so one that holds 0 or an empty text passes.
TEST(ValidatorTest, RequiredFollowsTheFieldKind) {
  using Set = std::function<void(domain::Transaction&)>;
  struct Case {
    const char* what;
    Set set;
    const char* field;
    // True expects the "es requerido" line for the field, false expects no message at all.
    bool missing;
  };
  // Text is not trimmed, so a single blank counts as present, unlike in the form validators. The
  // test for zero is exact: -0.0 equals 0 and is missing, while the smallest subnormal is present.
  // NaN equals nothing, not even 0, so it is present as well and has to be caught by NumberMin.
  const Case cases[] = {
      {"empty text", [](auto& t) { t.Description = ""; }, "Description", true},
      {"blank text", [](auto& t) { t.Description = " "; }, "Description", false},
      {"text of one NUL", [](auto& t) { t.Description = std::string(1, '\0'); }, "Description", false},
      {"one accented letter", [](auto& t) { t.Description = "ñ"; }, "Description", false},
      {"an emoji", [](auto& t) { t.Description = "🧾"; }, "Description", false},
      {"flag false", [](auto& t) { t.IsVoided = false; }, "IsVoided", true},
      {"flag true", [](auto& t) { t.IsVoided = true; }, "IsVoided", false},
      {"integer 0", [](auto& t) { t.AccountID = 0; }, "AccountID", true},
      {"integer -1", [](auto& t) { t.AccountID = -1; }, "AccountID", false},
      {"double 0", [](auto& t) { t.Amount = 0; }, "Amount", true},
      {"double -0", [](auto& t) { t.Amount = -0.0; }, "Amount", true},
      {"double 0.01", [](auto& t) { t.Amount = 0.01; }, "Amount", false},
      {"smallest subnormal", [](auto& t) { t.Amount = std::numeric_limits<double>::denorm_min(); }, "Amount", false},
      {"double NaN", [](auto& t) { t.Amount = kNaN; }, "Amount", false},
      {"double -inf", [](auto& t) { t.Amount = -kInf; }, "Amount", false},
      {"zero date", [](auto& t) { t.TransactionDate = base::Date(); }, "TransactionDate", true},
      {"a date", [](auto& t) { t.TransactionDate = Day(1, 1, 2); }, "TransactionDate", false},
      {"zero instant", [](auto& t) { t.CreatedAt = base::Timestamp{}; }, "CreatedAt", true},
      {"an instant", [](auto& t) { t.CreatedAt = base::Timestamp{std::chrono::microseconds(1)}; }, "CreatedAt", false},
      {"absent optional integer", [](auto& t) { t.TaxPayerID.reset(); }, "TaxPayerID", true},
      {"optional integer 0", [](auto& t) { t.TaxPayerID = 0; }, "TaxPayerID", false},
      {"optional empty text", [](auto& t) { t.AttachmentPath = ""; }, "AttachmentPath", false},
      {"absent record", [](auto& t) { t.Category.reset(); }, "Category", true},
      {"empty record", [](auto& t) { t.Category = domain::Category{}; }, "Category", false},
      {"empty list", [](auto& t) { t.Items.clear(); }, "Items", true},
      {"list of one empty line", [](auto& t) { t.Items.resize(1); }, "Items", false},
      {"BaseEntity ID 0", [](auto& t) { t.ID = 0; }, "ID", true},
      {"BaseEntity ID 7", [](auto& t) { t.ID = 7; }, "ID", false},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so that a change made by one case cannot reach the next.
    domain::Transaction tx = ValidTransaction();
    c.set(tx);
    const std::string want = c.missing ? "el campo " + std::string(c.field) + " es requerido" : "";
    EXPECT_EQ(Messages(Validator().For(tx).Required(c.field)), want) << c.what;
  }
}

// The minimum itself is allowed. Non-finite values need their own rule: NaN < 0 is false, and +inf
// lies above any finite minimum, so a plain comparison would let both through. They get the same
// message as a value that is too small.
TEST(ValidatorTest, NumberMinRefusesValuesBelowTheMinimumAndNonFiniteOnes) {
  using Set = std::function<void(domain::Transaction&)>;
  struct Case {
    const char* what;
    Set set;
    // Appears in the message in the short number form, so 1e6 shows as 1e+06 and -0.0 as -0.
    double minimum;
    const char* field;
    const char* want;
  };
  // The kind of the field is judged before its value. TaxPayerID holds -5, which is below 0, yet
  // the message says the field is not numeric because it is an optional. The rows for text, flag,
  // date and list leave the record unchanged, since no value would help them.
  const Case cases[] = {
      {"equal to the minimum", [](auto& t) { t.Amount = 0; }, 0, "Amount", ""},
      {"minus zero", [](auto& t) { t.Amount = -0.0; }, 0, "Amount", ""},
      {"just below", [](auto& t) { t.Amount = -0.01; }, 0, "Amount", "Amount debe ser almenos 0"},
      {"smallest negative", [](auto& t) { t.Amount = -std::numeric_limits<double>::denorm_min(); }, 0, "Amount",
       "Amount debe ser almenos 0"},
      {"largest double", [](auto& t) { t.Amount = std::numeric_limits<double>::max(); }, 0, "Amount", ""},
      {"NaN", [](auto& t) { t.Amount = kNaN; }, 0, "Amount", "Amount debe ser almenos 0"},
      {"+inf", [](auto& t) { t.Amount = kInf; }, 0, "Amount", "Amount debe ser almenos 0"},
      {"-inf", [](auto& t) { t.Amount = -kInf; }, 0, "Amount", "Amount debe ser almenos 0"},
      {"fractional minimum", [](auto& t) { t.TipAmount = 0.25; }, 0.5, "TipAmount", "TipAmount debe ser almenos 0.5"},
      {"minimum minus zero", [](auto& t) { t.TipAmount = -1; }, -0.0, "TipAmount", "TipAmount debe ser almenos -0"},
      {"large minimum", [](auto& t) { t.TipAmount = 10; }, 1e6, "TipAmount", "TipAmount debe ser almenos 1e+06"},
      {"integer below", [](auto& t) { t.PaymentTerm = -1; }, 0, "PaymentTerm", "PaymentTerm debe ser almenos 0"},
      {"integer equal", [](auto& t) { t.PaymentTerm = 30; }, 30, "PaymentTerm", ""},
      {"integer ID", [](auto& t) { t.ID = 0; }, 1, "ID", "ID debe ser almenos 1"},
      {"text", [](auto&) {}, 0, "Description", "el campo 'Description' no es de tipo numerico"},
      {"flag", [](auto&) {}, 0, "IsVoided", "el campo 'IsVoided' no es de tipo numerico"},
      {"date", [](auto&) {}, 0, "TransactionDate", "el campo 'TransactionDate' no es de tipo numerico"},
      {"optional integer", [](auto& t) { t.TaxPayerID = -5; }, 0, "TaxPayerID",
       "el campo 'TaxPayerID' no es de tipo numerico"},
      {"list", [](auto&) {}, 0, "Items", "el campo 'Items' no es de tipo numerico"},
      {"unknown name", [](auto&) {}, 0, "amount", "field 'amount' not found in struct"},
  };
  for (const auto& c : cases) {
    domain::Transaction tx = ValidTransaction();
    c.set(tx);
    EXPECT_EQ(Messages(Validator().For(tx).NumberMin(c.minimum, c.field)), c.want) << c.what;
  }
}

// The budget of -3 is below the minimum of 0, but the message is about the kind: a base::Decimal
// does not count as numeric here. A negative budget therefore cannot be caught with a message
// about its size.
TEST(ValidatorTest, NumberMinOnADecimalBudgetIsNotNumeric) {
  domain::Category category;
  category.MonthlyBudget = base::Decimal::FromInt(-3);
  EXPECT_EQ(Messages(Validator().For(category).NumberMin(0, "MonthlyBudget")),
            "el campo 'MonthlyBudget' no es de tipo numerico");
}

// The latest day itself is allowed, and hours play no part. The message gives the date month first
// with leading zeros, so 10 March 2026 appears as 03/10/2026, while the form validators read dates
// day first.
TEST(ValidatorTest, MaxDateComparesCalendarDays) {
  // Has to stand before the first LocalInstant and stay alive through the loop: the instants are
  // made in this zone and must be turned back into days in the same one.
  ScopedTimeZone zone("<-05>5");
  const base::Date today = Day(2026, 3, 10);
  const base::Timestamp noon = LocalInstant(today, 12, 0);
  using Set = std::function<void(domain::Transaction&)>;
  struct Case {
    const char* what;
    Set set;
    // Takes either a date or an instant; with an instant, its local day is the limit.
    CalendarDay latest;
    const char* field;
    const char* want;
  };
  // An instant at 23:59 is later than the noon limit but falls on the same day and passes, while
  // one at 00:00 the next day fails. In the same way, a limit of 00:00 still admits a date on that
  // day. The lambdas refer to today by reference, which is fine because it outlives the table.
  const Case cases[] = {
      {"dated today", [&](auto& t) { t.TransactionDate = today; }, noon, "TransactionDate", ""},
      {"dated yesterday", [&](auto& t) { t.TransactionDate = today.AddDays(-1); }, noon, "TransactionDate", ""},
      {"dated tomorrow", [&](auto& t) { t.TransactionDate = today.AddDays(1); }, noon, "TransactionDate",
       "el campo 'TransactionDate' debe ser antes o igual a 03/10/2026"},
      {"dated next year", [&](auto& t) { t.TransactionDate = Day(2027, 1, 1); }, Day(2026, 12, 31), "TransactionDate",
       "el campo 'TransactionDate' debe ser antes o igual a 12/31/2026"},
      {"a year under 1000", [&](auto& t) { t.TransactionDate = Day(999, 2, 4); }, Day(999, 2, 3), "TransactionDate",
       "el campo 'TransactionDate' debe ser antes o igual a 02/03/0999"},
      {"an instant late tonight", [&](auto& t) { t.CreatedAt = LocalInstant(today, 23, 59); }, noon, "CreatedAt", ""},
      {"an instant just after midnight", [&](auto& t) { t.CreatedAt = LocalInstant(today.AddDays(1), 0, 0); }, noon,
       "CreatedAt", "el campo 'CreatedAt' debe ser antes o igual a 03/10/2026"},
      {"latest given late at night", [&](auto& t) { t.TransactionDate = today; }, LocalInstant(today, 0, 0),
       "TransactionDate", ""},
      {"text", [](auto&) {}, noon, "Description", "el campo 'Description' no es de tipo fecha (base::Timestamp)"},
      {"number", [](auto&) {}, noon, "Amount", "el campo 'Amount' no es de tipo fecha (base::Timestamp)"},
      {"unknown name", [](auto&) {}, noon, "Fecha", "field 'Fecha' not found in struct"},
  };
  for (const auto& c : cases) {
    domain::Transaction tx = ValidTransaction();
    c.set(tx);
    EXPECT_EQ(Messages(Validator().For(tx).MaxDate(c.latest, c.field)), c.want) << c.what;
  }
}

// The instant held here is no later than the limit, so the value could not be what fails. An
// optional is refused for its kind even when it is filled.
TEST(ValidatorTest, MaxDateRefusesAnOptionalInstant) {
  domain::ElectronicReceipt receipt;
  receipt.AuthorizationDate = base::Now();
  EXPECT_EQ(Messages(Validator().For(receipt).MaxDate(base::Now(), "AuthorizationDate")),
            "el campo 'AuthorizationDate' no es de tipo fecha (base::Timestamp)");
}

TEST(ValidatorTest, MaxDateAtNowNamesTodayMonthFirst) {
  // Limit, transaction date and expected text all come from this one reading, so a run across
  // midnight stays consistent.
  const base::Timestamp now = base::Now();
  const base::Date today = base::LocalDate(now);
  domain::Transaction tx = ValidTransaction();
  // Tomorrow is the first day that is refused, and so the closest case to the limit.
  tx.TransactionDate = today.AddDays(1);
  // With a four-digit year the text takes 62 characters and a terminator, so it fits. snprintf
  // would cut a longer one short and never write past the end.
  char want[96];
  std::snprintf(want, sizeof want, "el campo 'TransactionDate' debe ser antes o igual a %02u/%02u/%04d", today.Month(),
                today.Day(), today.Year());
  EXPECT_EQ(Messages(Validator().For(tx).MaxDate(now, "TransactionDate")), want);
}

TEST(ValidatorTest, ConsolidateErrorsJoinsMessagesInOrder) {
  const domain::Account account{};
  // An empty record passes when no check was asked for: For alone reports nothing.
  EXPECT_TRUE(Validator().For(account).ConsolidateErrors());

  // A missing value and an unknown field name are different faults, but both become lines of the
  // same error, in the order of the calls.
  const auto status = Validator().For(account).Required("Name").Required("Nombre").ConsolidateErrors();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Message(), "el campo Name es requerido\nfield 'Nombre' not found in struct");
  EXPECT_EQ(status.error().Kind(), base::ErrorKind::InvalidInput);
  // The error starts here and wraps no other one, so it has no cause.
  EXPECT_EQ(status.error().Cause(), nullptr);
}

TEST(ValidatorTest, AccountServiceChecks) {
  struct Case {
    const char* what;
    std::function<void(domain::Account&)> set;
    const char* want;
  };
  // Fills the four fields that the chain below requires. Rows call it first and then spoil a
  // field, so a message can only come from that change.
  const auto fill = [](domain::Account& a) {
    a.Name = "Banco Pichincha";
    a.Type = "Ahorros";
    a.Number = "2200-1";
    a.InitialBalance = 100;
  };
  // In the lambdas the comma runs fill before the assignment; the other way round, fill would
  // overwrite the bad value. A balance of 0 satisfies NumberMin but is empty for Required, and -1
  // does the reverse, so each gives one line. The empty account gives four lines, in the order the
  // names are passed, and none about the minimum.
  const Case cases[] = {
      {"complete", fill, ""},
      {"empty", [](auto&) {},
       "el campo Name es requerido\nel campo Type es requerido\nel campo InitialBalance es requerido\n"
       "el campo Number es requerido"},
      {"balance 0 passes the minimum but not the required check", [&](auto& a) { fill(a), a.InitialBalance = 0; },
       "el campo InitialBalance es requerido"},
      {"negative balance", [&](auto& a) { fill(a), a.InitialBalance = -1; }, "InitialBalance debe ser almenos 0"},
      {"NaN balance", [&](auto& a) { fill(a), a.InitialBalance = kNaN; }, "InitialBalance debe ser almenos 0"},
      {"infinite balance", [&](auto& a) { fill(a), a.InitialBalance = kInf; }, "InitialBalance debe ser almenos 0"},
      {"empty name and negative balance", [&](auto& a) { fill(a), a.Name.clear(), a.InitialBalance = -5; },
       "el campo Name es requerido\nInitialBalance debe ser almenos 0"},
  };
  for (const auto& c : cases) {
    domain::Account account;
    c.set(account);
    EXPECT_EQ(Messages(Validator()
                           .For(account)
                           .Required("Name", "Type", "InitialBalance", "Number")
                           .NumberMin(0, "InitialBalance")),
              c.want)
        << c.what;
  }
}

// Only presence is checked. "Cualquier tipo" passes, so this chain does not hold Type to a fixed
// set of values.
TEST(ValidatorTest, CategoryServiceChecks) {
  struct Case {
    const char* name;
    const char* type;
    const char* want;
  };
  const Case cases[] = {
      {"Ventas", "Ingreso", ""},
      {"Ventas", "Cualquier tipo", ""},
      {"", "Egreso", "el campo Name es requerido"},
      {"", "", "el campo Name es requerido\nel campo Type es requerido"},
  };
  for (const auto& c : cases) {
    domain::Category category;
    category.Name = c.name;
    category.Type = c.type;
    EXPECT_EQ(Messages(Validator().For(category).Required("Name", "Type")), c.want) << c.name << "/" << c.type;
  }
}

TEST(ValidatorTest, TransactionServiceChecks) {
  // Must be in place before TransactionServiceChecks builds its noon limit, which happens anew for
  // every row.
  ScopedTimeZone zone("<-05>5");
  struct Case {
    const char* what;
    std::function<void(domain::Transaction&)> set;
    const char* want;
  };
  // The empty record gives exactly five lines, all from Required: its amount of 0 meets the
  // minimum, and its zero date lies before the limit. An amount of -1 counts as present, so the
  // last row gets one line from NumberMin and one from MaxDate, in the order of the chain.
  const Case cases[] = {
      {"valid", [](auto&) {}, ""},
      {"blank description is present", [](auto& t) { t.Description = "   "; }, ""},
      {"amount 0", [](auto& t) { t.Amount = 0; }, "el campo Amount es requerido"},
      {"negative amount", [](auto& t) { t.Amount = -3; }, "Amount debe ser almenos 0"},
      {"NaN amount", [](auto& t) { t.Amount = kNaN; }, "Amount debe ser almenos 0"},
      {"+inf amount", [](auto& t) { t.Amount = kInf; }, "Amount debe ser almenos 0"},
      {"-inf amount", [](auto& t) { t.Amount = -kInf; }, "Amount debe ser almenos 0"},
      {"dated tomorrow", [](auto& t) { t.TransactionDate = Day(2026, 3, 11); },
       "el campo 'TransactionDate' debe ser antes o igual a 03/10/2026"},
      {"empty record", [](auto& t) { t = domain::Transaction{}; },
       "el campo Amount es requerido\nel campo Description es requerido\nel campo TransactionDate es requerido\n"
       "el campo AccountID es requerido\nel campo CategoryID es requerido"},
      {"negative amount dated tomorrow", [](auto& t) { t.Amount = -1, t.TransactionDate = Day(2026, 3, 11); },
       "Amount debe ser almenos 0\nel campo 'TransactionDate' debe ser antes o igual a 03/10/2026"},
  };
  for (const auto& c : cases) {
    domain::Transaction tx = ValidTransaction();
    c.set(tx);
    EXPECT_EQ(TransactionServiceChecks(tx), c.want) << c.what;
  }
}

}  // namespace
}  // namespace sorlen::application::validator
