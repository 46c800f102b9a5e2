// The credit note that annuls the authorized invoice of a voided sale, and whether a void may
// be taken back after its credit note failed.
#include <algorithm>
#include <utility>

#include "application/service/emission_customer.h"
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

// Emits a credit note in two stages: reads and checks without locks, then one transaction in
// StoreUnderLock that repeats the decisive checks under row locks and stores the signed document.
// Sending comes after that transaction. EmitirNotaCredito drives the stages, while StoreUnderLock
// calls LockEmissionRows, PrepareCreditNote and BuildCreditNote in that order. A LockedEmission
// carries the receipt seen and the number planned from the first stage into the second, so a
// change in between is noticed. CanRevertVoid answers from the stored receipt alone and asks the
// authority nothing.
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
  // Keyed by the void's movement, the id SyncReceipt also locks for this receipt, so an emission
  // and a synchronisation of the same credit note do not overlap inside this service.
  const auto busy = busy_transactions_.TryLock(void_tx_id);
  if (!busy) return base::Fail("ya hay una emisión en curso para esta nota de crédito");

  auto& transactions = uow_->Transactions();
  auto voiding = transactions.GetTransactionByID(
      ctx, void_tx_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  if (!voiding) return base::Fail(std::move(voiding.error()));
  auto sale = transactions.GetTransactionByID(
      ctx, original_tx_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  if (!sale) return base::Fail(std::move(sale.error()));
  // This is the sale's own receipt, the invoice to annul. The void's receipt, read above, is the
  // credit note's and decides its number further down.
  if (!sale->ElectronicReceipt || sale->ElectronicReceipt->SRIStatus != domain::kStatusAutorizado) {
    return base::Fail("la transacción original no tiene una factura autorizada para anular");
  }

  auto issuer = EmittingIssuer(ctx);
  if (!issuer) return base::Fail(std::move(issuer.error()));

  auto plan = PlanNumber(voiding->ElectronicReceipt, *issuer, DocumentKind::kCreditNote, now);
  if (!plan) return base::Fail(std::move(plan.error()));
  // An authorized credit note needs no signature and no sending: its key is the answer, and the
  // password goes unused.
  if (plan->authorized) return plan->access_key;
  auto signer = OpenSigner(*issuer, signature_password);
  if (!signer) return base::Fail(std::move(signer.error()));

  // The receipt belongs to the void, while items and customer come from the original sale. For
  // void 57 of sale 40, movement_id is 57 and sale_id is 40; an invoice passes one id for both.
  const LockedEmission emission{
      .kind = DocumentKind::kCreditNote,
      .movement_id = voiding->ID,
      .sale_id = original_tx_id,
      .seen = voiding->ElectronicReceipt,
      .plan = *plan,
      .reason = motivo,
  };
  auto receipt = StoreUnderLock(ctx, emission, *issuer, **signer, now);
  if (!receipt) return base::Fail(std::move(receipt.error()));
  // StoreUnderLock may hand back a row that another station got authorized in the meantime. Only a
  // row still pending goes on to be sent.
  if (receipt->SRIStatus == domain::kStatusAutorizado) return receipt->AccessKey;
  if (auto sent = SendAndFollow(*receipt, DocumentKind::kCreditNote); !sent) return base::Fail(std::move(sent.error()));
  return receipt->AccessKey;
}

base::Status SriService::LockEmissionRows(const base::Context& ctx, domain::UnitOfWork& unit,
                                          const LockedEmission& emission) {
  // Has to come first in the transaction: the comparison of the stored receipt with the one seen
  // earlier means something only once these rows can no longer change.
  if (emission.kind == DocumentKind::kCreditNote) {
    return CheckVoidStands(ctx, unit, emission.movement_id, emission.sale_id);
  }
  if (auto locked = unit.Transactions().LockTransactionState(ctx, emission.movement_id); !locked) {
    return base::Wrap(locked.error(), "error obteniendo transacción");
  }
  return {};
}

// Under the locks the void's revert takes: whichever of the two comes second sees what the first
// stored. A new key carries the day of emission.
base::Result<SriService::DocumentSource> SriService::PrepareCreditNote(const base::Context& ctx,
                                                                       domain::UnitOfWork& unit,
                                                                       const LockedEmission& emission,
                                                                       base::Timestamp now) {
  if (auto allowed = CheckCreditNoteCustomerOf(ctx, unit, emission.sale_id); !allowed) {
    return base::Fail(std::move(allowed.error()));
  }
  auto sale = unit.Transactions().GetTransactionByID(
      ctx, emission.sale_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems}));
  if (!sale) return base::Fail(std::move(sale.error()));
  // A failed read here is no error: the sale then keeps the items that the read above gave it.
  if (auto items = unit.Transactions().GetItemsByTransactionID(ctx, sale->ID)) sale->Items = std::move(*items);
  // A sale of 3 March whose credit note is emitted on the 5th gets a key dated the 5th. An invoice
  // differs: it passes the sale's own date.
  return DocumentSource{.sale = std::move(*sale), .key_date = base::LocalDate(now)};
}

base::Result<SriService::Draft> SriService::BuildCreditNote(const base::Context& ctx, domain::UnitOfWork& unit,
                                                            const DocumentSource& source,
                                                            const LockedEmission& emission,
                                                            const domain::Issuer& issuer, const NumberPlan& plan) {
  const domain::TaxPayer customer = ResolveCustomer(unit, ctx, source.sale);
  // The document's date is the key's: the day of emission for a new key, the earlier one's when kept.
  const base::Date issue_date = plan.draw ? source.key_date : *sri::SplitAccessKey(plan.access_key)->IssueDate();
  sri::NotaCredito nota = sri::MapToNotaCredito(source.sale, issuer, customer, plan.access_key, plan.sequential,
                                                emission.reason, issue_date);
  // This customer id reaches the database only when the receipt is created; StoreReceipt leaves
  // the stored one alone when it rewrites a credit note's row.
  return Draft{.document = sri::MarshalNotaCredito(nota), .customer_id = customer.ID};
}

base::Result<bool> SriService::CanRevertVoid(const base::Context& ctx, std::int64_t void_tx_id) {
  auto receipt = uow_->ElectronicReceipts().GetLatestByTransactionID(ctx, void_tx_id);
  if (!receipt) return base::Fail(std::move(receipt.error()));
  // The read worked and found no row: no credit note is stored for this void, so none stands in
  // the way.
  if (!*receipt) return true;
  // Only a refusal frees the void. A receipt still pending, or one authorized, gives false, since
  // the authority may hold or accept that credit note.
  return domain::IsRefusedStatus((*receipt)->SRIStatus);
}

}  // namespace sorlen::application::service
