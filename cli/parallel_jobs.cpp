/*
 * Shares the jobs among helper threads and the calling thread: each takes the next unclaimed index
 * from an atomic counter, so every job runs once.
 */
#include "parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tocsmith::cli {

bool RunJobs(const std::vector<ConversionJob>& jobs, unsigned parallel, StatusReport& report) {
  std::atomic<size_t> next = 0;
  std::atomic<bool> allDone = true;
  const auto work = [&] {
    for (size_t index; (index = next++) < jobs.size();) {
      const bool done =
          RunConversion(jobs[index], [&report, index](std::string_view text) { report.Show(index, text); });
      report.Finish(index, done);
      if (!done) allDone = false;
    }
  };
  std::vector<std::jthread> helpers;
  // Parallel 8 with 3 jobs gives 2 helpers; parallel 0 or no jobs gives none, so the caller works
  // alone.
  const size_t helperCount = std::clamp<size_t>(parallel, 1, std::max<size_t>(jobs.size(), 1)) - 1;
  for (size_t i = 0; i < helperCount; ++i) helpers.emplace_back(work);
  work();
  helpers.clear();  // joins
  return allDone;
}

}  // namespace tocsmith::cli
