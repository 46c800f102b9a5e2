#pragma once

#include "app/backend.h"
#include "ui/services.h"

namespace sorlen::app {

// The bundle over the backend's service objects, one adapter per service (*_service_adapter.h).
// A dialog package's narrower interface with the same signatures is added as a further base of
// that adapter: its existing overrides then serve both interfaces.
ui::Services MakeServices(const Backend& backend);

}  // namespace sorlen::app
