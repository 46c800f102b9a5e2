// The sending of a stored document claimed, and the authority's answers recorded, each in one
// short database transaction under the row locks of the receipt's movement, by movement and
// key: whichever desktop comes second sees what the first stored.
#include <optional>
#include <string>
#include <utility>

#include "application/service/sri_service.h"
#include "application/service/void_locks.h"
#include "base/clock.h"
#include "domain/codes.h"
#include "domain/invoice_bar.h"
#include "sri/document_decoder.h"

namespace sorlen::application::service {

namespace {

// The authority's copy may be stored only when it is a document of this receipt.
base::Status CheckAuthorizedCopy(const domain::ElectronicReceipt& receipt, const std::string& copy) {
  // The receipt's own type picks the decoder, so a copy of the other kind is not read with the
  // wrong schema. A copy that cannot be decoded fails here with the decoder's error, before any
  // key is compared.
  std::string key;
  if (receipt.ReceiptType == domain::kReceiptTypeCreditNote) {
    auto nota = sri::UnmarshalNotaCredito(copy);
    if (!nota) return base::Fail(std::move(nota.error()));
    key = nota->InfoTributaria.ClaveAcceso;
  } else {
    auto factura = sri::UnmarshalFactura(copy);
    if (!factura) return base::Fail(std::move(factura.error()));
    key = factura->InfoTributaria.ClaveAcceso;
  }
  // A readable document is not enough: the key inside it must equal the receipt's AccessKey, or
  // another receipt's XML would be stored under this one.
  if (key != receipt.AccessKey) return base::Fail("la copia autorizada lleva la clave " + key);
  return {};
}

// The movement of a receipt and its row of that key, both as stored under the movement's locks.
struct LockedReceipt {
  // Read only by ClaimSending, to ask whether the sale still allows the sending; the two recording
  // methods need just its lock.
  domain::Transaction movement;
  std::optional<domain::ElectronicReceipt> stored;  // none: the movement no longer holds the key
};

// Shared first step of the three transactions below. The movement is locked before the receipt
// row, and keeping that one order stops them from deadlocking on each other over these two rows. A
// missing row is not an error: it comes back as an empty `stored`, and each caller decides what
// that means.
base::Result<LockedReceipt> LockReceipt(const base::Context& ctx, domain::UnitOfWork& unit,
                                        const domain::ElectronicReceipt& receipt) {
  auto movement = LockMovementOfReceipt(ctx, unit, receipt.TransactionID);
  if (!movement) return base::Fail(std::move(movement.error()));
  auto stored = unit.ElectronicReceipts().LockByTransactionAndKey(ctx, receipt.TransactionID, receipt.AccessKey);
  if (!stored) return base::Wrap(stored.error(), "error obteniendo el comprobante");
  return LockedReceipt{.movement = std::move(*movement), .stored = std::move(*stored)};
}

// The receipt as the caller holds it, brought to what is stored.
void TakeStored(domain::ElectronicReceipt& receipt, const domain::ElectronicReceipt& stored) {
  // The document is moved out before the assignment overwrites it, and put back only if the stored
  // row carries none, so the caller does not lose the XML it was holding.
  std::string document = std::move(receipt.XMLContent);
  receipt = stored;
  if (receipt.XMLContent.empty()) receipt.XMLContent = std::move(document);
}

}  // namespace

// Compares what the caller last saw with the locked row. If two desktops both read an empty
// LastSentAt, the first stores 10:00:00; the second waits for the lock, finds 10:00:00 instead of
// empty and gets claimed = false. An unclaimed result is a success, not an error, and still
// carries the stored row, or none if the key is gone.
base::Result<SriService::Claim> SriService::ClaimSending(const base::Context& ctx,
                                                         const domain::ElectronicReceipt& seen) {
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<Claim> {
    auto locked = LockReceipt(ctx, unit, seen);
    if (!locked) return base::Fail(std::move(locked.error()));
    Claim claim{.claimed = false, .stored = std::move(locked->stored)};
    // Another desktop's sending since `seen` was read is in flight: it is not sent twice. A
    // set-aside attempt is only asked about; a voided sale's invoice too.
    if (!claim.stored || claim.stored->SRIStatus != seen.SRIStatus || claim.stored->LastSentAt != seen.LastSentAt ||
        claim.stored->SetAside ||
        domain::HeldReceiptBar(seen.ReceiptType, locked->movement) != domain::InvoiceBar::kNone) {
      return claim;
    }
    // One instant serves both the row and the returned copy, so the caller holds the same
    // LastSentAt that was handed to the database.
    const auto now = base::Now();
    if (auto recorded = unit.ElectronicReceipts().ClaimSending(ctx, claim.stored->ID, now); !recorded) {
      return base::Wrap(recorded.error(), "error al registrar el envío del comprobante");
    }
    claim.claimed = true;
    claim.stored->LastSentAt = now;
    claim.stored->UpdatedAt = now;
    return claim;
  });
}

