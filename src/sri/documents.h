#pragma once

#include <optional>
#include <string>
#include <vector>

// The invoice (`factura`) and credit note (`notaCredito`) as the tax authority's schemas
// lay them out. Every value is preformatted text: the mappings format amounts, dates and
// codes before they reach a record, and the marshaller writes the text as it is.
// Members named like their types spell the type with its namespace.
namespace sorlen::sri {

inline constexpr const char* kDocumentId = "comprobante";
inline constexpr const char* kFacturaVersion = "1.1.0";
inline constexpr const char* kNotaCreditoVersion = "1.0.0";
// The credit-note schema version whose quantities and prices take six decimals.
inline constexpr const char* kNotaCreditoSixDecimalsVersion = "1.1.0";

struct InfoTributaria {
  std::string Ambiente;
  std::string TipoEmision;
  std::string RazonSocial;
  std::string NombreComercial;  // omitted when empty
  std::string Ruc;
  std::string ClaveAcceso;
  std::string CodDoc;
  std::string Estab;
  std::string PtoEmi;
  std::string Secuencial;
  std::string DirMatriz;
  std::string AgenteRetencion;     // omitted when empty
  std::string ContribuyenteRimpe;  // omitted when empty

  bool operator==(const InfoTributaria&) const = default;
};

struct TotalImpuesto {
  std::string Codigo;
  std::string CodigoPorcentaje;
  std::string BaseImponible;
  std::string Valor;
  std::string ValorDevolucionIva;  // omitted when empty

  bool operator==(const TotalImpuesto&) const = default;
};

struct Pago {
  std::string FormaPago;
  std::string Total;
  std::string Plazo;         // omitted when empty
  std::string UnidadTiempo;  // omitted when empty

  bool operator==(const Pago&) const = default;
};

// Optional texts are omitted when empty; everything else is always written.
struct InfoFactura {
  std::string FechaEmision;
  std::string DirEstablecimiento;     // optional
  std::string ContribuyenteEspecial;  // optional
  std::string ObligadoContabilidad;   // optional
  std::string TipoIdentificacionComprador;
  std::string GuiaRemision;  // optional
  std::string RazonSocialComprador;
  std::string IdentificacionComprador;
  std::string DireccionComprador;  // optional
  std::string TotalSinImpuestos;
  std::string TotalDescuento;
  std::vector<TotalImpuesto> TotalConImpuestos;
  std::string Propina;
  std::string ImporteTotal;
  std::string Moneda;
  // Foreign-trade, withholding and reimbursement totals: optional, and of them the
  // mapping fills only the plate. Written where the schema puts each of them.
  std::string ComercioExterior;
  std::string IncoTermFactura;
  std::string LugarIncoTerm;
  std::string PaisOrigen;
  std::string PuertoEmbarque;
  std::string PuertoDestino;
  std::string PaisDestino;
  std::string PaisAdquisicion;
  std::string Placa;
  std::string ValorRetIva;
  std::string ValorRetRenta;
  std::string CodDocReemb;  // written as the schema's `codDocReembolso`
  std::string TotalComprobantesReembolso;
  std::string TotalBaseImponibleReembolso;
  std::string TotalImpuestoReembolso;
  std::vector<Pago> Pagos;

  bool operator==(const InfoFactura&) const = default;
};

struct Impuesto {
  std::string Codigo;
  std::string CodigoPorcentaje;
  std::string Tarifa;
  std::string BaseImponible;
  std::string Valor;

  bool operator==(const Impuesto&) const = default;
};

// Written as an empty `detAdicional` element with the two attributes.
struct DetalleAdicional {
  std::string Nombre;
  std::string Valor;

  bool operator==(const DetalleAdicional&) const = default;
};

struct Detalle {
  std::string CodigoPrincipal;  // omitted when empty
  std::string CodigoAuxiliar;   // omitted when empty
  std::string Descripcion;
  std::string Cantidad;
  std::string PrecioUnitario;
  std::string Descuento;
  std::string PrecioTotalSinImpuesto;
  std::optional<std::vector<DetalleAdicional>> DetallesAdicionales;
  std::vector<Impuesto> Impuestos;

  bool operator==(const Detalle&) const = default;
};

struct DetalleImpuestoReembolso {
  std::string Codigo;
  std::string CodigoPorcentaje;
  std::string Tarifa;
  std::string BaseImponibleReembolso;
  std::string ImpuestoReembolso;

  bool operator==(const DetalleImpuestoReembolso&) const = default;
};

struct ReembolsoDetalle {
  std::string TipoIdentificacionProveedorReembolso;
  std::string IdentificacionProveedorReembolso;
  std::string CodPaisPagoProveedorReembolso;
  std::string TipoProveedorReembolso;
  std::string CodDocReembolso;
  std::string EstabDocReembolso;
  std::string PtoEmiDocReembolso;
  std::string SecuencialDocReembolso;
  std::string FechaEmisionDocReembolso;
  std::string NumeroautorizacionDocReemb;
  std::vector<DetalleImpuestoReembolso> DetalleImpuestos;

  bool operator==(const ReembolsoDetalle&) const = default;
};

struct Factura {
  std::string ID;       // always written as "comprobante"
  std::string Version;  // "1.1.0" when empty
  sri::InfoTributaria InfoTributaria;
  sri::InfoFactura InfoFactura;
  std::vector<Detalle> Detalles;
  std::optional<std::vector<ReembolsoDetalle>> Reembolsos;

  bool operator==(const Factura&) const = default;
};

struct InfoNotaCredito {
  std::string FechaEmision;
  std::string DirEstablecimiento;  // omitted when empty
  std::string TipoIdentificacionComprador;
  std::string RazonSocialComprador;
  std::string IdentificacionComprador;
  std::string ContribuyenteEspecial;  // omitted when empty
  std::string ObligadoContabilidad;
  std::string Rise;  // omitted when empty
  std::string CodDocModificado;
  std::string NumDocModificado;
  std::string FechaEmisionDocSustento;
  std::string TotalSinImpuestos;
  std::string ValorModificacion;
  std::string Moneda;
  std::vector<TotalImpuesto> TotalConImpuestos;
  std::string Motivo;
  std::string ComercioExterior;  // omitted when empty
  std::string Placa;             // omitted when empty

  bool operator==(const InfoNotaCredito&) const = default;
};

struct DetalleNC {
  std::string CodigoInterno;    // omitted when empty
  std::string CodigoAdicional;  // omitted when empty
  std::string Descripcion;
  std::string Cantidad;
  std::string PrecioUnitario;
  std::string Descuento;
  std::string PrecioTotalSinImpuesto;
  std::optional<std::vector<DetalleAdicional>> DetallesAdicionales;
  std::vector<Impuesto> Impuestos;

  bool operator==(const DetalleNC&) const = default;
};

struct NotaCredito {
  std::string ID;       // always written as "comprobante"
  std::string Version;  // "1.0.0" when empty
  sri::InfoTributaria InfoTributaria;
  sri::InfoNotaCredito InfoNotaCredito;
  std::vector<DetalleNC> Detalles;

  bool operator==(const NotaCredito&) const = default;
};

}  // namespace sorlen::sri
