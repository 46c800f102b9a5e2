// The credit note that annuls the authorized invoice of a voided sale, and whether a void may
// be taken back after its credit note failed.
#include <algorithm>
#include <utility>

#include "application/service/emission_customer.h"
#include "application/service/receipt_numbering.h"
#include "application/service/sri_service.h"
#include "application/service/void_locks.h"
#include "base/clock.h"
#include "domain/codes.h"
#include "domain/options.h"
#include "sri/access_key.h"
#include "sri/credit_note_mapping.h"
#include "sri/marshal.h"

namespace sorlen::application::service {

namespace {

constexpr const char* kNotEmitted = "no se emite la Nota de Crédito";

// Under the locks that the revert of the void takes: whichever of the two comes second sees
// what the first stored.
base::Status CheckVoidStands(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t void_tx_id,
                             std::int64_t original_tx_id) {
  if (auto stands = LockStandingVoid(ctx, unit, void_tx_id, original_tx_id); !stands) {
    return base::Wrap(stands.error(), kNotEmitted);
  }
  return {};
}

}  // namespace

base::Result<std::string> SriService::EmitirNotaCredito(const base::Context& ctx, std::int64_t void_tx_id,
                                                        std::int64_t original_tx_id, const std::string& motivo,
                                                        const std::string& signature_password) {
  const auto now = base::Now();
  const auto busy = busy_transactions_.TryLock(void_tx_id);
  if (!busy) return base::Fail("ya hay una emisión en curso para esta nota de crédito");

  auto& transactions = uow_->Transactions();
  auto voiding = transactions.GetTransactionByID(
      ctx, void_tx_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  if (!voiding) return base::Fail(std::move(voiding.error()));
  auto sale = transactions.GetTransactionByID(
      ctx, original_tx_id,
      domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems, domain::WithElectronicReceipt}));
  if (!sale) return base::Fail(std::move(sale.error()));
  if (!sale->ElectronicReceipt || sale->ElectronicReceipt->SRIStatus != domain::kStatusAutorizado) {
    return base::Fail("la transacción original no tiene una factura autorizada para anular");
  }
  if (auto items = transactions.GetItemsByTransactionID(ctx, sale->ID)) sale->Items = std::move(*items);
  // Decided before a number is drawn, on the rows as stored.
  auto allowed = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Status {
    if (auto stands = CheckVoidStands(ctx, unit, void_tx_id, original_tx_id); !stands) return stands;
    return CheckCreditNoteCustomerOf(ctx, unit, original_tx_id);
  });
  if (!allowed) return base::Fail(std::move(allowed.error()));

  auto issuer = EmittingIssuer(ctx);
  if (!issuer) return base::Fail(std::move(issuer.error()));
  const domain::TaxPayer customer = ResolveCustomer(*uow_, ctx, *sale);

  auto plan = PlanNumber(voiding->ElectronicReceipt, *issuer, DocumentKind::kCreditNote, now);
  if (!plan) return base::Fail(std::move(plan.error()));
  if (plan->authorized) return plan->access_key;
  // The document's date is the key's: today's for a new key, the earlier one's when kept.
  base::Date issue_date = base::LocalDate(now);
  if (plan->draw) {
    auto number = DrawNewNumber(*uow_, ctx, *issuer, issue_date, domain::kReceiptTypeCreditNote);
    if (!number) return base::Fail(std::move(number.error()));
    plan->sequential = std::move(number->sequential);
    plan->access_key = std::move(number->access_key);
  } else {
    issue_date = *sri::SplitAccessKey(plan->access_key)->IssueDate();
  }

  sri::NotaCredito nota =
      sri::MapToNotaCredito(*sale, *issuer, customer, plan->access_key, plan->sequential, motivo, issue_date);
  auto signed_document =
      SignDocument(DocumentKind::kCreditNote, *issuer, signature_password, sri::MarshalNotaCredito(nota));
  if (!signed_document) return base::Fail(std::move(signed_document.error()));

  domain::ElectronicReceipt fresh;
  fresh.TransactionID = voiding->ID;
  fresh.IssuerID = issuer->ID;
  fresh.TaxPayerID = customer.ID;
  fresh.AccessKey = plan->access_key;
  fresh.ReceiptType = std::string(domain::kReceiptTypeCreditNote);
  fresh.XMLContent = std::move(*signed_document);
  fresh.Environment = issuer->Environment;
  // A void taken back meanwhile is refused here, before anything is sent; the number drawn
  // above then stays used.
  auto receipt = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<domain::ElectronicReceipt> {
    if (auto stands = CheckVoidStands(ctx, unit, void_tx_id, original_tx_id); !stands) {
      return base::Fail(std::move(stands.error()));
    }
    return StoreReceipt(unit, ctx, voiding->ElectronicReceipt, std::move(fresh), now, false);
  });
  if (!receipt) return base::Fail(std::move(receipt.error()));
  if (auto sent = SendAndFollow(*receipt, DocumentKind::kCreditNote); !sent) return base::Fail(std::move(sent.error()));
  return receipt->AccessKey;
}

base::Result<bool> SriService::CanRevertVoid(const base::Context& ctx, std::int64_t void_tx_id) {
  auto receipt = uow_->ElectronicReceipts().GetLatestByTransactionID(ctx, void_tx_id);
  if (!receipt) return base::Fail(std::move(receipt.error()));
  if (!*receipt) return true;
  return domain::IsRefusedStatus((*receipt)->SRIStatus);
}

}  // namespace sorlen::application::service
