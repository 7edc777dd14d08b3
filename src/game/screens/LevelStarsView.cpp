/*
 * Turns a star count into the look of three images: each gets its colour and sprite at once, and
 * the lit ones then grow from nothing with staggered delays. Enabling takes the count from
 * GameManager and leaves the stars untouched if there is none.
 */
#include "game/screens/LevelStarsView.h"

#include "game/levelplay/GameManager.h"
#include "game/settings/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

void LevelStarsView::onEnable() {
    if (GameManager::staticscript) ShowStars(GameManager::staticscript->mi_starsEarned);
}

void LevelStarsView::ShowStars(int stars) {
    rw::Image* images[] = {star1, star2, star3};
    // Read on every call, so a changed setting shows the next time the stars are set.
    const bool safe = PlayerSettings::of(engine()).colourBlindSafe();
    for (int i = 0; i < 3; ++i) {
        rw::Image* star = images[i];
        if (!star) continue;
        // With stars = 2, indices 0 and 1 are lit; zero or less lights none, and 3 or more lights
        // all.
        bool lit = i < stars;
        if (safe) {
            star->color = lit ? safeLitColor : safeDimColor;
            star->setSprite(lit ? "Star" : "StarOutline");
        } else {
            star->color = lit ? litColor : dimColor;
            // Set even though it may be the sprite already, because an earlier call in the other
            // colour mode can have left the outline here.
            star->setSprite("Star");
        }
        // The delays are 0.35, 0.6 and 0.85 s, so with three stars the last pop ends at 1.35 s.
        if (lit)  // in game time after the screen opens; a held game (advert) holds them too
            rw::Tween::scaleFrom(
                &star->gameObject(), rw::Vector3{0, 0, 1},
                {.time = 0.5f, .delay = 0.35f + 0.25f * static_cast<float>(i), .ease = rw::Ease::OutBack});
    }
}

RW_COMPONENT(LevelStarsView) {
    r.field("star1", &LevelStarsView::star1)
        .field("star2", &LevelStarsView::star2)
        .field("star3", &LevelStarsView::star3)
        .field("litColor", &LevelStarsView::litColor)
        .field("dimColor", &LevelStarsView::dimColor)
        .field("safeLitColor", &LevelStarsView::safeLitColor)
        .field("safeDimColor", &LevelStarsView::safeDimColor)
        .op("ShowStars", &LevelStarsView::ShowStars);
}
