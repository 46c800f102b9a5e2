#pragma once

#include <string_view>

#include "base/date.h"
#include "domain/issuer.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "sri/documents.h"

namespace sorlen::sri {

// The credit note that annuls the authorized invoice of `annulled` (a voided sale with
// its items and its latest receipt) in full. `issueDate` is the credit note's own date:
// the day its access key was built with (read it back with SplitAccessKey when an earlier
// key is kept), so key and document always agree. A blank reason becomes "Corrección".
// Pure: it reads nothing else and cannot fail.
NotaCredito MapToNotaCredito(const domain::Transaction& annulled, const domain::Issuer& issuer,
                             const domain::TaxPayer& customer, std::string_view accessKey,
                             std::string_view sequential, std::string_view motivo, base::Date issueDate);

}  // namespace sorlen::sri
