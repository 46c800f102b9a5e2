#pragma once

#include <string_view>

#include "base/error.h"
#include "config/config.h"

namespace sorlen::config {

// Reads the settings from YAML text. Every listed key that the text holds (even with no
// value) is overridden by the environment variable "SORLEN_" plus its upper-cased dotted
// path (SORLEN_DATABASE.PORT) when that variable is set and not empty; keys the text lacks
// stay empty or 0. Section and key names match without regard to letter case.
// Errors: "error reading config file: <parser message>" for text that is not YAML, and
// "unable to decode into struct: <cause>" for a value that does not fit its field.
base::Result<Config> ParseConfig(std::string_view yaml_text);

}  // namespace sorlen::config
