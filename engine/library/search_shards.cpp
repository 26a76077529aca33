#include "library/search_shards.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "library/for_each_in_parallel.h"
#include "library/library_files.h"
#include "library/library_state.h"
#include "library/search_encoding.h"
#include "library/search_terms.h"

namespace tocsmith::library {
namespace {

// The entries are gathered into this many buckets by the low bits of their
// shard hash; a shard is then every bucket whose number its own count of
// shards (a power of two, no more) leaves the same.
constexpr uint32_t Buckets = 4096;

// What a shard holds typically: large enough that a query of a few words
// loads a few files, small enough that each loads at once.
constexpr size_t ShardBytes = size_t{32} << 10;

// A term or form of a document in a bucket: the document and where its
// record begins in that document's terms.
struct Entry {
  uint32_t Doc;
  uint32_t Offset;
};

// Where a form is written in the documents' terms: a form's record, its
// offset marked with FormMark, or a term that is its own form.
constexpr uint32_t FormMark = 0x80000000u;

std::string_view FormText(const std::vector<SearchDoc>& docs, Entry entry) noexcept {
  const std::string_view bytes = docs[entry.Doc].Terms;
  return entry.Offset & FormMark ? FormAt(bytes, entry.Offset & ~FormMark).Text : TermAt(bytes, entry.Offset).Text;
}

// The forms one thread met, each once: most forms are in many documents,
// and an entry for each time would take more than half of what the shards
// are built from. A table of open addressing over where each is written.
class SeenForms {
 public:
  explicit SeenForms(const std::vector<SearchDoc>& docs) : docs_(docs) {}
  // Whether `form`, written at `at`, is met for the first time.
  bool Add(std::string_view form, Entry at) {
    const uint64_t hash = StableHash(form);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].Used; i = (i + 1) & mask) {
      if (slots_[i].Hash == hash && FormText(docs_, slots_[i].At) == form) return false;
    }
    slots_[i] = {hash, at, true};
    if (2 * ++count_ > slots_.size()) Grow();
    return true;
  }

 private:
  struct Slot {
    uint64_t Hash = 0;
    Entry At{};
    bool Used = false;
  };
  void Grow() {
    std::vector<Slot> slots(slots_.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
      if (!slot.Used) continue;
      size_t i = slot.Hash & mask;
      while (slots[i].Used) i = (i + 1) & mask;
      slots[i] = slot;
    }
    slots_.swap(slots);
  }
  const std::vector<SearchDoc>& docs_;
  std::vector<Slot> slots_ = std::vector<Slot>(4096);
  size_t count_ = 0;
};

// One term's postings as a posting shard holds them: in its bucket's
// bytes, one string for all its terms (a string of their own would take
// more than most postings).
struct TermPostings {
  uint64_t Hash;  // StableHash of the term, which orders the terms
  std::string_view Term;
  uint32_t Begin = 0, Size = 0;  // of its postings in the bucket's bytes
  uint32_t Df = 0;
  bool operator<(const TermPostings& other) const { return Hash != other.Hash ? Hash < other.Hash : Term < other.Term; }
};

// One form's line of a word shard.
struct FormLine {
  std::string_view Form, Term;
  bool operator<(const FormLine& other) const { return Form < other.Form; }
  bool operator==(const FormLine& other) const { return Form == other.Form; }
};

// The smallest power of two of shards that keeps `bytes` at about
// ShardBytes each.
size_t ShardCount(uint64_t bytes) {
  const uint64_t wanted = std::max<uint64_t>(1, (bytes + ShardBytes - 1) / ShardBytes);
  return static_cast<size_t>(std::min<uint64_t>(std::bit_ceil(wanted), Buckets));
}

