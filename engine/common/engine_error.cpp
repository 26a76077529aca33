/*
 * Builds an EngineError whose message joins the action, the quoted path and strerror's text.
 */
#include "common/engine_error.h"

#include <cstring>

namespace tocsmith {

EngineError EngineError::FromErrno(const std::string& what, const std::string& path, int errnoValue) {
  return EngineError(what + " '" + path + "': " + std::strerror(errnoValue));
}

}  // namespace tocsmith
