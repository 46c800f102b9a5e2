#pragma once

#include <string>

namespace sorlen::domain {

// What the voucher says of a key the authority authorized that its movement no longer holds as
// its receipt (another desktop numbered the movement anew meanwhile): it stands at the
// authority, was not sent to the customer, and is annulled with a credit note.
std::string SetAsideAuthorizedNotice(const std::string& access_key);

}  // namespace sorlen::domain
