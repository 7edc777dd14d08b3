// The result screen's stars show this run's rating.
#include <gtest/gtest.h>

#include "game/screens/LevelStarsView.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"

using namespace rw;

// Gives the view three star images for each rating from 0 to 3, then checks the colours straight
// after the call and the scale once the pop has had time to finish.
TEST(LevelStarsViewTest, LightsAsManyStarsAsWereEarned) {
    for (int earned = 0; earned <= 3; ++earned) {
        // A new engine per rating keeps colours and running tweens from carrying over.
        Engine e;
        GameObject* row = createUiObject(e, "Stars");
        auto* view = row->addComponent<LevelStarsView>();
        Image* stars[3];
        for (int i = 0; i < 3; ++i)
            stars[i] = createUiObject(e, "Star" + std::to_string(i), row)->addComponent<Image>();
        view->star1 = stars[0];
        view->star2 = stars[1];
        view->star3 = stars[2];
        view->ShowStars(earned);
        // With 2 earned, stars 0 and 1 are lit and star 2 is dim.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stars[i]->color, i < earned ? view->litColor : view->dimColor)
                << earned << " star " << i;
        e.runFor(2.0, 0.02);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(stars[i]->transform().localScale().x, 1.0f) << "pops back to full size";
    }
}