// Returns nothing: a failure to store is logged, and the receipt in memory still takes the answer.
// Otherwise the receipt ends up as the stored row, which may differ from the answer given.
void SriService::RecordStatus(domain::ElectronicReceipt& receipt, const std::string& status,
                              const std::string& message, const std::optional<base::Timestamp>& authorization_date) {
  const auto ctx = AnswerContext();
  auto stored = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<LockedReceipt> {
    auto locked = LockReceipt(ctx, unit, receipt);
    if (!locked) return base::Fail(std::move(locked.error()));
    // An authorized receipt is final here: a late answer with another status must not overwrite
    // it.
    if (locked->stored && locked->stored->SRIStatus != domain::kStatusAutorizado) {
      auto written = unit.ElectronicReceipts().RecordAnswer(ctx, receipt.TransactionID, receipt.AccessKey, status,
                                                            message, authorization_date);
      if (!written) return base::Fail(std::move(written.error()));
      // The row was read before the write, so the new values are copied into it; without this
      // TakeStored would hand the caller the old status.
      locked->stored->SRIStatus = status;
      locked->stored->SRIMessage = message;
      locked->stored->AuthorizationDate = authorization_date;
    }
    return locked;
  });
  if (!stored) {
    error_logger_->Printf("No se pudo guardar el estado %s de %s: %s", status, receipt.AccessKey,
                          stored.error().Message());
    receipt.SRIStatus = status;
    receipt.SRIMessage = message;
    receipt.AuthorizationDate = authorization_date;
    return;
  }
  if (!stored->stored) {
    error_logger_->Printf("La respuesta %s del SRI para %s no se guarda: la transacción %s ya no tiene esa clave",
                          status, receipt.AccessKey, std::to_string(receipt.TransactionID));
    receipt.SRIStatus = status;
    receipt.SRIMessage = message;
    return;
  }
  // After a write the two are equal, so a difference means the row was already authorized and the
  // answer was skipped.
  if (stored->stored->SRIStatus != status) {
    info_logger_->Printf("El comprobante %s ya está %s: no se registra %s", receipt.AccessKey,
                         stored->stored->SRIStatus, status);
  }
  TakeStored(receipt, *stored->stored);
}

// Fails only when the transaction does; an unusable copy does not stop the authorization from
// being recorded.
base::Status SriService::ProcessSuccessfulAuthorization(domain::ElectronicReceipt& receipt,
                                                        const sri::Autorizacion& authorization,
                                                        const std::optional<base::Timestamp>& authorization_date,
                                                        bool deliver) {
  const auto ctx = AnswerContext();
  std::string copy = authorization.ComprobanteXML;
  if (!copy.empty()) {
    if (auto usable = CheckAuthorizedCopy(receipt, copy); !usable) {
      error_logger_->Printf("Copia autorizada del SRI descartada para %s: %s", receipt.AccessKey,
                            usable.error().Message());
      // With the copy emptied, the authorization is still recorded, just without the authority's
      // XML.
      copy.clear();
    }
  }
  constexpr const char* kAuthorized = "Autorización Exitosa";
  struct Recorded {
    domain::ElectronicReceipt stored;
    bool by_this_write = false;  // this write took the receipt to "AUTORIZADO"
  };
  auto recorded = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<Recorded> {
    auto locked = LockReceipt(ctx, unit, receipt);
    if (!locked) return base::Fail(std::move(locked.error()));
    if (!locked->stored) {
      // The movement holds another key now; the authority holds this one all the same.
      domain::ElectronicReceipt kept = receipt;
      // The flag goes on a copy, so the caller's receipt stays untouched if the transaction fails.
      kept.SetAside = true;
      kept.SRIStatus = std::string(domain::kStatusRecibida);  // authorized just below
      if (auto created = unit.ElectronicReceipts().Create(ctx, kept); !created) return base::Fail(created.error());
    }
    // The result tells whether this call made the change; it later decides who delivers.
    auto written = unit.ElectronicReceipts().RecordAuthorization(ctx, receipt.TransactionID, receipt.AccessKey, copy,
                                                                 kAuthorized, authorization_date);
    if (!written) return base::Fail(std::move(written.error()));
    // Read again because the write, and perhaps the insert, came after the first read.
    auto after = unit.ElectronicReceipts().LockByTransactionAndKey(ctx, receipt.TransactionID, receipt.AccessKey);
    if (!after) return base::Fail(std::move(after.error()));
    if (!*after) return base::Fail("el comprobante autorizado no se encontró al guardarlo");
    return Recorded{.stored = std::move(**after), .by_this_write = *written};
  });
  if (!recorded) return base::Fail(std::move(recorded.error()));

  // Must come before the checks below: SetAside is then the stored flag, not the one the caller
  // arrived with.
  TakeStored(receipt, recorded->stored);
  // When two desktops bring the same authorization, only the one whose write changed the row goes
  // on, so the customer is not sent it twice.
  if (!recorded->by_this_write) {
    info_logger_->Printf("La autorización de %s ya estaba registrada: no se entrega de nuevo", receipt.AccessKey);
    return {};
  }
  // Tested before `deliver`, so a set-aside receipt is held back even when delivery was asked for.
  // The call still succeeds, since the authorization is stored.
  if (receipt.SetAside) {
    error_logger_->Printf(
        "El SRI autorizó el comprobante %s, que la transacción %s ya no tiene como suyo: se guarda aparte y no se "
        "envía al cliente; anúlelo con una Nota de Crédito",
        receipt.AccessKey, std::to_string(receipt.TransactionID));
    return {};
  }
  if (!deliver) {
    info_logger_->Printf("Comprobante %s autorizado: no se envía al cliente", receipt.AccessKey);
    return {};
  }
  // Queued only after the transaction has returned success, so nothing goes out for an
  // authorization that was not saved.
  QueueDelivery(receipt);
  return {};
}

}  // namespace sorlen::application::service
