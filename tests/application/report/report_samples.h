#pragma once

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/date.h"
#include "base/decimal.h"
#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/user.h"

// Records for the report writer tests.
namespace sorlen::application::report::testing {

inline base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }

inline base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

// An instant given by its local wall time, so it prints back the same in any zone.
inline base::Timestamp LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::from_time_t(mktime(&tm)));
}

inline domain::User Ana() {
  domain::User user;
  user.Username = "ana";
  user.FirstName = "Ana";
  user.LastName = "Pérez";
  user.Role = "Supervisor";
  return user;
}

inline domain::Category Category(std::string name, std::string type) {
  domain::Category category;
  category.Name = std::move(name);
  category.Type = std::move(type);
  return category;
}

inline domain::Transaction Tx(std::int64_t id, std::string number, double amount, std::string description,
                              std::optional<domain::Category> category, std::string method = "",
                              base::Date date = Day(2025, 3, 7)) {
  domain::Transaction t;
  t.ID = id;
  t.TransactionNumber = std::move(number);
  t.Amount = amount;
  t.TransactionDate = date;
  t.Description = std::move(description);
  t.Category = std::move(category);
  t.PaymentMethodCode = std::move(method);
  return t;
}

inline domain::Transaction Sale(std::int64_t id, double amount, std::string description, std::string method) {
  return Tx(id, "ING-202503-" + std::to_string(10000 + id).substr(1), amount, std::move(description),
            Category("Ventas", "Ingreso"), std::move(method));
}

inline domain::Transaction Expense(std::int64_t id, double amount, std::string description) {
  return Tx(id, "EGR-202503-" + std::to_string(10000 + id).substr(1), amount, std::move(description),
            Category("Suministros", "Egreso"));
}

// The day's figures as the report service adds them up: income is "Ingreso" exactly,
// methods by code, in the order they first appear.
inline domain::DailyReport DailyReportOf(base::Decimal opening, std::vector<domain::Transaction> transactions) {
  domain::DailyReport r;
  r.AccountID = 1;
  r.AccountName = "Caja Principal";
  r.ReportDate = LocalTime(2025, 3, 7, 18, 45, 2);
  r.OpeningBalance = opening;
  for (const domain::Transaction& t : transactions) {
    const base::Decimal amount = *base::Decimal::FromDouble(t.Amount);
    if (!(t.Category && t.Category->Type == "Ingreso")) {
      r.DailyExpenses += amount;
      continue;
    }
    r.DailyIncome += amount;
    const std::string name = t.PaymentMethodCode == "19"   ? "Tarjeta Crédito/Débito"
                             : t.PaymentMethodCode == "20" ? "Transferencia / Otros"
                                                           : "Efectivo";
    auto it = std::find_if(r.IncomeByMethod.begin(), r.IncomeByMethod.end(),
                           [&](const domain::PaymentMethodAmount& m) { return m.MethodName == name; });
    if (it == r.IncomeByMethod.end()) it = r.IncomeByMethod.insert(it, domain::PaymentMethodAmount{name, {}, 0});
    it->Amount += amount;
    ++it->Count;
  }
  r.CurrentBalance = r.OpeningBalance + r.DailyIncome - r.DailyExpenses;
  r.DailyProfitLoss = r.DailyIncome - r.DailyExpenses;
  r.Transactions = std::move(transactions);
  return r;
}

// The seeded day, newest first: 1000.00 opening, a card sale of 300.00, a cash sale of
// 45.50 whose description a spreadsheet would run as a formula, an expense of 100.00.
inline domain::DailyReport SeededDailyReport() {
  return DailyReportOf(Dec("1000.00"),
                       {Expense(4, 100.00, "Compra de suministros"), Sale(3, 45.50, "=SUM(A1:A9)", "01"),
                        Sale(2, 300.00, "Venta, con tarjeta", "19")});
}

// The seeded day's two payment methods with `rows` transactions, alternating card and
// cash sales with expenses, newest first.
inline domain::DailyReport DailyReportWithRows(int rows) {
  std::vector<domain::Transaction> transactions;
  for (int i = rows; i >= 1; --i) {
    switch (i % 3) {
      case 0:
        transactions.push_back(Expense(i, 12.25, "Gasto " + std::to_string(i)));
        break;
      case 1:
        transactions.push_back(Sale(i, 20.10, "Venta " + std::to_string(i), "19"));
        break;
      default:
        transactions.push_back(Sale(i, 7.35, "Venta " + std::to_string(i), "01"));
    }
  }
  return DailyReportOf(Dec("500.00"), std::move(transactions));
}

// `rows` listed transactions carrying their running balance, oldest first.
inline std::vector<domain::Transaction> ListedTransactions(int rows) {
  std::vector<domain::Transaction> list;
  double balance = 0;
  for (int i = 1; i <= rows; ++i) {
    domain::Transaction t = i % 2 == 1 ? Sale(i, 50.00, "Venta " + std::to_string(i), "01")
                                       : Expense(i, 20.00, "Gasto " + std::to_string(i));
    balance += i % 2 == 1 ? 50.00 : -20.00;
    t.RunningBalance = balance;
    list.push_back(std::move(t));
  }
  return list;
}

}  // namespace sorlen::application::report::testing
