// The errata list's JSON module: the list read with simdjson, which reads
// the RFC Editor's 12 MB in about a tenth of the time of other parsers.

#include <simdjson.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "library/errata_json.h"

namespace {

using tocsmith::library::ErrataJsonResult;
using tocsmith::library::ErrataJsonSink;
using tocsmith::library::JsonKind;
using tocsmith::library::JsonMember;
namespace dom = simdjson::dom;

// The engine's padding after the bytes must be at least simdjson's, so that a padded buffer can be
// parsed where it lies without simdjson reading past it.
static_assert(tocsmith::library::ErrataJsonPadding >= simdjson::SIMDJSON_PADDING);

// Maps simdjson's element types onto the engine's kinds: all three number types become Number, and
// STRING falls through to the return after the switch.
JsonKind KindOf(dom::element_type type) noexcept {
  switch (type) {
    case dom::element_type::ARRAY:
      return JsonKind::Array;
    case dom::element_type::OBJECT:
      return JsonKind::Object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
      return JsonKind::Number;
    case dom::element_type::BOOL:
      return JsonKind::Bool;
    case dom::element_type::NULL_VALUE:
      return JsonKind::Null;
    case dom::element_type::STRING:
      break;
  }
  return JsonKind::String;
}

// Copies text into the caller's buffer, cut to fit and ended by a zero; a zero-sized buffer gets
// nothing.
void WriteReason(char* reason, size_t reasonSize, const char* text) noexcept {
  if (reasonSize != 0) std::snprintf(reason, reasonSize, "%s", text);
}

// Calls the sink once after the parse, then once for each element of the root array, in order; a
// false from the sink ends the read as Stopped.
ErrataJsonResult ReadList(const char* bytes, size_t size, bool padded, const ErrataJsonSink& sink, JsonKind* rootKind,
                          char* reason, size_t reasonSize) {
  dom::parser parser;
  dom::element root;
  // Unpadded bytes are copied by simdjson into a padded buffer of its own; padded ones are parsed
  // in place.
  if (const auto error = parser.parse(bytes, size, !padded).get(root); error != simdjson::SUCCESS) {
    WriteReason(reason, reasonSize, simdjson::error_message(error));
    return ErrataJsonResult::NotJson;
  }
  dom::array records;
  if (root.get(records) != simdjson::SUCCESS) {
    *rootKind = KindOf(root.type());
    return ErrataJsonResult::NotAnArray;
  }
  if (!sink.Parsed(sink.Context)) return ErrataJsonResult::Stopped;
  // Kept across records and cleared for each; the keys and texts point into the parser's storage,
  // which lives only until ReadList returns.
  std::vector<JsonMember> members;
  for (const dom::element record : records) {
    members.clear();
    dom::object object;
    if (record.get(object) == simdjson::SUCCESS) {
      for (const dom::key_value_pair member : object) {
        // Text stays null with size 0 unless the value is a string.
        JsonMember value{member.key.data(), member.key.size(), KindOf(member.value.type()), nullptr, 0};
        std::string_view text;
        if (member.value.get(text) == simdjson::SUCCESS) {
          value.Text = text.data();
          value.TextSize = text.size();
        }
        members.push_back(value);
      }
    }
    // A record that is not an object still reaches the sink, with no members.
    if (!sink.Record(sink.Context, KindOf(record.type()), members.data(), members.size())) {
      return ErrataJsonResult::Stopped;
    }
  }
  return ErrataJsonResult::Read;
}

}  // namespace

// Exported by name with C linkage; any exception becomes Failed, its message written as the
// reason.
extern "C" __attribute__((visibility("default"))) ErrataJsonResult TocsmithReadErrataJson(
    const char* bytes, size_t size, bool padded, const ErrataJsonSink* sink, JsonKind* rootKind, char* reason,
    size_t reasonSize) noexcept {
  try {
    return ReadList(bytes, size, padded, *sink, rootKind, reason, reasonSize);
  } catch (const std::exception& error) {
    // Only memory runs out here: the parser reports everything else as a value.
    WriteReason(reason, reasonSize, error.what());
    return ErrataJsonResult::Failed;
  }
}

// The engine finds the function by name: its type must be the one it expects.
[[maybe_unused]] constexpr tocsmith::library::ReadErrataJsonFunction CheckedReader = &TocsmithReadErrataJson;
