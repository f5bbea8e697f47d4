#include "core/channels.h"

namespace core {

double NumericValue(const ChannelValue& value) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return 0.0;
}

void ClearFrameValues(FrameRecord& record) { record.Values.fill(NoValue{}); }

}  // namespace core
