#include "library/status_block.h"

namespace tocsmith::library {}  // namespace tocsmith::library
