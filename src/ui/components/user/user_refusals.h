#pragma once

#include <QString>

#include "base/error.h"

namespace sorlen::ui::components::user {

// The user service's error as a person reads it: its refusals, which the service words in
// English, in Spanish; any other error's own text.
QString UserErrorText(const base::Error& error);

}  // namespace sorlen::ui::components::user
