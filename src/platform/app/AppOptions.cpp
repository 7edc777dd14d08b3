#include "platform/app/AppOptions.h"

#include "platform/services/ClockService.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rw {
namespace {
// The whole text must be the number: "12x" stops before the end and is refused, as are an empty
// text, a leading "+" or space, and a value too large for 64 bits.
bool toInt(std::string_view s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite decimal number ("nan" and "inf" are refused: a run limit of NaN never ends).
bool toDouble(std::string_view s, double& out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    // For an empty text end already equals the end of the string, so emptiness needs its own test.
    // A number too large, such as "1e999", comes back as infinity and fails isfinite.
    return !tmp.empty() && end == tmp.c_str() + tmp.size() && std::isfinite(out);
}
}  // namespace

std::string usageText() {
    // The defaults and limits quoted in this text are typed by hand, so a change to them in
    // AppOptions or parseArguments needs the same change here.
    return "usage: rampway [flags]\n"
           "  --headless              run without a window or audio device, at an exact frame time\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds\n"
           "  --frame-dt S            frame time when headless (default 0.016667)\n"
           "  --data-dir DIR          where saved progress lives\n"
           "  --assets DIR            the game's data folder\n"
           "  --scene NAME            start in this scene instead of the splash\n"
           "  --level N               start level N directly (with --scene)\n"
           "  --car N                 drive car N (with --scene)\n"
           "  --seed N                random seed\n"
           "  --clock ISO-DATETIME    pretend the local clock starts at this time (2026-12-17T09:30:00)\n"
           "  --script FILE           play a timed input script\n"
           "  --autopilot             let the autopilot drive\n"
           "  --ad-faults LIST        make adverts fail: no-fill, slow-fill, reward-never, reward-late,\n"
           "                          reward-twice, close-early (comma-separated)\n"
           "  --screenshot FILE       write a PNG of the last frame at exit\n"
           "  --window WxH            window size in points (default 1280x720; 2400x1080 is a phone)\n"
           "  --dump-state FILE       write the scene, time, stored keys, shared records and pending "
           "reminders\n"
           "                          as JSON at exit\n"
           "  --frame-stats FILE      write frame times, the longest frame's phases, the scene changes\n"
           "                          and resident memory as JSON at exit\n"
           "  --build-budget MS       milliseconds a frame may spend making the next scene (default 8\n"
           "                          with a window; 0, a scene made at once, headless)\n"
           "  --render-scale S        draw the 3D view at S (0.25 to 1) of the window's resolution;\n"
           "                          0, the default, chooses (1 on a GPU, less on a software rasterizer)\n"
           "  --store-set KEY=i:INT|s:TEXT   write a stored key before the first scene (repeatable)\n"
           "  --log-level info|error|off\n"
           "  --help                  show this text\n";
}

// Fields set before a bad flag stay set, so the options are usable only when this returns true.
// Repeating --frames keeps the last value, while repeating --store-set adds another entry.
bool parseArguments(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        // Captures i by reference: taking the value also steps over it, so the loop goes on with
        // the next flag. The argument is taken as it stands, dashes included, which lets "-5"
        // reach the number checks.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        double d = 0;
        // Flags without a value set their field and the loop goes on, so a bad flag after --help
        // is still reported as an error.
        if (flag == "--headless")
            o.headless = true;
        else if (flag == "--autopilot")
            o.autopilot = true;
        else if (flag == "--help" || flag == "-h")
            o.help = true;
        else if (flag == "--frames") {
            if (!value(v)) return false;
            // n is tested only once toInt has succeeded, and the upper bound keeps the cast to int
            // exact. The comma expression assigns the message first and then returns false. 0 is
            // allowed and ends the run before its first frame.
            if (!toInt(v, n) || n < 0 || n > INT32_MAX)
                return error = "--frames needs a whole number from 0 to 2147483647, got \"" + std::string(v) +
                               "\"",
                       false;
            o.frames = static_cast<int>(n);
        } else if (flag == "--seconds") {
            if (!value(v)) return false;
            // Negative values are refused because a negative field means no limit.
            if (!toDouble(v, d) || d <= 0)
                return error = "--seconds needs a finite number > 0, got \"" + std::string(v) + "\"", false;
            o.seconds = d;
        } else if (flag == "--frame-dt") {
            if (!value(v)) return false;
            // Zero is refused: with a frame time of 0 the clock would stand still and a --seconds
            // limit would not be reached.
            if (!toDouble(v, d) || d <= 0 || d > 1)
                return error = "--frame-dt needs a number in (0, 1], got \"" + std::string(v) + "\"", false;
            o.frameDt = d;
        } else if (flag == "--level" || flag == "--car") {
            if (!value(v)) return false;
            // Both flags share this check; the conditional below yields the field itself, so one
            // assignment fills either level or car.
            if (!toInt(v, n) || n < 0 || n > 100000)
                return error = std::string(flag) + " needs a whole number, got \"" + std::string(v) + "\"",
                       false;
            (flag == "--level" ? o.level : o.car) = static_cast<int>(n);
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            // The text is read as a signed 64-bit number, so a negative seed is accepted and
            // wraps: -1 becomes 18446744073709551615.
            if (!toInt(v, n))
                return error = "--seed needs a whole number, got \"" + std::string(v) + "\"", false;
            o.seed = static_cast<uint64_t>(n);
        } else if (flag == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (flag == "--assets") {
            if (!value(v)) return false;
            o.assetsDir = v;
        } else if (flag == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (flag == "--clock") {
            if (!value(v)) return false;
            // The time is only tested here, so that a malformed one stops the start early; the
            // option keeps the text.
            if (!LocalDateTime::fromText(v)) return error = ClockService::badClockText(v), false;
            o.clock = v;
        } else if (flag == "--ad-faults") {
            if (!value(v)) return false;
            std::string why;
            // The reason comes back in its own string so that the flag's name can be put in front
            // of it.
            if (!AdFaults::parse(v, o.adFaults, why)) return error = "--ad-faults: " + why, false;
        } else if (flag == "--script") {
            if (!value(v)) return false;
            o.script = v;
        } else if (flag == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (flag == "--window") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // "1280x720" has its x at 4, giving "1280" and "720". The npos test must come first,
            // since npos + 1 wraps to 0. A second x, as in "800x600x2", stays in the height and
            // makes toInt fail.
            if (x == std::string_view::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) ||
                w < 160 || h < 120 || w > 8192 || h > 8192)
                return error = "--window needs WIDTHxHEIGHT between 160x120 and 8192x8192, got \"" +
                               std::string(v) + "\"",
                       false;
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (flag == "--dump-state") {
            if (!value(v)) return false;
            o.dumpState = v;
        } else if (flag == "--render-scale") {
            if (!value(v)) return false;
            // Unlike --seconds, 0 is accepted, because it selects the automatic scale.
            if (!toDouble(v, d) || d < 0 || d > 1)
                return error = "--render-scale needs a number in [0, 1], got \"" + std::string(v) + "\"",
                       false;
            o.renderScale = static_cast<float>(d);
        } else if (flag == "--build-budget") {
            if (!value(v)) return false;
            // 0 is a real budget, a scene made at once. Negative values are refused because a
            // negative field tells runApplication that the flag was not given.
            if (!toDouble(v, d) || d < 0 || d > 1000)
                return error =
                           "--build-budget needs milliseconds in [0, 1000], got \"" + std::string(v) + "\"",
                       false;
            o.buildBudgetMs = d;
        } else if (flag == "--frame-stats") {
            if (!value(v)) return false;
            o.frameStats = v;
        } else if (flag == "--log-level") {
            if (!value(v)) return false;
            if (!Log::parseLevel(v, o.logLevel))
                return error = "--log-level must be info, error or off, got \"" + std::string(v) + "\"",
                       false;
        } else if (flag == "--store-set") {
            if (!value(v)) return false;
            // The first "=" ends the key, so a text value may contain more of them but a key
            // cannot.
            size_t eq = v.find('=');
            // The length test comes before v[eq + 1] and v[eq + 2] are read. "KEY=s:" is just long
            // enough and stores an empty text; "KEY=i:" passes here too but fails in toInt.
            if (eq == std::string_view::npos || eq == 0 || v.size() < eq + 3 || v[eq + 2] != ':' ||
                (v[eq + 1] != 'i' && v[eq + 1] != 's'))
                return error = "--store-set needs KEY=i:INT or KEY=s:TEXT, got \"" + std::string(v) + "\"",
                       false;
            AppOptions::StoreSet s;
            s.key = std::string(v.substr(0, eq));
            // For "coins=i:250" eq is 5, the type letter is at 6, the colon at 7 and the payload
            // "250" starts at 8.
            std::string_view payload = v.substr(eq + 3);
            if (v[eq + 1] == 'i') {
                // The limits are those of int, so the cast below cannot change the number.
                if (!toInt(payload, n) || n < INT32_MIN || n > INT32_MAX)
                    return error = "--store-set " + s.key + ": \"" + std::string(payload) +
                                   "\" is not a whole number",
                           false;
                s.value = DataValue(static_cast<int>(n));
            } else {
                s.value = DataValue(std::string(payload));
            }
            // Entries keep their command-line order and are written in it, so the last of two
            // settings for one key wins.
            o.storeSets.push_back(std::move(s));
        } else {
            error = "unknown flag \"" + std::string(flag) + "\" (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace rw
