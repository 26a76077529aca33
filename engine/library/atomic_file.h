#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tocsmith::library {

// Files that others may read while the library is written appear whole: each
// is written under a temporary name in its own folder and renamed into place.

// True for a file name that TemporaryPathFor gives: what an interrupted run
// may have left behind, and only the library writes.
bool IsTemporaryName(std::string_view fileName);

// A new temporary path in the folder of `path`, unique in this process and
// among processes: ".tocsmith-tmp-<pid>-<count>-<name>". Thread-safe.
std::string TemporaryPathFor(const std::string& path);

// Renames `temporary` to `path`, replacing what stands there: a symbolic link
// is replaced itself, never its target. Throws EngineError. Thread-safe.
void RenameIntoPlace(const std::string& temporary, const std::string& path);

// Writes `bytes` to `path` under a temporary name and renames it into place;
// on failure removes the temporary file and throws EngineError, leaving what
// stood at `path` as it was. Thread-safe.
void WriteFileWhole(const std::string& path, std::string_view bytes);

// WriteFileWhole for a file made in pieces: `produce` hands each piece, in
// order, to the function it is given; what it throws removes the temporary
// file and goes on. A large file need not be held whole. Thread-safe.
void WriteFileInPieces(const std::string& path,
                       const std::function<void(const std::function<void(std::string_view)>& write)>& produce);

}  // namespace tocsmith::library