// Runs `work` and keeps the first exception any thread throws, to be thrown
// again once all are done.
class FirstFailure {
 public:
  template <typename Work>
  void Run(Work work) {
    try {
      work();
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
  void Rethrow() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr failure_;
};


void AppendNumber(std::string& out, uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

uint8_t SectionWeight(uint32_t tf, uint32_t length, double averageLength) noexcept {
  const double norm = 1.2 * (0.25 + 0.75 * length / averageLength);
  const double code = std::round(TitleWeight + std::log(tf / (tf + norm)) / std::log(1.2));
  return static_cast<uint8_t>(std::clamp(code, 1.0, double{TitleWeight}));
}

void AppendPosting(std::string& bytes, uint32_t gap, uint8_t weight) {
  const uint32_t head = std::min<uint32_t>(gap, 7);
  bytes += static_cast<char>(head << 5 | weight);
  if (head == 7) AppendVarint(bytes, gap - 7);
}

SearchIndexFacts BuildSearchFiles(const std::vector<SearchDoc>& docs, unsigned jobs,
                                  const std::function<void(const std::string& name, const std::string& text)>& write) {
  SearchIndexFacts facts;
  jobs = std::max(1u, jobs);
  // Each thread takes a run of documents, so that a bucket, its threads'
  // parts joined in order, lists the documents ascending.
  const size_t threads = std::clamp<size_t>(jobs, 1, std::max<size_t>(docs.size(), 1));
  struct Gathered {
    std::vector<std::vector<Entry>> Terms = std::vector<std::vector<Entry>>(Buckets);
    std::vector<std::vector<Entry>> Forms = std::vector<std::vector<Entry>>(Buckets);
    uint64_t Sections = 0, Words = 0, Postings = 0;
  };
  // Each bucket is let go as soon as it is done with: the entries of
  // thousands of RFCs take a good part of a build's memory.
  std::vector<Gathered> gathered(threads);
  std::vector<std::vector<uint32_t>> lengths(docs.size());
  std::vector<uint8_t> readable(docs.size());
  ForEachInParallel(threads, jobs, [&](size_t t) {
    Gathered& mine = gathered[t];
    const size_t begin = docs.size() * t / threads, end = docs.size() * (t + 1) / threads;
    // The buckets of terms are counted first and made as large as they are
    // to be: grown as they fill, they would hold a third more than their
    // entries.
    std::vector<size_t> termCounts(Buckets);
    for (size_t d = begin; d < end; ++d) {
      // A document whose terms do not read as the library wrote them (a
      // store made to look whole) is left out.
      const std::optional<TermsView> view = ReadTerms(docs[d].Terms, !docs[d].Trusted);
      if (!view) continue;
      readable[d] = 1;
      for (const TermsView::Term& term : view->Terms) ++termCounts[Fnv1a32(term.Text) % Buckets];
    }
    for (uint32_t b = 0; b < Buckets; ++b) mine.Terms[b].reserve(termCounts[b]);
    SeenForms seen(docs);
    const auto addForm = [&](std::string_view form, Entry at) {
      if (seen.Add(form, at)) mine.Forms[Fnv1a32(form.substr(0, 3)) % Buckets].push_back(at);
    };
    for (size_t d = begin; d < end; ++d) {
      if (!readable[d]) continue;
      std::optional<TermsView> view = ReadTerms(docs[d].Terms, false);
      for (const uint32_t length : view->Lengths) mine.Words += length;
      mine.Sections += view->Lengths.size();
      lengths[d] = std::move(view->Lengths);
      const auto doc = static_cast<uint32_t>(d);
      for (const TermsView::Term& term : view->Terms) {
        mine.Postings += term.Count;
        mine.Terms[Fnv1a32(term.Text) % Buckets].push_back({doc, term.Offset});
        if (term.IsForm) addForm(term.Text, {doc, term.Offset});
      }
      for (const TermsView::Form& form : view->Forms) addForm(form.Text, {doc, form.Offset | FormMark});
    }
  });
  uint64_t words = 0;
  for (const Gathered& part : gathered) {
    facts.Sections += part.Sections;
    words += part.Words;
    facts.Postings += part.Postings;
  }
  facts.AverageLength = facts.Sections == 0 ? 1.0 : std::max(1.0, static_cast<double>(words) / facts.Sections);
  const double averageLength = facts.AverageLength;

  // Each bucket's terms, sorted, with their postings.
  std::vector<std::vector<TermPostings>> postings(Buckets);
  std::vector<std::string> bucketBytes(Buckets);  // the postings of each bucket's terms
  std::vector<uint64_t> postingBytes(Buckets);
  ForEachInParallel(Buckets, jobs, [&](size_t b) {
    // Each record is read once, kept with its document.
    struct Found {
      uint64_t Hash;
      std::string_view Term, Postings;
      uint32_t Doc, Count;
    };
    std::vector<Found> found;
    for (Gathered& part : gathered) {
      for (const Entry& entry : part.Terms[b]) {
        const TermsView::Term record = TermAt(docs[entry.Doc].Terms, entry.Offset);
        found.push_back({StableHash(record.Text), record.Text, record.Postings, entry.Doc, record.Count});
      }
      std::vector<Entry>().swap(part.Terms[b]);
    }
    // By hash, which tells terms apart without comparing them; stable, to
    // keep each term's documents ascending. Then by term within a run of
    // one hash that holds two terms, which hardly ever happens: each entry
    // is compared once, with the run's first.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.Hash < b.Hash; });
    for (size_t begin = 0, end; begin < found.size(); begin = end) {
      bool oneTerm = true;
      for (end = begin + 1; end < found.size() && found[end].Hash == found[begin].Hash; ++end) {
        oneTerm = oneTerm && found[end].Term == found[begin].Term;
      }
      if (!oneTerm) {
        std::stable_sort(found.begin() + static_cast<ptrdiff_t>(begin), found.begin() + static_cast<ptrdiff_t>(end),
                         [](const Found& a, const Found& b) { return a.Term < b.Term; });
      }
    }
    std::string& bytes = bucketBytes[b];
    for (size_t i = 0; i < found.size();) {
      TermPostings& term = postings[b].emplace_back();
      term.Term = found[i].Term;
      term.Hash = found[i].Hash;
      term.Begin = static_cast<uint32_t>(bytes.size());
      int64_t previousDoc = -1;
      for (; i < found.size() && found[i].Hash == term.Hash && found[i].Term == term.Term; ++i) {
        const Found& at = found[i];
        const std::vector<uint32_t>& docLengths = lengths[at.Doc];
        AppendVarint(bytes, static_cast<uint64_t>(at.Doc - previousDoc - 1));
        AppendVarint(bytes, at.Count);
        previousDoc = at.Doc;
        PostingsCursor cursor(at.Postings, at.Count);
        int64_t previousSection = -1;
        for (uint32_t section, tf; cursor.Next(section, tf);) {
          const auto gap = static_cast<uint32_t>(section - previousSection - 1);
          previousSection = section;
          if (section == 0) {
            AppendPosting(bytes, gap, TitleWeight);
          } else {
            ++term.Df;
            const uint32_t length = section <= docLengths.size() ? docLengths[section - 1] : 0;
            AppendPosting(bytes, gap, SectionWeight(tf, length, averageLength));
          }
        }
      }
      term.Size = static_cast<uint32_t>(bytes.size() - term.Begin);
      postingBytes[b] += term.Term.size() + term.Size + 6;
    }
    bytes.shrink_to_fit();
  });
  uint64_t allPostingBytes = 0;
  for (const uint64_t bytes : postingBytes) allPostingBytes += bytes;
  const size_t postingShards = ShardCount(allPostingBytes);
  const auto dfOf = [&](std::string_view term) -> uint32_t {
    const std::vector<TermPostings>& bucket = postings[Fnv1a32(term) % Buckets];
    const TermPostings wanted{StableHash(term), term};
    const auto found = std::lower_bound(bucket.begin(), bucket.end(), wanted);
    return found != bucket.end() && found->Term == term ? found->Df : 0;
  };

  // Each bucket's forms, sorted, each once.
  std::vector<std::vector<FormLine>> forms(Buckets);
  std::vector<uint64_t> formBytes(Buckets);
  ForEachInParallel(Buckets, jobs, [&](size_t b) {
    // Each thread met each form once; two threads may have met the same.
    std::unordered_map<std::string_view, std::string_view> seen;
    for (Gathered& part : gathered) {
      for (const Entry& entry : part.Forms[b]) {
        const std::string_view bytes = docs[entry.Doc].Terms;
        if (entry.Offset & FormMark) {
          const TermsView::Form form = FormAt(bytes, entry.Offset & ~FormMark);
          seen.emplace(form.Text, form.Term);
        } else {
          const std::string_view term = TermAt(bytes, entry.Offset).Text;
          seen.emplace(term, term);
        }
      }
      std::vector<Entry>().swap(part.Forms[b]);
    }
    std::vector<FormLine>& lines = forms[b];
    lines.reserve(seen.size());
    for (const auto& [form, term] : seen) lines.push_back({form, term});
    std::sort(lines.begin(), lines.end());
    for (const FormLine& line : lines) formBytes[b] += line.Form.size() + line.Term.size() + 8;
  });
  uint64_t allFormBytes = 0;
  for (const uint64_t bytes : formBytes) allFormBytes += bytes;
  const size_t wordShards = ShardCount(allFormBytes);
  facts.WordShards = wordShards;
  facts.PostingShards = postingShards;

  std::vector<std::string> names(wordShards + postingShards);
  std::vector<size_t> sizes(names.size());
  std::vector<size_t> commonest(postingShards);
  FirstFailure failure;
  ForEachInParallel(names.size(), jobs, [&](size_t shard) {
    failure.Run([&] {
      std::string payload;
      char kind;
      if (shard < wordShards) {
        kind = 'w';
        std::vector<const FormLine*> lines;
        for (size_t b = shard; b < Buckets; b += wordShards) {
          for (const FormLine& line : forms[b]) lines.push_back(&line);
        }
        std::sort(lines.begin(), lines.end(), [](const FormLine* a, const FormLine* b) { return *a < *b; });
        std::string text;
        for (const FormLine* line : lines) {
          if (!text.empty()) text += '\n';
          text += line->Form;
          text += '\t';
          if (line->Term != line->Form) text += line->Term;
          text += '\t';
          AppendNumber(text, dfOf(line->Term));
        }
        AppendJsonString(payload, text);
      } else {
        kind = 'p';
        const size_t s = shard - wordShards;
        std::vector<std::pair<const TermPostings*, std::string_view>> terms;
        for (size_t b = s; b < Buckets; b += postingShards) {
          for (const TermPostings& term : postings[b]) {
            terms.emplace_back(&term, std::string_view(bucketBytes[b]).substr(term.Begin, term.Size));
          }
        }
        std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        payload += '{';
        for (const auto& [term, bytes] : terms) {
          if (payload.size() > 1) payload += ',';
          AppendJsonString(payload, term->Term, NonAscii::Escaped);
          payload += ':';
          AppendByteString(payload, bytes);
          commonest[s] = std::max(commonest[s], bytes.size());
        }
        payload += '}';
        // Only the terms' df is asked for from now on.
        for (size_t b = s; b < Buckets; b += postingShards) std::string().swap(bucketBytes[b]);
      }
      names[shard] = ContentName(kind, payload);
      const std::string text = SearchFileText(names[shard], payload);
      sizes[shard] = text.size();
      write(names[shard], text);
    });
  });
  failure.Rethrow();
  for (size_t i = 0; i < names.size(); ++i) {
    size_t& largest = i < wordShards ? facts.LargestWordShard : facts.LargestPostingShard;
    largest = std::max(largest, sizes[i]);
  }
  for (const size_t bytes : commonest) facts.CommonestTermBytes = std::max(facts.CommonestTermBytes, bytes);

  std::string& manifest = facts.Manifest;
  manifest = "tocsmithSearch(\"manifest\", {\"format\": ";
  AppendNumber(manifest, SearchFormat);
  manifest += ", \"sections\": ";
  AppendNumber(manifest, facts.Sections);
  manifest += ", \"averageLength\": ";
  char number[32];
  const auto end = std::to_chars(number, number + sizeof number, averageLength, std::chars_format::fixed, 3).ptr;
  manifest.append(number, end);
  const auto appendNames = [&](size_t begin, size_t end) {
    manifest += '[';
    for (size_t i = begin; i < end; ++i) {
      if (i > begin) manifest += ", ";
      AppendJsonString(manifest, names[i]);
    }
    manifest += ']';
  };
  manifest += ",\n\"words\": ";
  appendNames(0, wordShards);
  manifest += ",\n\"postings\": ";
  appendNames(wordShards, names.size());
  manifest += ",\n\"docs\": [";
  for (size_t d = 0; d < docs.size(); ++d) {
    manifest += d == 0 ? "\n[" : ",\n[";
    // As the index page's links name it, so that a name that is not UTF-8
    // still leads to its page.
    AppendJsonString(manifest, std::string_view(PageHref(docs[d].Page)).substr(2));
    manifest += ", ";
    AppendJsonString(manifest, docs[d].Text);
    manifest += ", ";
    AppendNumber(manifest, docs[d].Cited);
    manifest += ']';
  }
  manifest += "]});\n";
  facts.Names = std::move(names);
  return facts;
}

}  // namespace tocsmith::library
