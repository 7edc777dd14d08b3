#include "platform/audio/VorbisDecoder.h"

// stb_vorbis is a single-file C library: its implementation is compiled here, inside an
// anonymous namespace, so none of its symbols leave this file (nothing can clash with another
// copy of the library linked elsewhere). The C headers it includes are included first, so its
// own includes inside the namespace find them already done.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <climits>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
namespace {
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>
}  // namespace
#pragma GCC diagnostic pop

namespace rw::detail {

bool decodeVorbis(std::span<const uint8_t> bytes, int& channels, int& sampleRate,
                  std::vector<int16_t>& samples, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "empty or oversized Ogg Vorbis data";
        return false;
    }
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(v);
        error = "Ogg Vorbis with " + std::to_string(info.channels) + " channels (1 or 2 supported)";
        return false;
    }
    channels = info.channels;
    sampleRate = static_cast<int>(info.sample_rate);
    samples.clear();
    std::vector<short> chunk(4096 * static_cast<size_t>(channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_short_interleaved(v, channels, chunk.data(),
                                                              static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    stb_vorbis_close(v);
    if (samples.empty()) {
        error = "Ogg Vorbis stream without audio";
        return false;
    }
    return true;
}

}  // namespace rw::detail
