#pragma once
// Textures painted by code: RGBA images that tile seamlessly, made once per engine by name and
// cached by RenderResources (the GPU copy is mipmapped). Names:
//   white, asphalt, road (asphalt with two lanes: edge lines and a dashed centre line; u runs
//   across the road), road4 (four lanes), concrete, grass, dirt, checker (the finish line),
//   arrows (chevrons pointing along +v, for scrolling arrow strips), stripes (hazard), metal, wood,
//   glow (a soft white disc fading to transparent, for light pools and flares), facade (four by four
//   windows in concrete, for buildings).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct TextureImage {
    int width = 0;
    int height = 0;
    /// 4 bytes a pixel; row 0 is v = 0 (the bottom of the image as GL samples it).
    std::vector<uint8_t> rgba;
    /// True for images with transparent parts (drawn blended).
    bool hasAlpha = false;
};

/// Paints the texture `name` (see above); nullptr with a message for an unknown name.
std::shared_ptr<TextureImage> generateTexture(std::string_view name, std::string& error);
std::span<const std::string_view> textureNames();

}  // namespace rw
