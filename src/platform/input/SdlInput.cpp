#include "platform/input/SdlInput.h"

namespace rw {

void feedSdlEvent(Engine&, const void*) {}

}  // namespace rw
