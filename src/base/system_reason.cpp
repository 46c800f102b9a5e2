/*
 * Turns an errno value into an error with two texts: a Spanish sentence for the person and, as its
 * External cause, the system's own wording for the log.
 */
#include "base/system_reason.h"

#include <cerrno>
#include <system_error>

namespace sorlen::base {

std::string SystemReason(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return "la carpeta o el archivo no existe";
    case EACCES:
    case EPERM:
      return "no tiene permiso para usar esa ubicación";
    case EROFS:
      return "la ubicación es de solo lectura";
    case ENOSPC:
    case EDQUOT:
      return "el disco está lleno";
    case EISDIR:
      return "el nombre elegido es una carpeta";
    case ENAMETOOLONG:
      return "el nombre del archivo es demasiado largo";
    case EEXIST:
      return "ya existe un archivo con ese nombre";
    default:
      // Codes without their own sentence keep their number in the text, so the failure can still
      // be identified.
      return "el sistema no permitió la operación (código " + std::to_string(code) + ")";
  }
}

Error SystemError(int code, const std::string& message, const std::string& path) {
  ErrorKind kind = ErrorKind::Generic;
  // Codes outside these two groups stay Generic even when they have their own sentence, as ENOSPC
  // does. EROFS counts as refused access.
  if (code == ENOENT || code == ENOTDIR) kind = ErrorKind::NotFound;
  if (code == EACCES || code == EPERM || code == EROFS) kind = ErrorKind::PermissionDenied;
  return Explain(path + ": " + std::generic_category().message(code), message + ": " + SystemReason(code), kind);
}

}  // namespace sorlen::base
