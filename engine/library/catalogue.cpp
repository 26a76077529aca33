#include "library/catalogue.h"

namespace tocsmith::library {}  // namespace tocsmith::library
