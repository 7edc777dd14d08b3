#pragma once
// Ogg Vorbis decoding (stb_vorbis, compiled privately into this folder).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rw::detail {

/// Decodes a whole Ogg Vorbis stream to interleaved 16-bit samples; false with the reason in `error`.
bool decodeVorbis(std::span<const uint8_t> bytes, int& channels, int& sampleRate,
                  std::vector<int16_t>& samples, std::string& error);

}  // namespace rw::detail
