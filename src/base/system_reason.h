#pragma once

#include <string>

#include "base/error.h"

namespace sorlen::base {

// An operating-system failure (an errno value) in a person's words: "la carpeta o el archivo
// no existe", "no tiene permiso para usar esa ubicación", "el disco está lleno", ...
std::string SystemReason(int code);

// "<message>: <SystemReason(code)>", its cause the system's own text about `path` (for the
// log). Missing files are NotFound and refused access PermissionDenied.
Error SystemError(int code, const std::string& message, const std::string& path);

}  // namespace sorlen::base
