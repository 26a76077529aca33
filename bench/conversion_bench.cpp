// In-process measurements of whole conversions, on made-up RFC text of several
// sizes and, when TOCSMITH_CORPUS names a folder, on each of its files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "classic/html.h"
#include "rfc_text.h"

namespace {

namespace fs = std::filesystem;

// Inputs are written once per size and removed at exit.
class Inputs {
 public:
  Inputs() {
    std::string pattern = (fs::temp_directory_path() / "tocsmith-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~Inputs() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  struct Input {
    std::string Path;
    std::vector<std::string> Toc;
  };

  const Input& Made(size_t bytes) {
    auto found = made_.find(bytes);
    if (found != made_.end()) return found->second;
    auto text = tocsmith::bench::MakeRfcText(bytes);
    Input input{(dir_ / ("input-" + std::to_string(bytes) + ".txt")).string(), std::move(text.Toc)};
    std::ofstream(input.Path, std::ios::binary) << text.Text;
    return made_.emplace(bytes, std::move(input)).first->second;
  }

  std::string Output() const { return (dir_ / "output.html").string(); }

 private:
  fs::path dir_;
  std::map<size_t, Input> made_;
};

Inputs& TheInputs() {
  static Inputs inputs;
  return inputs;
}

void Convert(benchmark::State& state, const std::string& input, std::vector<std::string> toc, bool findTopics) {
  const tocsmith::ConversionSettings settings{
      .InputPath = input, .OutputPath = TheInputs().Output(), .TocLines = std::move(toc), .FindTopics = findTopics};
  for (auto _ : state) {
    tocsmith::Tocsmith job(settings, nullptr, nullptr);
    const auto outcome = findTopics ? job.ConvertFindingTopics() : job.ConvertWithTOC();
    if (outcome == tocsmith::ConversionOutcome::Failed) state.SkipWithError("the conversion failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(input)));
}

// TOC-guided mode with an empty TOC box: every line goes through the marking
// pass.
void TocGuided(benchmark::State& state) {
  Convert(state, TheInputs().Made(static_cast<size_t>(state.range(0))).Path, {}, false);
}

// TOC-guided mode with the whole table of contents in the box: one entry per
// section, tens of thousands on the larger inputs.
void TocGuidedLongToc(benchmark::State& state) {
  const auto& input = TheInputs().Made(static_cast<size_t>(state.range(0)));
  Convert(state, input.Path, input.Toc, false);
}

// Topic-finding mode: one topic per heading found.
void TopicFinding(benchmark::State& state) {
  Convert(state, TheInputs().Made(static_cast<size_t>(state.range(0))).Path, {}, true);
}

constexpr int64_t Small = 64 << 10;
constexpr int64_t Large = 32 << 20;

BENCHMARK(TocGuided)->RangeMultiplier(8)->Range(Small, Large)->Unit(benchmark::kMillisecond);
BENCHMARK(TocGuidedLongToc)->RangeMultiplier(8)->Range(Small, Large)->Unit(benchmark::kMillisecond);
BENCHMARK(TopicFinding)->RangeMultiplier(8)->Range(Small, Large)->Unit(benchmark::kMillisecond);

// One benchmark per corpus file and mode, named "Corpus/<mode>/<file>".
void RegisterCorpus(const char* folder) {
  if (folder == nullptr || !fs::is_directory(folder)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const bool findTopics : {false, true}) {
    for (const fs::path& file : files) {
      const std::string name = std::string("Corpus/") + (findTopics ? "topics/" : "toc/") + file.filename().string();
      benchmark::RegisterBenchmark(name.c_str(), [file, findTopics](benchmark::State& state) {
        Convert(state, file.string(), {}, findTopics);
      })->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCorpus(std::getenv("TOCSMITH_CORPUS"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
