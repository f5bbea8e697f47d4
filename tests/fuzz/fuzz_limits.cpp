// Parsing any limits file: never crashes; a refused file gives no limits at all, keeps the first
// few problems and counts them all, each problem naming a line of the text; an accepted one gives
// bounds in order, and classifying any reading against them names a bound exactly when it is not
// green.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/channel_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const core::LimitsResult result = core::ParseLimits(text, "fuzz.csv");
  if (result.Problems.size() > core::LimitsProblemsKept ||
      result.ProblemCount < result.Problems.size() ||
      (result.Problems.size() < core::LimitsProblemsKept &&
       result.ProblemCount != result.Problems.size())) {
    std::abort();
  }
  if (!result.Problems.empty()) {
    for (const auto& limits : result.Limits) {
      if (limits) std::abort();
    }
    for (const core::LimitsProblem& problem : result.Problems) {
      if (problem.Line < 1 || static_cast<std::size_t>(problem.Line) > size) std::abort();
      if (core::Describe(problem).find('\n') != std::string::npos) std::abort();
    }
    return 0;
  }
  for (const auto& limits : result.Limits) {
    if (!limits) continue;
    const std::optional<double> bounds[] = {limits->RedLow, limits->AmberLow, limits->AmberHigh,
                                            limits->RedHigh};
    const double* previous = nullptr;
    for (const auto& bound : bounds) {
      if (!bound) continue;
      if (previous != nullptr && *previous > *bound) std::abort();
      previous = &*bound;
    }
    for (const auto& bound : bounds) {
      if (!bound) continue;
      for (const double reading :
           {*bound, *bound * 0.999, *bound * 1.001, *bound - 1, *bound + 1}) {
        const core::LimitVerdict verdict = core::Classify(*limits, reading);
        if ((verdict.Level == core::LimitLevel::Green) !=
            (verdict.Bound == core::LimitBound::None)) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
