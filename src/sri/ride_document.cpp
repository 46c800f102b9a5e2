/*
 * Lays out a complete RIDE from its blocks of rows. Each public function calls the four builders
 * for its kind of receipt and passes their rows to Assemble, which stacks them on an empty
 * document in reading order. The builders don't know each other's heights: each returns
 * self-contained rows, so a block can grow without touching the others.
 */
#include "sri/ride_document.h"

#include "sri/ride_client_info.h"
#include "sri/ride_details.h"
#include "sri/ride_footer.h"
#include "sri/ride_header.h"

namespace sorlen::sri {

namespace {

namespace pdf = infrastructure::pdf;

// Height in millimetres of the blank row between two blocks.
constexpr double kGap = 2;

pdf::Document EmptyRide() {
  pdf::DocumentConfig config;
  // The bottom margin stays the builder's default: it fixes where every page ends.
  config.margins.left = 10;
  config.margins.right = 10;
  config.margins.top = 10;
  config.default_font = pdf::Font{.family = "arial", .style = pdf::FontStyle::Regular, .size = 10, .color = {}};
  // No page numbers are asked for, so a RIDE that runs over several pages shows none.
  config.page_numbers = std::nullopt;
  return pdf::Document(std::move(config));
}

// The order of the parameters is the order on paper. They are taken by value so that the builders'
// temporaries move into the document.
pdf::Document Assemble(std::vector<pdf::Row> header, std::vector<pdf::Row> client, std::vector<pdf::Row> details,
                       std::vector<pdf::Row> footer) {
  pdf::Document doc = EmptyRide();
  doc.AddRows(std::move(header));
  doc.AddRow(pdf::Row{kGap});
  doc.AddRows(std::move(client));
  doc.AddRow(pdf::Row{kGap});
  doc.AddRows(std::move(details));
  doc.AddRow(pdf::Row{kGap});
  doc.AddRows(std::move(footer));
  return doc;
}

}  // namespace

pdf::Document FacturaRideDocument(const Factura& factura, const std::filesystem::path& logoPath,
                                  const ZonedTime& authDate, std::string_view authNumber) {
  return Assemble(BuildHeader(factura, logoPath, authDate, authNumber), BuildClientInfo(factura),
                  BuildDetailsRows(factura), BuildFooter(factura));
}

pdf::Document NotaCreditoRideDocument(const NotaCredito& notaCredito, const std::filesystem::path& logoPath,
                                      const ZonedTime& authDate, std::string_view authNumber) {
  return Assemble(BuildHeaderNC(notaCredito, logoPath, authDate, authNumber), BuildClientInfoNC(notaCredito),
                  BuildDetailsRowsNC(notaCredito), BuildFooterNC(notaCredito));
}

}  // namespace sorlen::sri
