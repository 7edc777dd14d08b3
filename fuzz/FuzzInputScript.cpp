// The input-script parser: any text is parsed (every line checked) without running it.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/app/InputScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::silenceLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rw::InputScript script;
    std::vector<std::string> errors;
    if (rw::InputScript::parse(text, "fuzz.txt", script, errors))
        for (const rw::ScriptLine& line : script.lines()) (void)rw::describeScriptValue(line.value);
    return 0;
}
