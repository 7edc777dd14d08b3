#pragma once
// Pictures for images: made by our own code (shapes and a small icon set) or read from PNG files
// under the assets folder.
//
// Names: the shapes "White", "RoundedRect", "Circle", "Ring", "GradientHorizontal",
// "GradientVertical"; the icons "Play", "Pause", "Home", "Retry", "Next", "Settings", "SoundOn",
// "SoundOff", "Coin", "Star", "StarOutline", "Check", "Cross", "Lock", "Video", "Cart", "Grid" (more
// games), "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Medal", and the coloured medals
// "MedalGold", "MedalSilver", "MedalBronze"; any name ending in ".png" is a file relative to the
// assets folder ("ui/logo.png"). Shapes and icons are white (tinted by the image's colour) except the
// coloured medals and the coin.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    /// RGBA, 8 bits a channel, row 0 at the top, colours not premultiplied.
    std::vector<uint8_t> rgba;
    /// Nine-slice borders in pixels (left, bottom, right, top): the parts a sliced image keeps unscaled.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::string assetsDir) : m_assetsDir(std::move(assetsDir)) {}

    /// The sprite of that name (made or read on first use), or nullptr with the reason in `error`.
    const Sprite* get(std::string_view name, std::string* error = nullptr);
    /// True for the names of the shapes and icons made by code.
    static bool isProcedural(std::string_view name);
    static const std::vector<std::string>& proceduralNames();

    /// Makes a procedural sprite at `size` × `size` pixels (exposed for tests and tools).
    static std::unique_ptr<Sprite> makeProcedural(std::string_view name, int size);

private:
    std::string m_assetsDir;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> m_sprites;
    std::map<std::string, std::string, std::less<>> m_failed;
};

}  // namespace rw
