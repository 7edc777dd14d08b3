// Without libFuzzer (the normal build): runs the target over every file named on the command line,
// or every file in the folders named, so the kept corpus is checked as a regression test. With
// `--mutations N` each file is also run N more times changed at random (bits flipped, bytes
// replaced, inserted or cut, pieces copied from itself or the other files, numbers swapped for
// extreme ones), from a fixed seed (`--seed S`, default 1), so a run is repeatable. When a
// sanitizer stops the program, the input it was running is written to fuzz-crash-<N>.bin in the
// current folder, to be replayed by naming that file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RW_FUZZ_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_FUZZ_DEATH_CALLBACK 1
#endif
#endif
#ifdef RW_FUZZ_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string g_current;  // the input being run, for the crash file

void runInput(const std::string& bytes) {
    g_current = bytes;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
}

#ifdef RW_FUZZ_DEATH_CALLBACK
void writeCrashInput() {
    const std::string name =
        "fuzz-crash-" + std::to_string(std::hash<std::string>{}(g_current) % 1000000) + ".bin";
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(g_current.data(), 1, g_current.size(), f);
        std::fclose(f);
        std::fprintf(stderr, "the input that failed is in %s\n", name.c_str());
    }
}
#endif

/// One random change of `bytes`; `others` are the other inputs (for splicing).
void mutate(std::string& bytes, const std::vector<std::string>& others, std::mt19937_64& rng) {
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    static constexpr std::string_view kTokens[] = {
        "1e400",       "-1e400",   "-1",   "0",    "1e38", "-2147483649", "9223372036854775808",
        "1e-400",      "null",     "true", "\"\"", "[]",   "{}",          "[[[[[[[[",
        "\"\\ud800\"", "\xff\xfe", "\n",   "#",    "=",
    };
    switch (below(7)) {
        case 0:  // flip a bit
            if (!bytes.empty()) bytes[below(bytes.size())] ^= static_cast<char>(1u << below(8));
            break;
        case 1:  // replace a byte
            if (!bytes.empty()) bytes[below(bytes.size())] = static_cast<char>(below(256));
            break;
        case 2:  // insert a few random bytes
            for (size_t n = 1 + below(4), at = below(bytes.size() + 1); n > 0; --n)
                bytes.insert(at, 1, static_cast<char>(below(256)));
            break;
        case 3: {  // cut a piece
            size_t at = below(bytes.size() + 1), n = below(std::min<size_t>(bytes.size() - at, 64) + 1);
            bytes.erase(at, n);
            break;
        }
        case 4: {  // copy a piece of itself or of another input in
            const std::string& from = others.empty() ? bytes : others[below(others.size())];
            if (from.empty()) break;
            size_t at = below(from.size()), n = 1 + below(std::min<size_t>(from.size() - at, 256));
            std::string piece = from.substr(at, n);
            bytes.insert(below(bytes.size() + 1), piece);
            break;
        }
        case 5: {  // a number (or any short run) swapped for an extreme value or a token
            std::string_view token = kTokens[below(std::size(kTokens))];
            size_t at = below(bytes.size() + 1);
            size_t end = at;
            while (end < bytes.size() && end - at < 24 &&
                   (std::isdigit(static_cast<unsigned char>(bytes[end])) || std::strchr("+-.eE", bytes[end])))
                ++end;
            bytes.replace(at, end - at, token);
            break;
        }
        default:  // cut the end off
            bytes.resize(below(bytes.size() + 1));
            break;
    }
}

bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef RW_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(writeCrashInput);
#endif
    long mutations = 0;
    unsigned long long seed = 1;
    std::vector<std::filesystem::path> files;
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        if (arg == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
            continue;
        }
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> inFolder;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) inFolder.push_back(entry.path());
            std::sort(inFolder.begin(), inFolder.end());
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else {
            files.push_back(path);
        }
    }
    std::vector<std::string> inputs;
    for (const auto& f : files) {
        std::string bytes;
        if (readFile(f, bytes))
            inputs.push_back(std::move(bytes));
        else
            ++failures;
    }
    long runs = 0;
    for (const std::string& input : inputs) runInput(input), ++runs;
    std::mt19937_64 rng(seed);
    for (size_t k = 0; k < inputs.size(); ++k) {
        std::string bytes = inputs[k];
        for (long m = 0; m < mutations; ++m) {
            // Mostly a fresh change of the original, sometimes another change on top of the last.
            if (rng() % 4 != 0) bytes = inputs[k];
            mutate(bytes, inputs, rng);
            runInput(bytes), ++runs;
        }
    }
    std::printf("%zu inputs, %ld runs\n", inputs.size(), runs);
    return failures == 0 && !inputs.empty() ? 0 : 1;
}
