// Procedural sprites and icons, PNG pictures from the assets folder.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "platform/ui/Sprite.h"
#include "support/TempDir.h"

using namespace rw;

namespace {

float coverage(const Sprite& s) {
    double sum = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) sum += s.alphaAt(x, y) / 255.0;
    return static_cast<float>(sum / (s.width * s.height));
}
uint8_t alphaAt(const Sprite& s, float u, float v) {  // u, v in 0 … 1 from the top left
    int x = std::min(s.width - 1, static_cast<int>(u * static_cast<float>(s.width)));
    int y = std::min(s.height - 1, static_cast<int>(v * static_cast<float>(s.height)));
    return s.alphaAt(x, y);
}

TEST(SpriteTest, EveryProceduralSpriteIsMadeAndDrawsSomething) {
    SpriteLibrary lib("unused");
    for (const std::string& name : SpriteLibrary::proceduralNames()) {
        const Sprite* s = lib.get(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->pixels.size(), static_cast<size_t>(s->width) * s->height * s->channels) << name;
        // The white ones keep their alpha alone; the coloured ones (and the grey gradients) all four.
        const bool coloured = name == "Coin" || name.rfind("Medal", 0) == 0 || name.rfind("Gradient", 0) == 0;
        EXPECT_EQ(s->channels, coloured && name != "Medal" ? 4 : 1) << name;
        float c = coverage(*s);
        EXPECT_GT(c, 0.05f) << name << " is nearly empty";
        if (name != "White" && name.rfind("Gradient", 0) != 0) {
            EXPECT_LT(c, 0.95f) << name << " is a solid block";
        }
    }
    // Shapes where they should be: a circle is solid at its centre and clear in its corners,
    // a ring clear at its centre; the play triangle points right.
    const Sprite* circle = lib.get("Circle");
    EXPECT_EQ(alphaAt(*circle, 0.5f, 0.5f), 255);
    EXPECT_EQ(alphaAt(*circle, 0.02f, 0.02f), 0);
    EXPECT_NEAR(coverage(*circle), 3.14159f / 4, 0.01f);
    EXPECT_EQ(alphaAt(*lib.get("Ring"), 0.5f, 0.5f), 0);
    const Sprite* play = lib.get("Play");
    EXPECT_EQ(alphaAt(*play, 0.3f, 0.5f), 255);
    EXPECT_EQ(alphaAt(*play, 0.75f, 0.25f), 0);
    EXPECT_TRUE(lib.get("RoundedRect")->hasBorder());
    EXPECT_EQ(lib.get("Circle"), circle) << "made once";
}

TEST(SpriteTest, PicturesComeFromPngFilesInsideTheAssetsFolder) {
    test::TempDir dir;
    std::string file = dir.write("ui/dot.png", "");
    const unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, px, 8));
    SpriteLibrary lib(dir.path());
    const Sprite* s = lib.get("ui/dot.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->channels, 4);
    EXPECT_EQ(s->pixels[0], 255);
    EXPECT_EQ(s->pixels[15], 0) << "alpha kept";
    // A white picture (any alpha) keeps its alpha alone; one pixel that is not white keeps all four.
    const unsigned char white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 0,
                                            255, 255, 255, 128, 255, 255, 255, 7};
    ASSERT_TRUE(stbi_write_png(dir.write("ui/white.png", "").c_str(), 2, 2, 4, white, 8));
    const Sprite* w = lib.get("ui/white.png");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->pixels, (std::vector<uint8_t>{255, 0, 128, 7}));
    EXPECT_EQ(w->alphaAt(0, 1), 128);
    EXPECT_EQ(w->alphaAt(2, 0), 0) << "outside the picture";
    unsigned char almost[2 * 2 * 4];
    std::copy(white, white + 16, almost);
    almost[13] = 254;  // the last pixel's green
    ASSERT_TRUE(stbi_write_png(dir.write("ui/almost.png", "").c_str(), 2, 2, 4, almost, 8));
    EXPECT_EQ(lib.get("ui/almost.png")->channels, 4);

    std::string error;
    EXPECT_EQ(lib.get("ui/missing.png", &error), nullptr);
    EXPECT_NE(error.find("ui/missing.png"), std::string::npos) << error;
    EXPECT_EQ(lib.get("../outside.png", &error), nullptr);
    EXPECT_NE(error.find("inside the assets folder"), std::string::npos) << error;
    EXPECT_EQ(lib.get("NoSuchIcon", &error), nullptr);
    EXPECT_NE(error.find("unknown sprite"), std::string::npos) << error;
}

}  // namespace

TEST(SpriteTest, ShapesAndIconsMadeAheadOnAWorkerAreTheOnesMadeOnFirstUse) {
    SpriteLibrary ahead("unused");
    ahead.makeProceduralAhead();
    SpriteLibrary onFirstUse("unused");
    // In reverse order, so that some are asked for before the worker reaches them.
    const auto& names = SpriteLibrary::proceduralNames();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const Sprite* a = ahead.get(*it);
        const Sprite* b = onFirstUse.get(*it);
        ASSERT_NE(a, nullptr) << *it;
        ASSERT_NE(b, nullptr) << *it;
        EXPECT_EQ(a->width, b->width) << *it;
        EXPECT_EQ(a->borderLeft, b->borderLeft) << *it;
        EXPECT_EQ(a->channels, b->channels) << *it;
        EXPECT_EQ(a->pixels, b->pixels) << *it;
        EXPECT_EQ(ahead.get(*it), a) << *it << " is kept once made";
    }
    std::string error;
    EXPECT_EQ(ahead.get("NoSuchIcon", &error), nullptr);
    EXPECT_NE(error.find("NoSuchIcon"), std::string::npos);
}
