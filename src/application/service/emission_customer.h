#pragma once

#include "base/context.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/unit_of_work.h"

namespace sorlen::application::service {

// The buyer of a receipt, with its addresses: the sale's customer when it names one that can
// be read, else the final consumer, which is created when missing. A final consumer that
// cannot be created is still returned (without ID), so the receipt row's own write fails.
domain::TaxPayer ResolveCustomer(domain::UnitOfWork& uow, const base::Context& ctx,
                                 const domain::Transaction& transaction);

}  // namespace sorlen::application::service
