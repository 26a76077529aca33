#include "library/search_words.h"

#include <libstemmer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tocsmith::library {
namespace {

enum ByteClass : uint8_t { OtherByte = 0, WordByte = 1, ConnectorByte = 2 };

constexpr std::array<uint8_t, 256> ByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool word = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    const bool connector = c == '-' || c == '_' || c == '.' || c == '/';
    classes[c] = word ? WordByte : connector ? ConnectorByte : OtherByte;
  }
  return classes;
}();

constexpr std::array<char, 256> LoweredBytes = [] {
  std::array<char, 256> lowered{};
  for (int c = 0; c < 256; ++c) lowered[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return lowered;
}();

inline uint8_t ClassOf(char c) { return ByteClasses[static_cast<uint8_t>(c)]; }

inline char Lowered(char c) { return LoweredBytes[static_cast<uint8_t>(c)]; }

}  // namespace

// The splitter reads the text once, part by part, lowering each part into
// lowered_ as it reads it. A part followed by a connector and a word byte
// opens (or goes on with) a compound that starts at compoundBegin_; the part
// that ends it leaves compoundEnd_ set, and the next call gives the compound
// before it reads on.
bool WordSplitter::Next(Word& word) noexcept {
  const char* const text = text_.data();
  const char* const stop = text + text_.size();
  for (;;) {
    if (compoundEnd_ != 0) {
      const size_t begin = compoundBegin_, length = compoundEnd_ - compoundBegin_;
      compoundEnd_ = 0;
      if (length <= MaxWordBytes) {
        for (size_t i = 0; i < length; ++i) lowered_[i] = Lowered(text[begin + i]);
        word = {std::string_view(lowered_, length), true};
        return true;
      }
    }
    const char* at = text + at_;
    while (at != stop && ClassOf(*at) != WordByte) ++at;
    if (at == stop) {
      at_ = text_.size();
      return false;
    }
    const char* const begin = at;
    const char* const copyStop = static_cast<size_t>(stop - begin) > MaxWordBytes ? begin + MaxWordBytes : stop;
    char* lowered = lowered_;
    while (at != copyStop && ClassOf(*at) == WordByte) *lowered++ = Lowered(*at++);
    const bool fits = at == stop || ClassOf(*at) != WordByte;
    while (at != stop && ClassOf(*at) == WordByte) ++at;
    if (stop - at > 1 && ClassOf(at[0]) == ConnectorByte && ClassOf(at[1]) == WordByte) {
      if (!inCompound_) compoundBegin_ = begin - text;
      inCompound_ = true;
      at_ = at + 1 - text;
    } else {
      if (inCompound_) compoundEnd_ = at - text;
      inCompound_ = false;
      at_ = at - text;
    }
    if (fits) {
      word = {std::string_view(lowered_, lowered - lowered_), false};
      return true;
    }
  }
}

