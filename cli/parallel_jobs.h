#pragma once

#include <vector>

#include "conversion_job.h"
#include "status_report.h"

namespace tocsmith::cli {

// Runs every job through RunConversion, `parallel` at a time (the calling
// thread is one of them), and reports job i as input i of `report`. Gives
// true when every job ended with "Done without errors!".
bool RunJobs(const std::vector<ConversionJob>& jobs, unsigned parallel, StatusReport& report);

}  // namespace tocsmith::cli
