#include "library/search_words.h"

#include <libstemmer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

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

bool IsDigits(std::string_view form) {
  return std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The splitter reads the text once, part by part. A part followed by a
// connector and a word character opens (or goes on with) a compound that
// starts at compoundBegin_; the part that ends it leaves compoundEnd_ set,
// and the next call gives the compound before looking further.
bool WordSplitter::Next(Word& word) noexcept {
  const char* const text = text_.data();
  const size_t size = text_.size();
  for (;;) {
    if (compoundEnd_ != 0) {
      const size_t begin = compoundBegin_, length = compoundEnd_ - compoundBegin_;
      compoundEnd_ = 0;
      if (length <= MaxWordBytes) {
        for (size_t i = 0; i < length; ++i) lowered_[i] = LoweredBytes[static_cast<uint8_t>(text[begin + i])];
        word = {std::string_view(lowered_, length), true};
        return true;
      }
    }
    size_t at = at_;
    while (at < size && ClassOf(text[at]) != WordByte) ++at;
    if (at == size) {
      at_ = at;
      return false;
    }
    const size_t begin = at;
    while (at < size && ClassOf(text[at]) == WordByte) ++at;
    const size_t length = at - begin;
    if (at + 1 < size && ClassOf(text[at]) == ConnectorByte && ClassOf(text[at + 1]) == WordByte) {
      if (!inCompound_) compoundBegin_ = begin;
      inCompound_ = true;
      at_ = at + 1;
    } else {
      if (inCompound_) compoundEnd_ = at;
      inCompound_ = false;
      at_ = at;
    }
    if (length <= MaxWordBytes) {
      for (size_t i = 0; i < length; ++i) lowered_[i] = LoweredBytes[static_cast<uint8_t>(text[begin + i])];
      word = {std::string_view(lowered_, length), false};
      return true;
    }
  }
}

struct TermFinder::Stemmer {
  Stemmer() : Handle(sb_stemmer_new("english", "UTF_8")) {
    if (!Handle) throw std::runtime_error("the Snowball English stemmer could not be made (libstemmer)");
  }
  ~Stemmer() { sb_stemmer_delete(Handle); }
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;

  std::string_view Stem(std::string_view form) {
    const sb_symbol* stem =
        sb_stemmer_stem(Handle, reinterpret_cast<const sb_symbol*>(form.data()), static_cast<int>(form.size()));
    if (!stem) throw std::bad_alloc();
    return {reinterpret_cast<const char*>(stem), static_cast<size_t>(sb_stemmer_length(Handle))};
  }

  sb_stemmer* const Handle;
};

size_t TermFinder::FormHash::operator()(std::string_view form) const noexcept {
  return std::hash<std::string_view>{}(form);
}

TermFinder::TermFinder() : stemmer_(std::make_unique<Stemmer>()) {}

TermFinder::~TermFinder() = default;

std::string_view TermFinder::TermOf(const Word& word) {
  auto found = terms_.find(word.Form);
  if (found == terms_.end()) {
    std::string term;
    if (!word.Compound && !IsDigits(word.Form)) {
      const std::string_view stem = stemmer_->Stem(word.Form);
      if (stem != word.Form) term = stem;
    }
    found = terms_.emplace(word.Form, std::move(term)).first;
  }
  return found->second.empty() ? std::string_view(found->first) : std::string_view(found->second);
}

}  // namespace tocsmith::library
