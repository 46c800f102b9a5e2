/*
 * Turns a receipt record into a PDF file in two steps: the document is laid out, then generated
 * and saved by one helper shared by both kinds of receipt. The kinds differ in their layout
 * function and in the words put before a generation error.
 */
#include "sri/ride_generator.h"

#include "sri/ride_document.h"

namespace sorlen::sri {

namespace {

// Generates the whole PDF before touching `ridePath`, so a generation failure leaves an existing
// file as it was. Only that failure gets the `failure` prefix; the status of Save passes through
// unchanged.
base::Status GenerateAndSave(const infrastructure::pdf::Document& doc, const std::filesystem::path& ridePath,
                             std::string_view failure) {
  auto pdf = doc.Generate();
  if (!pdf) return base::Wrap(pdf.error(), failure);
  return pdf->Save(ridePath);
}

}  // namespace

base::Status RideGenerator::GenerateFacturaRide(const Factura& factura, const std::filesystem::path& ridePath,
                                                const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                                std::string_view authNumber) const {
  return GenerateAndSave(FacturaRideDocument(factura, logoPath, authDate, authNumber), ridePath,
                         "error generando RIDE");
}

base::Status RideGenerator::GenerateNotaCreditoRide(const NotaCredito& notaCredito,
                                                    const std::filesystem::path& ridePath,
                                                    const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                                    std::string_view authNumber) const {
  return GenerateAndSave(NotaCreditoRideDocument(notaCredito, logoPath, authDate, authNumber), ridePath,
                         "error generando RIDE NC");
}

}  // namespace sorlen::sri
