#pragma once
// A picture on the screen: a sprite (or plain colour) drawn over the element's rectangle, whole,
// nine-sliced, or filled by a fraction (horizontally, vertically, or radially through 360 degrees,
// clockwise from the top unless set otherwise).

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace rw {

struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    /// The picture by name (see Sprite.h); "" draws the plain colour. Default "".
    std::string sprite;
    /// Simple (stretched), Sliced (nine-slice by the sprite's borders) or Filled. Default Simple.
    ImageType imageType = ImageType::Simple;
    /// How a Filled image is cut. Default Horizontal.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// The drawn fraction of a Filled image, 0 … 1. Default 1.
    float fillAmount = 1;
    /// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 top, 1 right, 2 bottom, 3 left. Default 0.
    int fillOrigin = 0;
    /// Radial fills grow clockwise (true) or counter-clockwise. Default true.
    bool fillClockwise = true;
    /// Keeps the sprite's width-to-height ratio inside the rectangle (Simple and Filled). Default false.
    bool preserveAspect = false;

    void setFillAmount(float amount) { fillAmount = clamp01(amount); }
    void setSprite(std::string name) { sprite = std::move(name); }

    void populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect) override;

    /// The filled part of a rectangle as a polygon fan (the first point is the fan's centre for
    /// radial fills), with texture coordinates from the rectangle; empty when nothing is drawn.
    /// Exposed for tests and tools.
    struct FillPoint {
        Vector2 position;
        Vector2 uv;
    };
    static void radialFill(const Rect& rect, float amount, int origin, bool clockwise,
                           std::vector<FillPoint>& out);

private:
    const Sprite* resolveSprite();
    std::string m_resolvedName;
    const Sprite* m_resolved = nullptr;
    bool m_reported = false;
};

}  // namespace rw

RW_ENUM_NAMES(rw::ImageType, "Simple", "Sliced", "Filled");
RW_ENUM_NAMES(rw::FillMethod, "Horizontal", "Vertical", "Radial360");
