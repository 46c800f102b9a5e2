#pragma once

#include <filesystem>
#include <string>

#include "sri/documents.h"
#include "sri/zoned_time.h"

// Receipt records as they come back from stored XML, and logos, for the RIDE tests.
namespace sorlen::sri::testing {

// 12 June 2025 15:15:30 UTC, shown in Ecuador's zone: 12/06/2025 10:15:30.
ZonedTime SampleAuthDate();

// An invoice of Comercial Andina S.A., 001-002-000000123, to a hardware shop with a RUC,
// paid by transfer at 30 days, with `lines` lines (every fourth at 0 %, the rest at 15 %)
// and totals that add up. No withholding, RIMPE, remission guide, plate or tip.
Factura RideFactura(int lines);

// The credit note 001-002-000000045 that voids that invoice with `lines` lines. No plate.
NotaCredito RideNotaCredito(int lines);

// Solid pictures written to `path`: a red PNG 300 x 200 pixels, a blue JPEG 200 x 300.
void WriteRedPng(const std::filesystem::path& path);
void WriteBlueJpeg(const std::filesystem::path& path);

}  // namespace sorlen::sri::testing
