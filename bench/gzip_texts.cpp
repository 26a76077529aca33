// Compresses files as the search index compresses its texts (the library's
// own Gzip), N at a time, and keeps nothing: what the compression of a
// library's texts costs by itself, for bench/search.sh to set beside a build.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "library/search_text.h"

int main(int argc, char** argv) {
  const int jobs = argc >= 2 ? std::atoi(argv[1]) : 0;
  if (jobs < 1) {
    std::fputs("usage: gzip-texts JOBS FILE...\n", stderr);
    return 2;
  }
  const std::vector<std::string> files(argv + 2, argv + argc);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::atomic<size_t> written{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < files.size(); i = next++) {
        std::ifstream in(files[i], std::ios::binary | std::ios::ate);
        std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
        if (!in || !in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
          std::fprintf(stderr, "gzip-texts: cannot read %s\n", files[i].c_str());
          failed = true;
          return;
        }
        try {
          written += tocsmith::library::Gzip(bytes).size();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "gzip-texts: %s: %s\n", files[i].c_str(), e.what());
          failed = true;
          return;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::printf("%zu\n", written.load());
  return failed ? 1 : 0;
}
