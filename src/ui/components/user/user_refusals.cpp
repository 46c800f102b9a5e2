/*
 * Turns an error of the user service into the text a person reads. UserErrorText looks for the
 * message in a table of known refusals, then tests for a unique violation, and otherwise falls
 * back to CauseText.
 */
#include "ui/components/user/user_refusals.h"

#include "ui/components/error_text.h"

namespace sorlen::ui::components::user {

namespace {

struct Refusal {
  const char* service_text;
  const char* shown;
};

constexpr Refusal kRefusals[] = {
    {"unauthorized: insufficient permissions", "solo un administrador puede gestionar usuarios"},
    {"cannot update the default admin user", "solo el propio usuario admin puede modificar su cuenta"},
    {"cannot delete currently logged in user", "no puede eliminar el usuario con el que inició sesión"},
    {"cannot delete the default admin user", "el usuario admin no se puede eliminar"},
    {"user not found", "el usuario ya no existe"},
};

}  // namespace

QString UserErrorText(const base::Error& error) {
  for (const Refusal& refusal : kRefusals) {
    // The whole message has to match: the same words behind a prefix fall through to the tests
    // below. Rewording a refusal in the service therefore needs the same change in the table.
    if (error.Message() == refusal.service_text) return QString::fromUtf8(refusal.shown);
  }
  // The user names are unique in the table; another desktop may have taken the name meanwhile.
  if (error.Is(base::ErrorKind::UniqueViolation)) return QStringLiteral("ya existe un usuario con ese nombre");
  return CauseText(error);
}

}  // namespace sorlen::ui::components::user
