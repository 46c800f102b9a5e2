#pragma once

#include <string>
#include <vector>

#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/user.h"
#include "infrastructure/pdf/row.h"

// The row blocks the PDF reports are assembled from.
namespace sorlen::application::report {

// Four 10 mm rows at the foot of every page: the legend of the row tints and the user
// who generated the report.
std::vector<infrastructure::pdf::Row> ReportFooter(const domain::User& user);

// One 15 mm row with the report's title.
infrastructure::pdf::Row TitleRow(std::string title);

// One 10 mm row with the account's name, in italics.
infrastructure::pdf::Row AccountRow(std::string name);

// One 10 mm row with a section heading.
infrastructure::pdf::Row SectionRow(std::string heading);

// A header row and one 10 mm row per transaction: date, number, category name and type,
// the amount ("%.2f", green for income and red otherwise) and `balances[i]` under "Saldo".
// Rows are tinted voided, voiding, or every second one grey; the header is not repeated
// on later pages.
std::vector<infrastructure::pdf::Row> TransactionTable(const std::vector<domain::Transaction>& transactions,
                                                       const std::vector<std::string>& balances);

// The "Saldo" texts of transactions that carry their running balance: "$%.2f".
std::vector<std::string> RecordedBalances(const std::vector<domain::Transaction>& transactions);

// The daily figures on grey bands: opening, income, expenses and the closing balance, then
// the income by payment method when there was any.
std::vector<infrastructure::pdf::Row> DailySummary(const domain::DailyReport& report);

// A 30 mm gap and the lines for the cashier's and the supervisor's signatures.
std::vector<infrastructure::pdf::Row> SignatureBlock();

// Closing date, calculated and real balance and their difference, red when not zero.
std::vector<infrastructure::pdf::Row> ReconciliationSummary(const domain::Reconciliation& reconciliation);

}  // namespace sorlen::application::report
