// Scene and prefab data: the text is parsed as JSON and, when it parses, built as a scene and
// instantiated as a prefab; a few frames then run its components' first hooks and steps.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::silenceLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rw::DataValue value;
    std::string error;
    if (!rw::DataValue::parseJson(text, value, error)) return 0;
    (void)value.toJson(0);

    rw::Engine engine;
    if (engine.scenes().loadSceneFromData("Fuzz", value, &error, "fuzz.json")) engine.runFrames(3);
    engine.resources().definePrefab("FuzzPrefab", value);
    if (engine.resources().instantiate("FuzzPrefab")) engine.runFrames(3);
    return 0;
}
