/*
 * Copies a summary row field by field into a fresh transaction. Whatever the row carries beyond
 * those fields stays at the Transaction's defaults until the caller fills it in, as Reconcile does
 * for the account, category id and running balance.
 */
#include "application/service/listed_transaction.h"

#include <utility>

namespace sorlen::application::service {

domain::Transaction ListedTransaction(const domain::TransactionSummary& summary) {
  domain::Transaction transaction;
  transaction.ID = summary.ID;
  transaction.TransactionNumber = summary.TransactionNumber;
  transaction.TransactionDate = summary.TransactionDate;
  transaction.Description = summary.Description;
  transaction.Amount = summary.Amount;
  transaction.PaymentMethodCode = summary.PaymentMethodCode;
  transaction.IsVoided = summary.IsVoided;
  domain::Category category;
  category.Name = summary.CategoryName;
  category.Type = summary.CategoryType;
  transaction.Category = std::move(category);
  return transaction;
}

}  // namespace sorlen::application::service
