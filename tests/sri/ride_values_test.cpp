/*
 * Checks with small tables how stored texts and times become what the RIDE prints: amounts,
 * payment names, tax subtotals and dates. No PDF is made. The last test changes the time zone of
 * the whole process and has to put it back.
 */
#include "sri/ride_values.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "support/test_env.h"

namespace sorlen::sri {
namespace {

using namespace std::chrono;

// The text must be a number from end to end; blanks, a decimal comma, nan, inf and overflow give
// 0.00. The result follows the double, not the decimal text: 2.675 is stored slightly below itself
// and prints 2.67, while 0.125 and 0.375 are exact ties that go to the even digit, 0.12 and 0.38.
TEST(RideValuesTest, NumbersPrintTwoDecimalsOfTheirBinaryValue) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {"2.500000", "2.50"},  {"1.000000", "1.00"},  {"0.125000", "0.12"},  // a binary tie rounds to even
      {"2.675", "2.67"},     {"1.005", "1.00"},     {"1.575", "1.57"},     // held just below the half
      {"0.375", "0.38"},     {"12", "12.00"},       {"-1.5", "-1.50"},     {"1e2", "100.00"},
      {"", "0.00"},          {"abc", "0.00"},       {"12,50", "0.00"},     {" 1.00", "0.00"},
      {"1.00 ", "0.00"},     {"nan", "0.00"},       {"inf", "0.00"},       {"1e999", "0.00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatRideNumber(c.text), c.want) << '"' << c.text << '"';
}

// An unlisted code is OTROS, and so are 1 and 001: codes are compared as text, not as numbers.
TEST(RideValuesTest, PaymentMethodNamesMatchTheWholeCode) {
  struct Case {
    const char* code;
    const char* want;
  };
  const Case kCases[] = {
      {"01", "SIN UTILIZACION DEL SISTEMA FINANCIERO"},
      {"15", "COMPENSACIÓN DE DEUDAS"},
      {"16", "TARJETA DE DÉBITO"},
      {"17", "DINERO ELECTRÓNICO"},
      {"18", "TARJETA PREPAGO"},
      {"19", "TARJETA DE CRÉDITO"},
      {"20", "OTROS CON UTILIZACION DEL SISTEMA FINANCIERO"},
      {"21", "ENDOSO DE TÍTULOS"},
      {"02", "OTROS"},
      {"1", "OTROS"},
      {"001", "OTROS"},
      {"", "OTROS"},
  };
  for (const auto& c : kCases) EXPECT_EQ(GetPaymentMethodName(c.code), c.want) << '"' << c.code << '"';
}

// A later entry replaces an earlier one instead of adding to it, so 10.00 then 20.00 gives 20.00.
// The IVA comes from the 15 % entry: a 0 % entry after it leaves 1.50 alone.
TEST(RideValuesTest, TaxSummaryTakesTheLastEntryOfEachRate) {
  struct Case {
    const char* name;
    std::vector<TotalImpuesto> totals;
    TaxSummary want;
  };
  const auto entry = [](const char* codigo, const char* rate, const char* base, const char* value) {
    return TotalImpuesto{.Codigo = codigo, .CodigoPorcentaje = rate, .BaseImponible = base, .Valor = value,
                         .ValorDevolucionIva = ""};
  };
  const Case kCases[] = {
      {"no totals", {}, {"0.00", "0.00", "0.00"}},
      {"15 % and 0 %", {entry("2", "4", "10.00", "1.50"), entry("2", "0", "3.00", "0.00")}, {"10.00", "3.00", "1.50"}},
      {"two at 15 %", {entry("2", "4", "10.00", "1.50"), entry("2", "4", "20.00", "3.00")}, {"20.00", "0.00", "3.00"}},
      {"other rates passed over", {entry("2", "5", "8.00", "0.40"), entry("2", "6", "2.00", "0.00")},
       {"0.00", "0.00", "0.00"}},
      {"tax code not looked at", {entry("3", "4", "7.00", "1.05")}, {"7.00", "0.00", "1.05"}},
      {"rate compared as a whole", {entry("2", "04", "7.00", "1.05"), entry("2", "00", "1.00", "0.00")},
       {"0.00", "0.00", "0.00"}},
  };
  for (const auto& c : kCases) {
    const TaxSummary got = SummarizeTaxes(c.totals);
    EXPECT_EQ(got.Subtotal15, c.want.Subtotal15) << c.name;
    EXPECT_EQ(got.Subtotal0, c.want.Subtotal0) << c.name;
    EXPECT_EQ(got.Iva, c.want.Iva) << c.name;
  }
}

// The offset in minutes is added to the UTC instant before the date is split up, so the day and
// year may change: 03:00 on 1 January less 300 minutes is 22:00 on 31 December.
TEST(RideValuesTest, AuthorizationDatePrintsInTheZoneItCarries) {
  const auto at = [](int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return time_point_cast<microseconds>(sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s});
  };
  struct Case {
    const char* name;
    ZonedTime time;
    const char* want;
  };
  const Case kCases[] = {
      {"Ecuador", {at(2025, 6, 12, 15, 4, 5), minutes{-300}}, "12/06/2025 10:04:05"},
      {"UTC", {at(2025, 6, 12, 15, 4, 5), minutes{0}}, "12/06/2025 15:04:05"},
      {"previous day in Ecuador", {at(2025, 1, 1, 3, 0, 0), minutes{-300}}, "31/12/2024 22:00:00"},
      {"half-hour zone", {at(2025, 6, 12, 23, 59, 59), minutes{330}}, "13/06/2025 05:29:59"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatAuthorizationDate(c.time), c.want) << c.name;
}

TEST(RideValuesTest, LocalZoneCarriesTheProcessOffset) {
  const auto instant = time_point_cast<microseconds>(sys_days{year{2025} / June / 12} + hours{15});
  struct Case {
    const char* tz;
    minutes want;
  };
  // POSIX zone texts count hours west of Greenwich, so EST5 means UTC-5 and IST-5:30 means 330
  // minutes ahead.
  const Case kCases[] = {{"EST5", minutes{-300}}, {"UTC0", minutes{0}}, {"IST-5:30", minutes{330}}};
  for (const auto& c : kCases) {
    sorlen::testing::ScopedEnv tz("TZ", c.tz);
    // Makes the C library read the new TZ before the local offset is asked for.
    tzset();
    const ZonedTime local = InLocalZone(instant);
    EXPECT_EQ(local.instant, instant) << c.tz;
    EXPECT_EQ(local.offset, c.want) << c.tz;
  }
  // The last ScopedEnv has ended by now, so this rereads the zone that later tests will run with.
  tzset();
}

}  // namespace
}  // namespace sorlen::sri
