// The invoice of a stored sale: number, key, document, signature, sending and verdict.
#include <utility>

#include "application/service/emission_customer.h"
#include "application/service/receipt_numbering.h"
#include "application/service/sri_service.h"
#include "base/clock.h"
#include "domain/codes.h"
#include "domain/enums.h"
#include "domain/invoice_bar.h"
#include "domain/options.h"
#include "sri/invoice_mapping.h"
#include "sri/marshal.h"

namespace sorlen::application::service {

base::Status SriService::EmitirFactura(const base::Context& ctx, std::int64_t transaction_id,
                                       const std::string& signature_password) {
  const auto now = base::Now();
  const auto busy = busy_transactions_.TryLock(transaction_id);
  if (!busy) return base::Fail("ya hay una emisión en curso para esta transacción. Espere unos segundos");

  auto loaded = uow_->Transactions().GetTransactionByID(
      ctx, transaction_id,
      domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems, domain::WithElectronicReceipt}));
  if (!loaded) return base::Wrap(loaded.error(), "error obteniendo transacción");
  domain::Transaction& sale = *loaded;
  if (sale.Category && sale.Category->Type == domain::ToString(domain::CategoryType::Egreso)) {
    return base::Fail("no se pueden generar facturas de venta para transacciones de egreso (gastos)");
  }
  // Refused here before a number is drawn; decided again under the row lock as it is stored.
  if (const auto bar = domain::InvoiceBarOf(sale); bar != domain::InvoiceBar::kNone) {
    return base::Fail(domain::InvoiceRefusal(bar), base::ErrorKind::InvalidInput);
  }
  auto issuer = EmittingIssuer(ctx);
  if (!issuer) return base::Fail(std::move(issuer.error()));

  auto plan = PlanNumber(sale.ElectronicReceipt, *issuer, DocumentKind::kInvoice, now);
  if (!plan) return base::Fail(std::move(plan.error()));
  if (plan->authorized) return {};
  if (plan->draw) {
    if (auto items = uow_->Transactions().GetItemsByTransactionID(ctx, sale.ID)) sale.Items = std::move(*items);
    auto number = DrawNewNumber(*uow_, ctx, *issuer, sale.TransactionDate, domain::kReceiptTypeInvoice);
    if (!number) return base::Fail(std::move(number.error()));
    plan->sequential = std::move(number->sequential);
    plan->access_key = std::move(number->access_key);
  }

  const domain::TaxPayer customer = ResolveCustomer(*uow_, ctx, sale);
  // The document names the customer actually invoiced; the stored sale stays as it is.
  sale.TaxPayerID = customer.ID;

  sri::Factura factura = sri::MapTransactionToFactura(sale, *issuer, customer, plan->access_key, plan->sequential);
  auto signed_document =
      SignDocument(DocumentKind::kInvoice, *issuer, signature_password, sri::MarshalFactura(factura));
  if (!signed_document) return base::Fail(std::move(signed_document.error()));

  domain::ElectronicReceipt fresh;
  fresh.TransactionID = sale.ID;
  fresh.IssuerID = issuer->ID;
  fresh.TaxPayerID = customer.ID;
  fresh.AccessKey = plan->access_key;
  fresh.ReceiptType = std::string(domain::kReceiptTypeInvoice);
  fresh.XMLContent = std::move(*signed_document);
  fresh.Environment = issuer->Environment;
  // The void locks the same row and refuses a sale whose receipt is "PENDIENTE": whichever
  // comes second sees what the first stored, so a voided sale is never sent. A number drawn
  // above for a sale refused here stays used: the series keeps a gap.
  auto receipt = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<domain::ElectronicReceipt> {
    auto state = unit.Transactions().LockTransactionState(ctx, sale.ID);
    if (!state) return base::Wrap(state.error(), "error obteniendo transacción");
    if (const auto bar = domain::InvoiceBarOf(*state); bar != domain::InvoiceBar::kNone) {
      return base::Fail(domain::InvoiceRefusal(bar), base::ErrorKind::InvalidInput);
    }
    return StoreReceipt(unit, ctx, sale.ElectronicReceipt, std::move(fresh), now, true);
  });
  if (!receipt) return base::Fail(std::move(receipt.error()));
  return SendAndFollow(*receipt, DocumentKind::kInvoice);
}

}  // namespace sorlen::application::service