namespace {

bool IsDigits(std::string_view form) {
  return std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Stemmer {
 public:
  Stemmer() : handle_(sb_stemmer_new("english", "UTF_8")) {
    if (!handle_) throw std::runtime_error("the Snowball English stemmer could not be made (libstemmer)");
  }
  ~Stemmer() { sb_stemmer_delete(handle_); }
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;

  // The stem of a lowercased form; valid until the next call.
  std::string_view Stem(std::string_view form) {
    const sb_symbol* stem =
        sb_stemmer_stem(handle_, reinterpret_cast<const sb_symbol*>(form.data()), static_cast<int>(form.size()));
    if (!stem) throw std::bad_alloc();
    return {reinterpret_cast<const char*>(stem), static_cast<size_t>(sb_stemmer_length(handle_))};
  }

 private:
  sb_stemmer* const handle_;
};

// Forms are at most MaxWordBytes long: eight bytes at a time, mixed as in
// splitmix64.
uint64_t HashOf(std::string_view form) noexcept {
  const char* bytes = form.data();
  size_t size = form.size();
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
  for (; size >= 8; bytes += 8, size -= 8) {
    uint64_t eight;
    std::memcpy(&eight, bytes, 8);
    hash = (hash ^ eight) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  uint64_t rest = 0;
  std::memcpy(&rest, bytes, size);
  hash = (hash ^ rest) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

// Whether `size` bytes at `a` and `b` are the same: words are short, and a
// call of memcmp for each costs more than comparing them here.
inline bool SameBytes(const char* a, const char* b, size_t size) noexcept {
  for (; size >= 8; a += 8, b += 8, size -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; size > 0; ++a, ++b, --size) {
    if (*a != *b) return false;
  }
  return true;
}

// Texts numbered in the order met, each with a number it is given when
// added, in a table of open addressing over bytes that never move: a text
// met before is found without allocating (about twice as fast as a
// std::unordered_map looked up by view), and the views handed out stay
// valid as long as the table. A slot points at its text's bytes, which are
// kept after its number and length: a text met before costs two reads of
// memory, its slot and its bytes.
class NumberedTexts {
 public:
  // The number of `text` (of hash `hash`) and the value it was added with;
  // `added` says whether it is new, and then it is added with `value()`.
  template <typename Value>
  std::pair<uint32_t, uint32_t> Number(std::string_view text, uint64_t hash, bool& added, Value value) {
    const size_t mask = slots_.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.Bytes) break;
      if (slot.Tag == tag && static_cast<uint8_t>(slot.Bytes[-1]) == text.size() &&
          SameBytes(slot.Bytes, text.data(), text.size())) {
        added = false;
        uint32_t kept;
        std::memcpy(&kept, slot.Bytes - 5, 4);
        return {slot.Id, kept};
      }
    }
    added = true;
    const uint32_t given = value();
    const auto id = static_cast<uint32_t>(texts_.size());
    char* bytes = Keep(text.size() + 5);
    std::memcpy(bytes, &given, 4);
    bytes[4] = static_cast<char>(text.size());
    std::memcpy(bytes + 5, text.data(), text.size());
    texts_.emplace_back(bytes + 5, text.size());
    slots_[at] = {tag, id, bytes + 5};
    if (2 * texts_.size() > slots_.size()) Grow();
    return {id, given};
  }

  std::string_view Text(uint32_t id) const noexcept { return texts_[id]; }
  size_t Count() const noexcept { return texts_.size(); }

 private:
  struct Slot {
    uint32_t Tag = 0;  // the high half of the text's hash, whose low bits place it
    uint32_t Id = 0;
    const char* Bytes = nullptr;  // null: an empty slot
  };
  static constexpr size_t ChunkBytes = 64 * 1024;

  void Grow() {
    std::vector<Slot> slots(slots_.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
      if (!slot.Bytes) continue;
      size_t at = HashOf(texts_[slot.Id]) & mask;
      while (slots[at].Bytes) at = (at + 1) & mask;
      slots[at] = slot;
    }
    slots_.swap(slots);
  }

  // Bytes that stay where they are until the table goes; never null.
  char* Keep(size_t size) {
    if (!free_ || size > freeBytes_) {
      const size_t bytes = std::max(size, ChunkBytes);
      chunks_.push_back(std::make_unique<char[]>(bytes));
      free_ = chunks_.back().get();
      freeBytes_ = bytes;
    }
    char* kept = free_;
    free_ += size;
    freeBytes_ -= size;
    return kept;
  }

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  std::vector<std::string_view> texts_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* free_ = nullptr;
  size_t freeBytes_ = 0;
};

}  // namespace

struct TermFinder::Terms {
  Stemmer Stems;
  NumberedTexts Forms, TermTexts;  // a form's value: its term
};

TermFinder::TermFinder() : terms_(std::make_unique<Terms>()) {}

TermFinder::~TermFinder() = default;

TermFinder::Found TermFinder::Find(const Word& word) {
  bool added = false;
  // A form's value is its term's number, found (and the term stemmed) only
  // when the form is new.
  const auto [form, term] = terms_->Forms.Number(word.Form, HashOf(word.Form), added, [&] {
    std::string_view stem = word.Form;
    if (!word.Compound && !IsDigits(word.Form)) stem = terms_->Stems.Stem(word.Form);
    if (stem.empty()) stem = word.Form;
    bool newTerm = false;
    return terms_->TermTexts.Number(stem, HashOf(stem), newTerm, [] { return 0u; }).first;
  });
  return {form, term};
}

std::string_view TermFinder::FormText(uint32_t id) const noexcept { return terms_->Forms.Text(id); }

std::string_view TermFinder::TermText(uint32_t id) const noexcept { return terms_->TermTexts.Text(id); }

size_t TermFinder::FormCount() const noexcept { return terms_->Forms.Count(); }

size_t TermFinder::TermCount() const noexcept { return terms_->TermTexts.Count(); }

}  // namespace tocsmith::library
