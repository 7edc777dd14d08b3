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

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace rw {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    /// Bytes a pixel: 4 (RGBA, colours not premultiplied) or 1 (the alpha of a white picture).
    int channels = 4;
    /// Row 0 at the top, `channels` bytes a pixel.
    std::vector<uint8_t> pixels;
    /// Nine-slice borders in pixels (left, bottom, right, top): the parts a sliced image keeps unscaled.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    /// What names its texture in the renderer (never the same for two sprites, even at one address).
    TextureSerial serial;

    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
    /// The alpha of pixel (x, y), row 0 at the top; 0 outside the picture.
    uint8_t alphaAt(int x, int y) const;
    /// Keeps a picture whose every pixel is white as its alpha alone (channels 1): a quarter of the
    /// memory, here and on the GPU, drawn the same (white, as much as its alpha). Most shapes and
    /// icons are white, tinted by the image that shows them.
    void keepAlphaIfWhite();

    /// The picture cut into kCoverageCells × kCoverageCells cells, row 0 at the top: bit i of row j
    /// is set when a filtered sample inside cell (i, j) can see a texel that is not fully
    /// transparent. A cell without its bit draws nothing, so it need not be drawn. Made on first use
    /// (from the thread that draws).
    static constexpr int kCoverageCells = 16;
    const std::array<uint16_t, kCoverageCells>& coverage() const;

private:
    mutable std::array<uint16_t, kCoverageCells> m_coverage{};
    mutable bool m_coverageKnown = false;
};

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::string assetsDir) : m_assetsDir(std::move(assetsDir)) {}
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    /// Starts making every shape and icon on a worker thread (once; when frames are drawn), so that
    /// the first frame of a screen does not pay for making its pictures. get() takes them from it,
    /// waiting for one the worker has not reached yet rather than making it twice.
    void makeProceduralAhead();

    /// The sprite of that name (made or read on first use), or nullptr with the reason in `error`.
    const Sprite* get(std::string_view name, std::string* error = nullptr);
    /// True for the names of the shapes and icons made by code.
    static bool isProcedural(std::string_view name);
    static const std::vector<std::string>& proceduralNames();

    /// Pixels a side of the icons (the shapes have sizes of their own).
    static constexpr int kProceduralSize = 128;
    /// Makes a procedural sprite at `size` × `size` pixels (exposed for tests and tools).
    static std::unique_ptr<Sprite> makeProcedural(std::string_view name, int size);

private:
    /// The worker's copy of a procedural sprite (waiting for it), or nullptr without a worker.
    std::unique_ptr<Sprite> takeMadeAhead(std::string_view name);

    std::string m_assetsDir;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> m_sprites;
    std::map<std::string, std::string, std::less<>> m_failed;
    // The worker of makeProceduralAhead: it fills m_ahead in proceduralNames() order under m_aheadMutex.
    std::thread m_worker;
    std::mutex m_aheadMutex;
    std::condition_variable m_madeOne;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> m_ahead;
    bool m_workerDone = false;
};

}  // namespace rw
