// Opening a store file: the bytes are written as the progress file of a fresh data folder, the
// store is opened, read whole and written once.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::silenceLog();
    const std::filesystem::path dir = std::filesystem::path(rw::fuzz::scratchDir()) / "store";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / rw::SettingsStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rw::Engine engine;
    rw::SettingsStore& store = engine.system<rw::SettingsStore>();
    if (store.open(dir.string())) {
        for (const auto& [key, value] : store.entries()) (void)value.toJson(0);
        (void)store.GetInt("sv_iprefMoneyEarned");
        (void)store.GetString("fuzz");
        store.SetInt("fuzz", 1);
    }
    return 0;
}
