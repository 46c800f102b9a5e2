#pragma once

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "domain/invoice_bar.h"

// Rows of the list queries; not stored.
namespace sorlen::domain {

// One row of a transaction listing.
struct TransactionSummary {
  std::int64_t ID = 0;
  std::string TransactionNumber;
  base::Date TransactionDate;
  std::string Description;
  double Amount = 0;
  std::int64_t AccountID = 0;
  std::int64_t CategoryID = 0;
  std::string CategoryName;  // empty without category
  std::string CategoryType;  // CategoryType text; empty without category
  double RunningBalance = 0;
  std::string PaymentMethodCode;
  std::string SRIStatus;  // status of the latest receipt, empty when none
  bool IsVoided = false;
  std::string CreatedBy;  // the creator's user name
};

// One row of the pending-receipt queue.
struct ReceiptSummary {
  std::int64_t ID = 0;  // the receipt
  std::int64_t TransactionID = 0;
  std::string AccessKey;
  std::string SRIStatus;
  std::string ClientName;
  std::string TransactionNumber;
  double Amount = 0;  // the transaction's amount
  base::Timestamp CreatedAt{};  // the receipt's
  // Set for an invoice of a movement that may not be invoiced: no run sends it, and the queue
  // says why it is left for the person.
  InvoiceBar Held = InvoiceBar::kNone;
};

// What one synchronisation run of the pending receipts did.
struct ReceiptSyncSummary {
  int Authorized = 0;   // became "AUTORIZADO"
  int Refused = 0;      // became "DEVUELTA" or "RECHAZADO"
  int Unreachable = 0;  // left pending: the authority could not be reached
  int Failed = 0;       // left pending for any other reason (the error log has each cause)
  int Undecided = 0;    // still waiting for the authority: "PENDIENTE", "RECIBIDA", "EN PROCESO"
  int Changed = 0;      // changed status, whatever it became
  // Handed to another caller as well (a forced run that joined the periodic one, or the other
  // way round): that caller reports it too.
  bool Shared = false;

  // Still in the pending queue after the run.
  int NotSynced() const { return Unreachable + Failed + Undecided; }
};

// One row of the customer search.
struct TaxPayerSummary {
  std::int64_t ID = 0;
  std::string Identification;
  std::string Name;
};

}  // namespace sorlen::domain
