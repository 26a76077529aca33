#include "library/index_file.h"

namespace tocsmith::library {}  // namespace tocsmith::library
