/*
 * Checks how DecideNumbering chooses between a new number, the earlier receipt's key, and the
 * answers authorized, running and ask the authority. The choice depends on the earlier receipt,
 * the issuer, the type and a time passed in, so the tests need no clock or database. Issuer and
 * SeriesKey agree by default, and the cases then vary the status, the age or one part of the key.
 * The first table counts age from creation, the second from the last sending.
 */
#include "application/service/receipt_numbering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "sri/access_key.h"

namespace sorlen::application::service {
namespace {

using namespace std::chrono_literals;

// These values must match the defaults and the fixed "002" in SeriesKey. If they drift apart, the
// cases that expect kKeepKey would be holding a key of another series.
domain::Issuer Issuer() {
  domain::Issuer issuer;
  issuer.RUC = "1790011223001";
  issuer.Environment = 1;
  issuer.EstablishmentCode = "001";
  issuer.EmissionPointCode = "002";
  return issuer;
}

// Builds a full key in which a caller can change the type, RUC, environment or establishment, one
// at a time; the date, emission point and sequence number stay fixed.
std::string SeriesKey(const std::string& type = "01", const std::string& ruc = "1790011223001", int environment = 1,
                      const std::string& establishment = "001") {
  return sri::GenerateAccessKey(*base::Date::FromYmd(2026, 2, 20), type, ruc, environment, 1, establishment, "002",
                                "000000123", "12345678");
}

const base::Timestamp kNow = base::Timestamp(std::chrono::seconds(1'780'000'000));

// LastSentAt is left unset, so CreatedAt is the only time such a receipt carries.
domain::ElectronicReceipt Earlier(const std::string& status, base::Timestamp::duration age,
                                  const std::string& key = SeriesKey()) {
  domain::ElectronicReceipt receipt;
  receipt.SRIStatus = status;
  receipt.CreatedAt = kNow - age;
  receipt.AccessKey = key;
  return receipt;
}

TEST(DecideNumberingTest, TheEarlierReceiptAndItsAgeDecide) {
  struct Case {
    const char* name;
    std::optional<domain::ElectronicReceipt> receipt;
    Numbering want;
  };
  // The ages sit on the edges. A pending receipt is running below 10 s and keeps its key at
  // exactly 10 s; a received one keeps its key at exactly 30 min and goes to kAskAuthority one
  // microsecond later. ERROR_ENVIO and the unlisted verdict text keep the key even after 5 h,
  // while refusals get a new number after 1 s. In the last five rows ERROR_RED at 1 min would
  // normally keep its key, so kNewNumber there comes from the key alone.
  const Case kCases[] = {
      {"no receipt", std::nullopt, Numbering::kNewNumber},
      {"authorized", Earlier("AUTORIZADO", 1h), Numbering::kAuthorized},
      {"pending, just under 10 s", Earlier("PENDIENTE", 10s - 1us), Numbering::kRunning},
      {"pending, exactly 10 s", Earlier("PENDIENTE", 10s), Numbering::kKeepKey},
      {"returned, at once", Earlier("DEVUELTA", 1s), Numbering::kNewNumber},
      {"refused", Earlier("RECHAZADO", 1s), Numbering::kNewNumber},
      {"not authorized", Earlier("NO AUTORIZADO", 1s), Numbering::kNewNumber},
      {"received, exactly 30 min", Earlier("RECIBIDA", 30min), Numbering::kKeepKey},
      {"received, past 30 min", Earlier("RECIBIDA", 30min + 1us), Numbering::kAskAuthority},
      {"in processing, stuck", Earlier("EN PROCESO", 2h), Numbering::kAskAuthority},
      {"network error, stuck", Earlier("ERROR_RED", 31min), Numbering::kAskAuthority},
      {"pending, stuck", Earlier("PENDIENTE", 31min), Numbering::kAskAuthority},
      {"send error, old", Earlier("ERROR_ENVIO", 5h), Numbering::kKeepKey},
      {"another verdict text", Earlier("EN PROCESAMIENTO", 5h), Numbering::kKeepKey},
      {"kept key of another RUC", Earlier("ERROR_RED", 1min, SeriesKey("01", "0990011223001")), Numbering::kNewNumber},
      {"kept key of another environment", Earlier("ERROR_RED", 1min, SeriesKey("01", "1790011223001", 2)),
       Numbering::kNewNumber},
      {"kept key of another establishment", Earlier("ERROR_RED", 1min, SeriesKey("01", "1790011223001", 1, "003")),
       Numbering::kNewNumber},
      {"kept key of another type", Earlier("ERROR_RED", 1min, SeriesKey("04")), Numbering::kNewNumber},
      {"kept key that is no key", Earlier("ERROR_RED", 1min, "123"), Numbering::kNewNumber},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DecideNumbering(c.receipt, Issuer(), "01", kNow), c.want) << c.name;
  }
}

// A key sent again keeps it: both windows count from its last sending, not from its making.
TEST(DecideNumberingTest, TheWindowsCountFromTheLastSending) {
  struct Case {
    const char* name;
    const char* status;
    base::Timestamp::duration sent_ago;
    Numbering want;
  };
  // The 31 min row shows that sending again restarts the window but does not hold it open: the
  // receipt ends up at kAskAuthority once more.
  const Case kCases[] = {
      {"network error, sent again 5 min ago", "ERROR_RED", 5min, Numbering::kKeepKey},
      {"in processing, sent again 29 min ago", "EN PROCESO", 29min, Numbering::kKeepKey},
      {"pending, sent again 31 min ago", "PENDIENTE", 31min, Numbering::kAskAuthority},
      {"pending, sent again just now", "PENDIENTE", 1s, Numbering::kRunning},
  };
  for (const auto& c : kCases) {
    // Created 3 h ago, past both windows, so kKeepKey or kRunning can only come from LastSentAt.
    // For ERROR_RED, 3 h would mean kAskAuthority, but 5 min since sending gives kKeepKey.
    domain::ElectronicReceipt receipt = Earlier(c.status, 3h);
    receipt.LastSentAt = kNow - c.sent_ago;
    EXPECT_EQ(DecideNumbering(receipt, Issuer(), "01", kNow), c.want) << c.name;
  }
}

}  // namespace
}  // namespace sorlen::application::service
