#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "domain/tax_payer.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/taxpayer/tax_payer_service.h"

class QDialog;
class QWidget;

namespace sorlen::ui::components::taxpayer {

// Builds what a customer dialog shows once the customer was read; `dialog` is the dialog
// that will hold it.
using CustomerContent = std::function<QWidget*(const domain::TaxPayer& customer, QDialog* dialog)>;

// The frame of the details and edit dialogs: a 600 x 550 dialog titled `title` with "Cerrar"
// over `window`, opened at once with an endless bar while the customer `id` is read again,
// with its addresses, on a worker under kTaxPayerTimeout. Once read, `content` takes the
// bar's place; a failed read shows the service's text over the window and closes the dialog.
// A dialog closed meanwhile takes no notice of the read, whatever it brings.
EntryDialog* OpenCustomerDialog(QWidget* window, const QString& title, std::shared_ptr<TaxPayerService> service,
                                std::int64_t id, CustomerContent content);

}  // namespace sorlen::ui::components::taxpayer
