/*
 * Checks that SystemError turns an errno value into an error of two levels. The upper one carries
 * a Spanish sentence and a kind chosen by the code; its cause, of kind External, keeps the
 * system's own words for the log.
 */
#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace sorlen::base {
namespace {

TEST(SystemReasonTest, TheSystemsFailuresReadInSpanishWithTheirWordsBelow) {
  struct Case {
    int code;
    const char* shown;
    ErrorKind kind;
    const char* logged;
  };
  // A full disk has a sentence of its own but stays Generic. EIO has none, so it gets the general
  // sentence with its number, 5.
  const Case kCases[] = {
      {ENOENT, "no se pudo crear el archivo /r.csv: la carpeta o el archivo no existe", ErrorKind::NotFound,
       "/r.csv: No such file or directory"},
      {EACCES, "no se pudo crear el archivo /r.csv: no tiene permiso para usar esa ubicación",
       ErrorKind::PermissionDenied, "/r.csv: Permission denied"},
      {ENOSPC, "no se pudo crear el archivo /r.csv: el disco está lleno", ErrorKind::Generic,
       "/r.csv: No space left on device"},
      {EIO, "no se pudo crear el archivo /r.csv: el sistema no permitió la operación (código 5)", ErrorKind::Generic,
       "/r.csv: Input/output error"},
  };
  for (const auto& c : kCases) {
    // The second argument begins the message shown, the third begins only that of the cause.
    const Error error = SystemError(c.code, "no se pudo crear el archivo /r.csv", "/r.csv");
    EXPECT_EQ(error.Message(), c.shown) << c.code;
    EXPECT_EQ(error.Kind(), c.kind) << c.code;
    ASSERT_NE(error.Cause(), nullptr) << c.code;
    EXPECT_EQ(error.Cause()->Message(), c.logged) << c.code;
    EXPECT_EQ(error.Cause()->Kind(), ErrorKind::External) << c.code;
  }
}

}  // namespace
}  // namespace sorlen::base
