#pragma once

#include <string>

#include "base/error.h"
#include "sri/answers.h"

namespace sorlen::sri {

// The tax authority's offline reception and authorization services. The environment is the
// one the receipt was issued in: 2 is production, any other value the test environment.
// An answer is returned whatever its `estado`; an error means no answer could be obtained
// or understood.
class Client {
 public:
  virtual ~Client() = default;

  virtual base::Result<RespuestaAutorizacion> AutorizarComprobante(const std::string& claveAcceso,
                                                                   int environment) = 0;
  virtual base::Result<RespuestaRecepcion> EnviarComprobante(const std::string& xmlFirmado, int environment) = 0;
};

}  // namespace sorlen::sri
