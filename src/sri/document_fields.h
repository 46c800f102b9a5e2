#pragma once

#include "sri/documents.h"

// The one listing of every receipt element, in schema order, that both the marshaller
// and the decoder walk, so writing and reading a document cannot drift apart.
// A visitor offers:
//   Attribute(name, text)            an attribute of the element being visited
//   Text(name, text)                 an element always written
//   Optional(name, text)             an element left out when its text is empty
//   Block(name, record)              a nested element always written
//   List(wrapper, item, vector)      a wrapper always written, one item per entry
//   OptionalList(wrapper, item, optional<vector>)  the same, left out when absent
namespace sorlen::sri {

template <class V>
void Fields(V& v, InfoTributaria& r) {
  v.Text("ambiente", r.Ambiente);
  v.Text("tipoEmision", r.TipoEmision);
  v.Text("razonSocial", r.RazonSocial);
  v.Optional("nombreComercial", r.NombreComercial);
  v.Text("ruc", r.Ruc);
  v.Text("claveAcceso", r.ClaveAcceso);
  v.Text("codDoc", r.CodDoc);
  v.Text("estab", r.Estab);
  v.Text("ptoEmi", r.PtoEmi);
  v.Text("secuencial", r.Secuencial);
  v.Text("dirMatriz", r.DirMatriz);
  v.Optional("agenteRetencion", r.AgenteRetencion);
  v.Optional("contribuyenteRimpe", r.ContribuyenteRimpe);
}

template <class V>
void Fields(V& v, TotalImpuesto& r) {
  v.Text("codigo", r.Codigo);
  v.Text("codigoPorcentaje", r.CodigoPorcentaje);
  v.Text("baseImponible", r.BaseImponible);
  v.Text("valor", r.Valor);
  v.Optional("valorDevolucionIva", r.ValorDevolucionIva);
}

template <class V>
void Fields(V& v, Pago& r) {
  v.Text("formaPago", r.FormaPago);
  v.Text("total", r.Total);
  v.Optional("plazo", r.Plazo);
  v.Optional("unidadTiempo", r.UnidadTiempo);
}

// The foreign-trade, reimbursement and withholding elements stand where the invoice
// schema puts them (and the reimbursement document code under the schema's name), so a
// record that fills them still gives a valid document.
template <class V>
void Fields(V& v, InfoFactura& r) {
  v.Text("fechaEmision", r.FechaEmision);
  v.Optional("dirEstablecimiento", r.DirEstablecimiento);
  v.Optional("contribuyenteEspecial", r.ContribuyenteEspecial);
  v.Optional("obligadoContabilidad", r.ObligadoContabilidad);
  v.Optional("comercioExterior", r.ComercioExterior);
  v.Optional("incoTermFactura", r.IncoTermFactura);
  v.Optional("lugarIncoTerm", r.LugarIncoTerm);
  v.Optional("paisOrigen", r.PaisOrigen);
  v.Optional("puertoEmbarque", r.PuertoEmbarque);
  v.Optional("puertoDestino", r.PuertoDestino);
  v.Optional("paisDestino", r.PaisDestino);
  v.Optional("paisAdquisicion", r.PaisAdquisicion);
  v.Text("tipoIdentificacionComprador", r.TipoIdentificacionComprador);
  v.Optional("guiaRemision", r.GuiaRemision);
  v.Text("razonSocialComprador", r.RazonSocialComprador);
  v.Text("identificacionComprador", r.IdentificacionComprador);
  v.Optional("direccionComprador", r.DireccionComprador);
  v.Text("totalSinImpuestos", r.TotalSinImpuestos);
  v.Text("totalDescuento", r.TotalDescuento);
  v.Optional("codDocReembolso", r.CodDocReemb);
  v.Optional("totalComprobantesReembolso", r.TotalComprobantesReembolso);
  v.Optional("totalBaseImponibleReembolso", r.TotalBaseImponibleReembolso);
  v.Optional("totalImpuestoReembolso", r.TotalImpuestoReembolso);
  v.List("totalConImpuestos", "totalImpuesto", r.TotalConImpuestos);
  v.Text("propina", r.Propina);
  v.Text("importeTotal", r.ImporteTotal);
  v.Text("moneda", r.Moneda);
  v.Optional("placa", r.Placa);
  v.List("pagos", "pago", r.Pagos);
  v.Optional("valorRetIva", r.ValorRetIva);
  v.Optional("valorRetRenta", r.ValorRetRenta);
}

template <class V>
void Fields(V& v, Impuesto& r) {
  v.Text("codigo", r.Codigo);
  v.Text("codigoPorcentaje", r.CodigoPorcentaje);
  v.Text("tarifa", r.Tarifa);
  v.Text("baseImponible", r.BaseImponible);
  v.Text("valor", r.Valor);
}

template <class V>
void Fields(V& v, DetalleAdicional& r) {
  v.Attribute("nombre", r.Nombre);
  v.Attribute("valor", r.Valor);
}

// The line fields after the two codes, shared by invoice and credit-note lines.
template <class V, class Line>
void LineFields(V& v, Line& r) {
  v.Text("descripcion", r.Descripcion);
  v.Text("cantidad", r.Cantidad);
  v.Text("precioUnitario", r.PrecioUnitario);
  v.Text("descuento", r.Descuento);
  v.Text("precioTotalSinImpuesto", r.PrecioTotalSinImpuesto);
  v.OptionalList("detallesAdicionales", "detAdicional", r.DetallesAdicionales);
  v.List("impuestos", "impuesto", r.Impuestos);
}

template <class V>
void Fields(V& v, Detalle& r) {
  v.Optional("codigoPrincipal", r.CodigoPrincipal);
  v.Optional("codigoAuxiliar", r.CodigoAuxiliar);
  LineFields(v, r);
}

template <class V>
void Fields(V& v, DetalleNC& r) {
  v.Optional("codigoInterno", r.CodigoInterno);
  v.Optional("codigoAdicional", r.CodigoAdicional);
  LineFields(v, r);
}

template <class V>
void Fields(V& v, DetalleImpuestoReembolso& r) {
  v.Text("codigo", r.Codigo);
  v.Text("codigoPorcentaje", r.CodigoPorcentaje);
  v.Text("tarifa", r.Tarifa);
  v.Text("baseImponibleReembolso", r.BaseImponibleReembolso);
  v.Text("impuestoReembolso", r.ImpuestoReembolso);
}

template <class V>
void Fields(V& v, ReembolsoDetalle& r) {
  v.Text("tipoIdentificacionProveedorReembolso", r.TipoIdentificacionProveedorReembolso);
  v.Text("identificacionProveedorReembolso", r.IdentificacionProveedorReembolso);
  v.Text("codPaisPagoProveedorReembolso", r.CodPaisPagoProveedorReembolso);
  v.Text("tipoProveedorReembolso", r.TipoProveedorReembolso);
  v.Text("codDocReembolso", r.CodDocReembolso);
  v.Text("estabDocReembolso", r.EstabDocReembolso);
  v.Text("ptoEmiDocReembolso", r.PtoEmiDocReembolso);
  v.Text("secuencialDocReembolso", r.SecuencialDocReembolso);
  v.Text("fechaEmisionDocReembolso", r.FechaEmisionDocReembolso);
  v.Text("numeroautorizacionDocReemb", r.NumeroautorizacionDocReemb);
  v.List("detalleImpuestos", "detalleImpuesto", r.DetalleImpuestos);
}

template <class V>
void Fields(V& v, Factura& r) {
  v.Attribute("id", r.ID);
  v.Attribute("version", r.Version);
  v.Block("infoTributaria", r.InfoTributaria);
  v.Block("infoFactura", r.InfoFactura);
  v.List("detalles", "detalle", r.Detalles);
  v.OptionalList("reembolsos", "reembolsoDetalle", r.Reembolsos);
}

// The credit-note schema has no establishment address element that may be empty: an
// empty address is left out.
template <class V>
void Fields(V& v, InfoNotaCredito& r) {
  v.Text("fechaEmision", r.FechaEmision);
  v.Optional("dirEstablecimiento", r.DirEstablecimiento);
  v.Text("tipoIdentificacionComprador", r.TipoIdentificacionComprador);
  v.Text("razonSocialComprador", r.RazonSocialComprador);
  v.Text("identificacionComprador", r.IdentificacionComprador);
  v.Optional("contribuyenteEspecial", r.ContribuyenteEspecial);
  v.Text("obligadoContabilidad", r.ObligadoContabilidad);
  v.Optional("rise", r.Rise);
  v.Text("codDocModificado", r.CodDocModificado);
  v.Text("numDocModificado", r.NumDocModificado);
  v.Text("fechaEmisionDocSustento", r.FechaEmisionDocSustento);
  v.Text("totalSinImpuestos", r.TotalSinImpuestos);
  v.Text("valorModificacion", r.ValorModificacion);
  v.Text("moneda", r.Moneda);
  v.List("totalConImpuestos", "totalImpuesto", r.TotalConImpuestos);
  v.Text("motivo", r.Motivo);
  v.Optional("comercioExterior", r.ComercioExterior);
  v.Optional("placa", r.Placa);
}

template <class V>
void Fields(V& v, NotaCredito& r) {
  v.Attribute("id", r.ID);
  v.Attribute("version", r.Version);
  v.Block("infoTributaria", r.InfoTributaria);
  v.Block("infoNotaCredito", r.InfoNotaCredito);
  v.List("detalles", "detalle", r.Detalles);
}

}  // namespace sorlen::sri
