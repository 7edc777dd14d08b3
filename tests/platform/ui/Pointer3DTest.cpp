// Pointer events on 3D colliders, seen through the main camera, and a carousel of 3D tiles.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SwipeCarousel.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// Keeps each pointer event in order together with its data, so a test can check the sequence first
// and then the positions of single events.
class TileProbe : public Component {
public:
    struct Seen {
        std::string what;
        PointerEvent e;
    };
    std::vector<Seen> seen;
    void onPointerDown(const PointerEvent& e) override { seen.push_back({"down", e}); }
    void onPointerDrag(const PointerEvent& e) override { seen.push_back({"drag", e}); }
    void onPointerUp(const PointerEvent& e) override { seen.push_back({"up", e}); }
    void onPointerClick(const PointerEvent& e) override { seen.push_back({"click", e}); }
    // Joins the event names with single spaces, for example "down drag up", and gives an empty
    // string when nothing came.
    std::string kinds() const {
        std::string s;
        for (const Seen& x : seen) s += (s.empty() ? "" : " ") + x.what;
        return s;
    }
};

class Pointer3DTest : public ::testing::Test {
protected:
    Engine engine;
    // Obtained from the engine, which must therefore be declared first.
    InputSystem& input = InputSystem::of(engine);
    GameObject* tile = nullptr;
    TileProbe* probe = nullptr;

    void SetUp() override {
        engine.system<PhysicsWorld>();
        UiSystem::of(engine);  // pointer dispatch (the application makes it at start-up)
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        // Ten metres in front of the tile, which stays at the origin. The middle of the screen,
        // (640, 360), therefore meets the middle of the tile.
        cam->transform().setPosition({0, 0, -10});
        cam->addComponent<Camera>();
        tile = engine.createObject("Tile_7");
        tile->addComponent<BoxCollider>()->size = {4, 4, 0.2f};
        probe = tile->addComponent<TileProbe>();
        frame();
    }
    void frame() { engine.frame(1.0 / 60); }
};

TEST_F(Pointer3DTest, DownDragAndUpReachTheColliderWithPositions) {
    input.injectTouch(0, TouchPhase::Began, {640, 360});
    frame();
    // 20 px right and 10 px down is √500 ≈ 22.4 px, well past the 10 px a click may move.
    input.injectTouch(0, TouchPhase::Moved, {660, 350});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {660, 350});
    frame();
    // An assertion, because the three events are taken by index below.
    ASSERT_EQ(probe->kinds(), "down drag up") << "moved 22 px: no click";
    const PointerEvent& down = probe->seen[0].e;
    EXPECT_EQ(down.position, Vector2(640, 360));
    EXPECT_EQ(down.collider, tile->getComponent<BoxCollider>());
    EXPECT_NEAR(down.worldPosition.x, 0, 1e-3);
    EXPECT_NEAR(down.worldPosition.y, 0, 1e-3);
    // The tile is 0.2 deep and centred on z = 0, so its side towards the camera is at -0.1.
    EXPECT_NEAR(down.worldPosition.z, -0.1f, 1e-3) << "the front face of the tile";
    const PointerEvent& drag = probe->seen[1].e;
    // The delta is the movement since the last position, while the press position stays where the
    // finger first went down.
    EXPECT_EQ(drag.delta, Vector2(20, -10));
    EXPECT_EQ(drag.pressPosition, Vector2(640, 360));
    // At this distance 20 px are about 0.3 m, so the bound of 0.1 leaves ample room.
    EXPECT_GT(drag.worldPosition.x, 0.1f) << "the hit point follows the finger to the right";
    EXPECT_LT(drag.worldPosition.y, 0.0f);
    EXPECT_FALSE(probe->seen[2].e.isClick);

    // A press that stays within 10 pixels is a click.
    probe->seen.clear();
    input.injectTouch(1, TouchPhase::Began, {640, 360});
    frame();
    // The release is 8 px right and 6 px down, exactly 10 px away, so the limit itself still
    // counts as a click. No move was sent, hence no drag event.
    input.injectTouch(1, TouchPhase::Ended, {648, 354});
    frame();
    EXPECT_EQ(probe->kinds(), "down up click");
    EXPECT_EQ(probe->seen[2].e.fingerId, 1);

    // Off the tile nothing is pressed.
    probe->seen.clear();
    input.injectTouch(0, TouchPhase::Began, {20, 20});
    // The tile reaches 2 m from the centre, about 125 px, and this point is 620 px to the left of
    // it.
    frame();
    input.injectTouch(0, TouchPhase::Ended, {20, 20});
    frame();
    EXPECT_TRUE(probe->seen.empty());
}

