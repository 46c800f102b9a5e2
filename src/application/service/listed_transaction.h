#pragma once

#include "domain/read_models.h"
#include "domain/transaction.h"

namespace sorlen::application::service {

// A listed row as the report statements carry it: number, date, description, amount, payment
// code, voided flag and its category's name and type. Account, category id and running
// balance stay empty; a statement that shows them copies them itself.
domain::Transaction ListedTransaction(const domain::TransactionSummary& summary);

}  // namespace sorlen::application::service
