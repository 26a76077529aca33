/*
 * Maps a job's ConversionOutcome to its final status text and reports it.
 */
#include "common/job.h"

namespace tocsmith {
namespace {

std::string_view OutcomeText(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::Done: return status::Done;
    case ConversionOutcome::TocEntriesNotFound: return status::TocEntriesNotFound;
    case ConversionOutcome::Failed: break;
  }
  // Failed, and any value outside the enumerators, both get the failure text.
  return status::Failed;
}

}  // namespace

void ReportOutcome(ConversionOutcome outcome, const ShowStatusFunction& showStatus,
                   const EnableGenerateFunction& enableGenerate) noexcept {
  try {
    showStatus(OutcomeText(outcome));
  } catch (...) {
  }
  // Kept in its own try block, so a throwing showStatus still lets enableGenerate run.
  try {
    enableGenerate();
  } catch (...) {
  }
}

}  // namespace tocsmith
