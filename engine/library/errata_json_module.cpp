/*
 * Finds and loads the shared module that holds the errata JSON reader, and hands out its reader
 * function. Load looks beside the running program, then in TOCSMITH_ERRATA_JSON_MODULE_DIR under
 * the program's folder, and uses the first regular file it finds. ErrataJsonReader keeps Load's
 * result in a function-local static. The search therefore runs on the first call only, and its
 * outcome, a reader or a problem text, holds for the rest of the run.
 */
#include "library/errata_json_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/engine_error.h"

namespace tocsmith::library {
namespace {

namespace fs = std::filesystem;

// The handle is closed when the static LoadedModule is destroyed at exit, so the reader stays
// callable until then.
struct ModuleCloser {
  void operator()(void* handle) const noexcept { ::dlclose(handle); }
};
using ModuleHandle = std::unique_ptr<void, ModuleCloser>;

// The module as the first call found it: its reader, or why there is none.
struct LoadedModule {
  ModuleHandle Handle;
  ReadErrataJsonFunction Read = nullptr;
  std::string Problem;
};

LoadedModule Load() {
  LoadedModule module;
  std::error_code error;
  // /proc/self/exe is the Linux link to the running program's own file.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    module.Problem = "the program's folder is unknown (" + error.message() + ")";
    return module;
  }
  const fs::path beside = program.parent_path() / ErrataJsonModuleName;
  const fs::path installed = program.parent_path() / TOCSMITH_ERRATA_JSON_MODULE_DIR / ErrataJsonModuleName;
  for (const fs::path& path : {beside, installed}) {
    if (!fs::is_regular_file(path, error)) continue;
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
    // mid-read. RTLD_LOCAL keeps the module's symbols from resolving those of other objects.
    module.Handle.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    // A file that is found but cannot be loaded ends the search, and the installed path is not
    // tried.
    if (!module.Handle) {
      const char* reason = ::dlerror();
      module.Problem = "the JSON reader " + path.string() + " cannot be loaded (" +
                       (reason != nullptr ? reason : "no reason given") + ")";
      return module;
    }
    void* function = ::dlsym(module.Handle.get(), ErrataJsonReaderName);
    if (function == nullptr) {
      module.Problem =
          "the JSON reader " + path.string() + " cannot be loaded (it has no " + ErrataJsonReaderName + ")";
      return module;
    }
    module.Read = reinterpret_cast<ReadErrataJsonFunction>(function);
    return module;
  }
  module.Problem = std::string("the JSON reader cannot be loaded (") + ErrataJsonModuleName + " is neither in " +
                   beside.parent_path().string() + " nor in " + installed.parent_path().lexically_normal().string() +
                   ")";
  return module;
}

}  // namespace

ReadErrataJsonFunction ErrataJsonReader(const std::string& what) {
  // The static is initialized once, even under concurrent first calls. A failed load throws anew
  // on every call, prefixed with that caller's `what`.
  static const LoadedModule module = Load();
  if (module.Read == nullptr) throw EngineError(what + ": " + module.Problem);
  return module.Read;
}

}  // namespace tocsmith::library
