#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::service {

inline constexpr std::string_view kReceiptTemplate = "receipt_email.html";
inline constexpr std::string_view kCreditNoteTemplate = "credit_note_email.html";

// The mustache text of a template built into the program, by file name ("receipt_email.html"
// is looked up as "templates/receipt_email.html"). Values go in as {{Name}} only, so each one
// is HTML-escaped. An unknown name is an error.
base::Result<std::string> ParseTemplate(std::string_view name);

using TemplateSource = std::function<base::Result<std::string>(std::string_view name)>;

}  // namespace sorlen::application::service
