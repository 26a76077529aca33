#pragma once

// What the errata reader and its JSON module share. The module holds the
// JSON parser and the shared C++ runtime that the parser needs; it is loaded
// only by a run that reads errata, so that every other run starts with the
// one runtime of its own. Between the two, only plain values and functions
// that throw nothing: neither side's exceptions or allocations cross.

#include <cstddef>

namespace tocsmith::library {

// The module's file name; it lies beside the program where it is built, and
// in the folder tocsmith of the library folder where it is installed.
inline constexpr char ErrataJsonModuleName[] = "tocsmith-errata-json.so";

// The readable bytes that a list given as padded has after its last byte.
inline constexpr size_t ErrataJsonPadding = 64;

enum class JsonKind : int { String, Null, Number, Bool, Array, Object };

// One value of a record: its key and, for a string, its text. Both point
// into the parser's memory and are valid during the call that gives them.
struct JsonMember {
  const char* Key;
  size_t KeySize;
  JsonKind Kind;
  const char* Text;
  size_t TextSize;
};

// Where the module's reader gives what it reads. None of its functions
// throws; each returns false to stop the reading.
struct ErrataJsonSink {
  void* Context;
  // Called once the text is parsed: its bytes are no longer read.
  bool (*Parsed)(void* context) noexcept;
  // Takes one element of the list, in order: its kind and, for an object,
  // its values in the order written (a key written twice comes twice).
  bool (*Record)(void* context, JsonKind kind, const JsonMember* members, size_t count) noexcept;
};

enum class ErrataJsonResult : int {
  Read,        // every element went to the sink
  NotJson,     // the text is not JSON; the reason is written
  NotAnArray,  // JSON, but not an array; its kind is written
  Stopped,     // a function of the sink returned false
  Failed,      // the parser could not get memory; the reason is written
};

// The module's one function, under the name ErrataJsonReaderName: reads the
// `size` bytes at `bytes` (followed by ErrataJsonPadding readable bytes when
// `padded`) as a JSON array and gives each element to `sink`.
// The reason is written to `reason` (`reasonSize` bytes, ended by a NUL).
// May be called from any thread.
using ReadErrataJsonFunction = ErrataJsonResult (*)(const char* bytes, size_t size, bool padded,
                                                    const ErrataJsonSink* sink, JsonKind* rootKind, char* reason,
                                                    size_t reasonSize) noexcept;

inline constexpr char ErrataJsonReaderName[] = "TocsmithReadErrataJson";

}  // namespace tocsmith::library
