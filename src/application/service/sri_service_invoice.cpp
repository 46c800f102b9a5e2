// The invoice of a stored sale: number, key, document, signature, sending and verdict.
#include <utility>

#include "application/service/emission_customer.h"
#include "application/service/sri_service.h"
#include "base/clock.h"
#include "domain/codes.h"
#include "domain/enums.h"
#include "domain/invoice_bar.h"
#include "domain/options.h"
#include "sri/invoice_mapping.h"
#include "sri/marshal.h"

namespace sorlen::application::service {

namespace {

// Only a live sale is invoiced.
base::Status CheckInvoiceable(const domain::Transaction& sale) {
  if (sale.Category && sale.Category->Type == domain::ToString(domain::CategoryType::Egreso)) {
    return base::Fail("no se pueden generar facturas de venta para transacciones de egreso (gastos)");
  }
  if (const auto bar = domain::InvoiceBarOf(sale); bar != domain::InvoiceBar::kNone) {
    return base::Fail(domain::InvoiceRefusal(bar), base::ErrorKind::InvalidInput);
  }
  return {};
}

}  // namespace

base::Status SriService::EmitirFactura(const base::Context& ctx, std::int64_t transaction_id,
                                       const std::string& signature_password) {
  const auto now = base::Now();
  // A courtesy against a double click; another desktop's emission is met under the row lock.
  const auto busy = busy_transactions_.TryLock(transaction_id);
  if (!busy) return base::Fail("ya hay una emisión en curso para esta transacción. Espere unos segundos");

  auto seen = uow_->Transactions().GetTransactionByID(
      ctx, transaction_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  if (!seen) return base::Wrap(seen.error(), "error obteniendo transacción");
  // Refused here before anything else; decided again under the row lock as it is stored.
  if (auto invoiceable = CheckInvoiceable(*seen); !invoiceable) return invoiceable;
  auto issuer = EmittingIssuer(ctx);
  if (!issuer) return base::Fail(std::move(issuer.error()));

  auto plan = PlanNumber(seen->ElectronicReceipt, *issuer, DocumentKind::kInvoice, now);
  if (!plan) return base::Fail(std::move(plan.error()));
  if (plan->authorized) return {};
  auto signer = OpenSigner(*issuer, signature_password);
  if (!signer) return base::Fail(std::move(signer.error()));

  const LockedEmission emission{
      .kind = DocumentKind::kInvoice,
      .movement_id = transaction_id,
      .sale_id = transaction_id,
      .seen = seen->ElectronicReceipt,
      .plan = *plan,
      .reason = {},
  };
  auto receipt = StoreUnderLock(ctx, emission, *issuer, **signer, now);
  if (!receipt) return base::Fail(std::move(receipt.error()));
  if (receipt->SRIStatus == domain::kStatusAutorizado) return {};
  return SendAndFollow(*receipt, DocumentKind::kInvoice);
}

// The sale as stored under its row lock, which an edit and a void take too: the document is the
// books, and whichever of them comes second sees the "PENDIENTE" receipt stored here.
base::Result<SriService::DocumentSource> SriService::PrepareInvoice(const base::Context& ctx,
                                                                    domain::UnitOfWork& unit,
                                                                    const LockedEmission& emission) {
  auto stored = unit.Transactions().GetTransactionByID(
      ctx, emission.sale_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems}));
  if (!stored) return base::Wrap(stored.error(), "error obteniendo transacción");
  if (auto invoiceable = CheckInvoiceable(*stored); !invoiceable) return base::Fail(invoiceable.error());
  const base::Date date = stored->TransactionDate;
  return DocumentSource{.sale = std::move(*stored), .key_date = date};
}

base::Result<SriService::Draft> SriService::BuildInvoice(const base::Context& ctx, domain::UnitOfWork& unit,
                                                         DocumentSource source, const domain::Issuer& issuer,
                                                         const NumberPlan& plan) {
  const domain::TaxPayer customer = ResolveCustomer(unit, ctx, source.sale);
  // The document names the customer actually invoiced; the stored sale stays as it is.
  source.sale.TaxPayerID = customer.ID;
  sri::Factura factura = sri::MapTransactionToFactura(source.sale, issuer, customer, plan.access_key, plan.sequential);
  return Draft{.document = sri::MarshalFactura(factura), .customer_id = customer.ID};
}

}  // namespace sorlen::application::service
