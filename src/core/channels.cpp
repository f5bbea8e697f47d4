/*
 * Resets every channel value of a decoded frame to the absent state.
 */
#include "core/channels.h"

namespace core {

void ClearFrameValues(FrameRecord& record) { record.Values.fill(NoValue{}); }

}  // namespace core
