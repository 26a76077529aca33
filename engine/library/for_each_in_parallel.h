#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace tocsmith::library {

// Runs work(i) for every i below `count`, `jobs` at a time (the calling
// thread is one of them).
template <typename Work>
void ForEachInParallel(size_t count, unsigned jobs, Work work) {
  std::atomic<size_t> next = 0;
  const auto loop = [&] {
    for (size_t index; (index = next++) < count;) work(index);
  };
  std::vector<std::jthread> helpers;
  const size_t helperCount = std::clamp<size_t>(jobs, 1, std::max<size_t>(count, 1)) - 1;
  for (size_t i = 0; i < helperCount; ++i) helpers.emplace_back(loop);
  loop();
}

}  // namespace tocsmith::library
