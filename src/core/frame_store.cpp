/*
 * Holds the frame slots and their count, reads a channel value as a number (0.0 for anything
 * neither integer nor real), and marks values absent.
 */
#include "core/frame_store.h"

namespace core {

std::array<FrameRecord, FrameSlots> Frames;
std::int16_t FrameCount = 0;

double NumericValue(const ChannelValue& value) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return 0.0;
}

void ClearFrameValues(FrameRecord& record) { record.Values.fill(NoValue{}); }

void ClearAllFrameValues() {
  for (FrameRecord& record : Frames) ClearFrameValues(record);
}

}  // namespace core
