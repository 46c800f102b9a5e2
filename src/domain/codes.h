#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

// Codes of the tax authority (SRI) and fixed values that several layers share. They are
// open sets stored as text or numbers, so records keep the raw value and compare it here.
namespace sorlen::domain {

// Status of an electronic receipt (`sri_status`). An emission also stores any other
// verdict text of the authorization service exactly as it came.
inline constexpr std::string_view kStatusPendiente = "PENDIENTE";
inline constexpr std::string_view kStatusRecibida = "RECIBIDA";
inline constexpr std::string_view kStatusEnProceso = "EN PROCESO";
inline constexpr std::string_view kStatusDevuelta = "DEVUELTA";
inline constexpr std::string_view kStatusErrorRed = "ERROR_RED";
inline constexpr std::string_view kStatusAutorizado = "AUTORIZADO";
inline constexpr std::string_view kStatusRechazado = "RECHAZADO";
inline constexpr std::string_view kStatusNoAutorizado = "NO AUTORIZADO";
// Recognised by the pending queue and its icons; nothing stores it.
inline constexpr std::string_view kStatusErrorEnvio = "ERROR_ENVIO";

// The statuses that the pending queue and the synchronisation pick up.
inline constexpr std::array<std::string_view, 5> kPendingStatuses{
    kStatusPendiente, kStatusRecibida, kStatusEnProceso, kStatusErrorEnvio, kStatusErrorRed};

// A receipt the authority may still receive or authorize.
inline constexpr std::array<std::string_view, 4> kInFlightStatuses{kStatusPendiente, kStatusErrorRed,
                                                                   kStatusRecibida, kStatusEnProceso};
// A receipt the authority refused: no document of it stands.
inline constexpr std::array<std::string_view, 3> kRefusedStatuses{kStatusDevuelta, kStatusRechazado,
                                                                  kStatusNoAutorizado};

inline bool IsInFlight(std::string_view status) {
  return std::ranges::find(kInFlightStatuses, status) != kInFlightStatuses.end();
}
inline bool IsRefusedStatus(std::string_view status) {
  return std::ranges::find(kRefusedStatuses, status) != kRefusedStatuses.end();
}

// Receipt types (`codDoc`).
inline constexpr std::string_view kReceiptTypeInvoice = "01";
inline constexpr std::string_view kReceiptTypeCreditNote = "04";

// Tax-authority environments a receipt is sent to.
inline constexpr std::int64_t kEnvironmentTest = 1;
inline constexpr std::int64_t kEnvironmentProduction = 2;

// The anonymous customer of a sale.
inline constexpr std::string_view kFinalConsumerIdentification = "9999999999999";
inline constexpr std::string_view kFinalConsumerName = "CONSUMIDOR FINAL";

// Payment methods (`formaPago`).
inline constexpr std::string_view kPaymentCash = "01";
inline constexpr std::string_view kPaymentCard = "19";             // credit or debit card
inline constexpr std::string_view kPaymentFinancialSystem = "20";  // other, through the financial system

// Identification types of a customer or a reimbursed supplier.
inline constexpr std::string_view kIdTypeRuc = "04";
inline constexpr std::string_view kIdTypeCedula = "05";
inline constexpr std::string_view kIdTypePassport = "06";
inline constexpr std::string_view kIdTypeFinalConsumer = "07";
inline constexpr std::string_view kIdTypeForeign = "08";

// VAT rate codes (`codigoPorcentaje`) of an invoice line. Only kVatRate15 carries VAT in
// the totals; every other code counts into the 0 % subtotal.
inline constexpr std::int64_t kVatRate0 = 0;
inline constexpr std::int64_t kVatRate15 = 4;
inline constexpr std::int64_t kVatRate5 = 5;
inline constexpr std::int64_t kVatRateNoObject = 6;
inline constexpr std::int64_t kVatRateExempt = 7;
inline constexpr std::int64_t kVatRate8 = 8;
inline constexpr std::int64_t kVatRate13 = 10;
// The issuer's default when the configuration chose none.
inline constexpr std::int64_t kVatRateNone = -1;

}  // namespace sorlen::domain