TEST_F(Pointer3DTest, AScreenElementOverTheColliderTakesThePress) {
    GameObject* canvas = createCanvas(engine);
    GameObject* panel = createUiObject(engine, "Panel", canvas);
    rectTransformOf(panel)->sizeDelta = {300, 300};
    // The panel has no pointer handler of its own, but its image still catches the press over the
    // middle of the screen, and the press does not go on to the collider behind it.
    Image* img = panel->addComponent<Image>();
    input.injectTouch(0, TouchPhase::Began, {640, 360});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {640, 360});
    frame();
    EXPECT_TRUE(probe->seen.empty());

    img->hitTestable = false;  // a decoration lets presses through to the 3D view
    input.injectTouch(0, TouchPhase::Began, {640, 360});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {640, 360});
    frame();
    EXPECT_EQ(probe->kinds(), "down up click");
}

TEST_F(Pointer3DTest, SwipingOverTilesTurnsA3DCarouselButIsNoTap) {
    // Tiles 5 m apart under a carousel at the camera's focus; a finger swipes across the centre tile.
    GameObject* row = engine.createObject("Levels");
    auto* carousel = row->addComponent<SwipeCarousel>();
    carousel->spacing = 5;
    std::vector<TileProbe*> tiles;
    for (int i = 0; i < 3; ++i) {
        GameObject* t = engine.createObject("Tile_" + std::to_string(i + 1), row);
        t->addComponent<BoxCollider>()->size = {4, 4, 0.2f};
        tiles.push_back(t->addComponent<TileProbe>());
    }
    // The fixture's tile stands at the origin, where it would be in the way of the carousel's
    // first tile. Neither tile nor probe may be used after this.
    engine.destroyImmediate(tile);
    frame();
    ASSERT_EQ(carousel->currentIndex(), 0);
    // At 10 m with a 60° view, the 720-pixel height spans 2·10·tan 30° ≈ 11.55 m: a 5 m step is ≈ 312 px.
    input.injectTouch(0, TouchPhase::Began, {700, 360});
    // The press is 60 px right of the centre, less than 1 m, so it lands on the first tile, which
    // reaches 2 m to each side.
    frame();
    // Six moves of 50 px, one per frame, as a finger would make them; together they come to 300
    // px.
    for (float x = 650; x >= 400; x -= 50) {
        input.injectTouch(0, TouchPhase::Moved, {x, 360});
        frame();
    }
    input.injectTouch(0, TouchPhase::Ended, {400, 360});
    frame();
    // Just the start of the sequence is compared, because the number of drag events is not what
    // this test is about.
    EXPECT_EQ(tiles[0]->kinds().substr(0, 4), "down");
    EXPECT_EQ(tiles[0]->kinds().find("click"), std::string::npos) << "a swipe over a tile is not a tap";
    // Gives the carousel time to settle after the release.
    engine.runFor(0.5);
    EXPECT_EQ(carousel->currentIndex(), 1) << "300 px is nearly one 312-px step";
    EXPECT_NEAR(tiles[1]->transform().localPosition().x, 0, 1e-4);
}

}  // namespace
