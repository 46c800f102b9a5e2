/*
 * Tests the questions asked of the authority's answers: how many receipts a reply counts, whether
 * a submission was received, which errors it lists and whether a receipt is authorized. The answer
 * types keep the texts as they arrive and their methods interpret them when called, so the tests
 * simply fill in the fields.
 */
#include "sri/answers.h"

#include <gtest/gtest.h>

namespace sorlen::sri {
namespace {

TEST(RespuestaAutorizacion, TotalComprobantesReadsADecimalInteger) {
  struct Case {
    const char* text;
    int want;
  };
  // The whole text must be a number: one blank or a trailing .0 gives 0, as does a value too large
  // for an int. One leading plus is accepted, but no second sign after it, and a negative count
  // passes through as it stands.
  const Case kCases[] = {{"3", 3}, {"0", 0}, {"", 0}, {"tres", 0}, {"3 ", 0}, {" 3", 0}, {"3.0", 0},
                         {"+2", 2}, {"-1", -1}, {"+", 0}, {"+-1", 0}, {"99999999999", 0}};
  for (const auto& c : kCases) {
    RespuestaAutorizacion respuesta;
    respuesta.NumeroComprobantes = c.text;
    EXPECT_EQ(respuesta.TotalComprobantes(), c.want) << "\"" << c.text << "\"";
  }
}

RespuestaRecepcion Devuelta() {
  RespuestaRecepcion respuesta;
  respuesta.Estado = "DEVUELTA";
  respuesta.Comprobantes = {
      {.ClaveAcceso = "k1",
       .Mensajes = {{.Identificador = "35", .Mensaje = "ARCHIVO NO CUMPLE ESTRUCTURA XML", .InformacionAdicional = "",
                     .Tipo = "ERROR"},
                    {.Identificador = "26", .Mensaje = "TAMAÑO", .InformacionAdicional = "", .Tipo = "ERROR"}}},
      {.ClaveAcceso = "k2",
       .Mensajes = {{.Identificador = "43", .Mensaje = "CLAVE ACCESO REGISTRADA", .InformacionAdicional = "",
                     .Tipo = "ERROR"}}},
  };
  return respuesta;
}

TEST(RespuestaRecepcion, QueriesOverAllEntries) {
  const RespuestaRecepcion devuelta = Devuelta();
  EXPECT_FALSE(devuelta.EsExitosa());
  // The messages of both entries come back as one list, in entry order and then message order: 35
  // and 26 from k1, then 43 from k2.
  const ListaMensajes errores = devuelta.ObtenerErrores();
  ASSERT_EQ(errores.size(), 3u);
  EXPECT_EQ(errores[0].Identificador, "35");
  EXPECT_EQ(errores[1].Identificador, "26");
  EXPECT_EQ(errores[2].Identificador, "43");
  EXPECT_TRUE(devuelta.TieneErrorEspecifico("43"));
  EXPECT_TRUE(devuelta.TieneErrorEspecifico("26"));
  EXPECT_FALSE(devuelta.TieneErrorEspecifico("70"));

  RespuestaRecepcion recibida;
  recibida.Estado = "RECIBIDA";
  EXPECT_TRUE(recibida.EsExitosa());
  EXPECT_TRUE(recibida.ObtenerErrores().empty());
  EXPECT_FALSE(recibida.TieneErrorEspecifico("43"));

  recibida.Estado = "recibida";
  EXPECT_FALSE(recibida.EsExitosa());
}

TEST(Autorizacion, OnlyTheExactVerdictCounts) {
  // NO AUTORIZADO contains AUTORIZADO, so the comparison must cover the whole text.
  for (const auto& [estado, want] : std::vector<std::pair<std::string, bool>>{
           {"AUTORIZADO", true}, {"NO AUTORIZADO", false}, {"autorizado", false}, {"", false}}) {
    Autorizacion autorizacion;
    autorizacion.Estado = estado;
    EXPECT_EQ(autorizacion.EstaAutorizado(), want) << estado;
  }
}

}  // namespace
}  // namespace sorlen::sri
