#pragma once

#include <optional>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::service {

// How a warning about a stored transaction begins; the reason follows.
inline constexpr std::string_view kAttachmentNotStored = "La transacción se guardó, pero el adjunto no";

// A create or an update that stored the transaction. A step after the commit that failed
// (moving the attachment's copy into place) cannot undo it: `Warning` says what is missing,
// as kAttachmentNotStored and the reason, and the save is shown as done with that warning,
// so that nobody enters the transaction again.
struct SavedTransaction {
  std::optional<base::Error> Warning;
};

}  // namespace sorlen::application::service
