// Time to render one invoice RIDE to a file, warm (fonts and shaping caches loaded), for
// a short and a long invoice.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sri/ride_generator.h"

namespace {

using namespace sorlen::sri;

// Fills an invoice in memory with a chosen number of lines and times its rendering to a temporary
// PDF. BM_FacturaRide takes the line count from the benchmark argument, renders once untimed to
// warm the caches, then renders the same invoice to the same path in each iteration and removes
// the file at the end.
Factura Invoice(int lines) {
  Factura factura;
  InfoTributaria& t = factura.InfoTributaria;
  t.Ambiente = "1";
  t.RazonSocial = "Comercial Andina S.A.";
  t.NombreComercial = "Andina";
  t.Ruc = "1790012345001";
  t.ClaveAcceso = "1206202501179001234500110010020000001231234567815";
  t.Estab = "001";
  t.PtoEmi = "002";
  t.Secuencial = "000000123";
  t.DirMatriz = "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito";
  InfoFactura& f = factura.InfoFactura;
  f.FechaEmision = "12/06/2025";
  f.DirEstablecimiento = "Av. 6 de Diciembre N24-253, Quito";
  f.ObligadoContabilidad = "SI";
  f.RazonSocialComprador = "Ferretería El Martillo";
  f.IdentificacionComprador = "0991234567001";
  f.DireccionComprador = "Av. 9 de Octubre 100 y Malecón, Guayaquil";
  f.TotalSinImpuestos = "100.00";
  f.TotalDescuento = "0.00";
  f.TotalConImpuestos = {{"2", "4", "100.00", "15.00", ""}};
  f.Propina = "0.00";
  f.ImporteTotal = "115.00";
  f.Pagos = {{"20", "115.00", "30", "dias"}};
  for (int i = 0; i < lines; ++i) {
    Detalle line;
    line.CodigoPrincipal = "FER-" + std::to_string(100 + i);
    line.Descripcion = "Martillo de uña 16 oz, mango de fibra de vidrio (lote " + std::to_string(i + 1) + ")";
    line.Cantidad = "2.000000";
    line.PrecioUnitario = "8.500000";
    line.Descuento = "0.00";
    line.PrecioTotalSinImpuesto = "17.00";
    factura.Detalles.push_back(std::move(line));
  }
  return factura;
}

void BM_FacturaRide(benchmark::State& state) {
  const Factura factura = Invoice(static_cast<int>(state.range(0)));
  std::string path = (std::filesystem::temp_directory_path() / "ride-bench-XXXXXX.pdf").string();
  // Replaces the XXXXXX inside path itself and creates the file, so the name is unique; 4 is the
  // length of the ".pdf" suffix to leave alone. The descriptor is closed at once because the
  // generator is given a path.
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) std::abort();
  close(fd);
  // Taken once, so every iteration prints the same time; -300 minutes is an offset of five hours
  // behind UTC.
  const ZonedTime authDate{std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()),
                           std::chrono::minutes{-300}};
  const RideGenerator generator;
  // The untimed warm-up. A failure here ends the whole run, while one inside the loop is reported
  // for this benchmark only.
  if (!generator.GenerateFacturaRide(factura, path, "", authDate, factura.InfoTributaria.ClaveAcceso)) std::abort();
  for (auto _ : state) {
    auto done = generator.GenerateFacturaRide(factura, path, "", authDate, factura.InfoTributaria.ClaveAcceso);
    if (!done) state.SkipWithError(done.error().Message().c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_FacturaRide)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
