#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace rw::fuzz {

void silenceLog() {
    Log::setLevel(LogLevel::Off);
}

const std::string& scratchDir() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("rampway-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        auto* kept = new std::string(path.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir(), ignored);
        });
        return kept;
    }();
    return *dir;
}

}  // namespace rw::fuzz
