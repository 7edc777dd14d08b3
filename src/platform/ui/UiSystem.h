#pragma once
// The screen widgets' engine system: the live canvases, pointer dispatch, display-alpha fades,
// sprites and the font, the immediate-mode boxes and the drawing of it all over the 3D view.
//
// Pointer dispatch (in the input phase, so a component sees a press before its frame step): for
// every finger, independently, a press goes to the topmost hit-testable element under it, else to
// the 3D collider under it (a ray from the main camera). The receiving object is the element's
// object or, when that object only draws (an image or text with nothing else on it), the nearest
// ancestor that has more; every enabled component on it gets onPointerDown, then onPointerDrag
// while the finger moves, onPointerUp when it lifts, and onPointerClick when it lifts over the same
// receiver having moved no more than 10 pixels. A finger stays with its receiver until it lifts.
// Dispatch runs while this system exists: the application makes it at start-up (a canvas, a fade
// or UiSystem::of make it too).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/PointerEvent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

namespace rw {

class Canvas;
class Collider;
class Component;
class Font;
class GameObject;
class Graphic;
class SwipeCarousel;
class UiOverlay;
class UiRenderer;
class SceneBrowser;

/// A box of the immediate-mode overlay: a rectangle in pixels from the top-left corner of the
/// screen (x right, y down) with a centred text.
struct ImmediateBox {
    Rect rect;
    std::string text;
};

class UiSystem : public EngineSystem {
public:
    /// A press moving more than this many pixels is a drag, not a click (tap).
    static constexpr float kClickSlop = 10.0f;

    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    static UiSystem& of(Engine& engine);

    /// After the input system, before everything else.
    SystemOrder order() const override { return SystemOrder::Ui; }
    void onInputPhase() override;
    void onTweenPhase() override;
    void onRenderPhase() override;
    void onSceneUnloaded() override;

    // ---- canvases and hit testing
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    /// Root canvases in drawing order (lowest sortingOrder first).
    const std::vector<Canvas*>& canvases();

    /// One drawn element of the current layout.
    struct Element {
        Graphic* graphic;
        Affine2 toScreen;
        Rect rect;
    };
    /// Every drawn element (active, enabled graphic) in drawing order; the last is on top.
    const std::vector<Element>& elements();
    struct Hit {
        Graphic* graphic = nullptr;
        GameObject* object = nullptr;    ///< the element's object
        GameObject* receiver = nullptr;  ///< who gets the pointer events (see above)
    };
    /// The topmost hit-testable element under a screen pixel.
    bool hitTest(Vector2 pixel, Hit& out);
    /// The object that receives pointer events for a press on `hit`.
    static GameObject* receiverFor(GameObject* hit);
    /// The 3D collider under a screen pixel, seen from the main camera; false without a camera,
    /// physics or hit.
    bool raycast3D(Vector2 pixel, Collider*& collider, Vector3& worldPoint);
    /// True while a finger that went down on a screen element is still down.
    bool isPointerOverUi(int fingerId) const;

    // ---- fades, carousels
    void trackFade(Graphic& g);
    void addCarousel(SwipeCarousel* c);
    void removeCarousel(SwipeCarousel* c);

    // ---- text size
    /// Every text's size is multiplied by this (a player's text-size choice), 0.5–2. Default 1.
    float textScale() const { return m_textScale; }
    void setTextScale(float scale);

    // ---- resources
    SpriteLibrary& sprites() { return m_sprites; }
    /// The screen font, loaded on first use; nullptr (and one error line) when it is missing.
    Font* font();
    /// Loads the font now; false with the places looked in when it is missing (start-up check).
    bool loadFont(std::string& error);
    std::vector<Image::FillPoint>& scratchFan() { return m_fan; }

    // ---- immediate-mode overlay
    /// Runs every component's onImmediateGui, collecting the boxes they add (done once a frame,
    /// by the drawing when there is a renderer, else in the render phase).
    void runImmediatePass();
    bool inImmediatePass() const { return m_inImmediate; }
    void addBox(const Rect& topLeftPixels, std::string text);
    /// The boxes of the last immediate-mode pass.
    const std::vector<ImmediateBox>& immediateBoxes() const { return m_boxes; }

    // ---- drawing
    /// Fills `out` with the triangles of every canvas, then the immediate-mode boxes.
    void buildDrawList(UiDrawList& out);
    /// Attaches to the engine's renderer once one exists (checked every frame until it does).
    void connectRenderer();
    /// Shows or hides the developer inspector (F1 does this too).
    void toggleInspector();
    /// The F1 developer inspector (with a renderer only); nullptr headless.
    SceneBrowser* inspector();
    /// What draws the widgets (with a renderer only); nullptr headless.
    const UiRenderer* renderer() const;

private:
    struct Pointer {
        int fingerId = -1;
        std::weak_ptr<GameObject> receiver;
        std::weak_ptr<Component> collider;
        bool is3D = false;
        Vector2 pressPosition, lastPosition;
        float maxDistance = 0;
        std::weak_ptr<Component> carousel;
        bool seen = false;
    };

    void rebuildElements();
    void walk(GameObject& o, const Affine2& map, const Rect& rect);
    void beginPointer(int fingerId, Vector2 position);
    void movePointer(Pointer& p, Vector2 position, Vector2 delta);
    void endPointer(Pointer& p, Vector2 position, bool cancelled);
    SwipeCarousel* carouselFor(GameObject* receiver, bool anythingHit, Vector2 pixel);
    template <class F>
    void deliver(GameObject* receiver, const char* hook, F&& call);
    PointerEvent makeEvent(const Pointer& p, Vector2 position, Vector2 delta) const;

    std::vector<Canvas*> m_canvases;
    float m_textScale = 1;
    bool m_canvasOrderDirty = false;
    std::vector<Element> m_elements;
    uint64_t m_elementsFrame = ~0ull;
    std::vector<Pointer> m_pointers;
    std::vector<std::shared_ptr<Component>> m_deliverScratch;
    std::vector<std::weak_ptr<Component>> m_fades;
    std::vector<SwipeCarousel*> m_carousels;
    SpriteLibrary m_sprites;
    bool m_spritesAhead = false;
    std::unique_ptr<Font> m_font;
    bool m_fontFailed = false;
    std::vector<Image::FillPoint> m_fan;
    std::vector<ImmediateBox> m_boxes;
    bool m_inImmediate = false;
    std::unique_ptr<UiOverlay> m_overlay;
    bool m_rendererOutlivesUs = false;
    bool m_tweenAccessInstalled = false;
    void installTweenAccess();  // the renderer existed before this system (so goes after it)
};

}  // namespace rw
