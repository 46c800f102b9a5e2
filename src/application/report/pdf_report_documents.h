#pragma once

#include <vector>

#include "base/error.h"
#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/user.h"
#include "infrastructure/pdf/document.h"

// The PDF reports laid out and ready to generate: A4 portrait, margins 10 mm left and
// right, 15 mm top and 20 mm bottom, "arial" 10 pt black, "n / total" centred in the bottom
// margin and the 40 mm legend footer on every page, so each page's body is 222 mm high.
namespace sorlen::application::report {

base::Result<infrastructure::pdf::Document> SelectedTransactionsDocument(
    const std::vector<domain::Transaction>& transactions, const domain::User& user);

// The "Saldo" column holds the balance after each row, worked out from the opening balance.
base::Result<infrastructure::pdf::Document> DailyReportDocument(const domain::DailyReport& report,
                                                                const domain::User& user);

// The "Saldo" column continues from the starting balance over the period's rows (newest
// first, as the reconciliation lists them), not from the listing's own running balance, which
// restarts at the account's initial balance; the newest row shows the calculated balance.
base::Result<infrastructure::pdf::Document> ReconciliationDocument(const domain::Reconciliation& reconciliation,
                                                                   const domain::User& user);

}  // namespace sorlen::application::report
