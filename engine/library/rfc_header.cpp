#include "library/rfc_header.h"

namespace tocsmith::library {}  // namespace tocsmith::library
