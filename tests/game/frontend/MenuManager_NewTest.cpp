// The game-wide coin grant: stored at once, and the coin display of the in-game screen refreshed.
#include <gtest/gtest.h>

#include "game/frontend/MenuManager_New.h"
#include "game/hud/UIHandler.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

TEST(MenuManager_New, AddCoinsStoresTheNewBalanceWhereNoCoinDisplayExists) {
    rw::Engine engine;
    Progress::addCoins(engine, 250);
    // AddCoins takes no engine, yet the grant must land in this engine's store: 250 + 1000 = 1250.
    // A negative amount is taken off.
    MenuManager_New::AddCoins(1000);
    EXPECT_EQ(Progress::coins(engine), 1250);
    MenuManager_New::AddCoins(-50);
    EXPECT_EQ(Progress::coins(engine), 1200);
}

TEST(MenuManager_New, AddCoinsRefreshesTheInGameBalance) {
    rw::Engine engine;
    rw::GameObject* hud = engine.createObject("UI");
    // The object stays inactive until its text is assigned, so the handler does not become active
    // without it.
    hud->setActive(false);
    auto* ui = hud->addComponent<UIHandler>();
    ui->mtext_playerMoney = engine.createObject("Money", hud)->addComponent<rw::Text>();
    ui->mtext_playerMoney->setText("0");
    hud->setActive(true);
    Progress::addCoins(engine, 40);
    rw::LogCapture log;
    MenuManager_New::AddCoins(1000);
    // The display shows the whole balance, 40 + 1000, not just the grant.
    EXPECT_EQ(ui->mtext_playerMoney->getText(), "1040");
    EXPECT_TRUE(log.contains("in levelcomplete"));
}

TEST(MenuManager_New, TheRegisteredControllerFollowsEnableAndDisable) {
    {
        rw::Engine engine;
        rw::GameObject* menu = engine.createObject("Menu");
        auto* controller = menu->addComponent<MenuManager_New>();
        EXPECT_EQ(MenuManager_New::staticscript, controller);
        menu->setActive(false);
        EXPECT_EQ(MenuManager_New::staticscript, nullptr);
        // Enabled again so that the controller is registered when the engine is destroyed; the
        // last check then covers clearing by destruction, not only by disabling.
        menu->setActive(true);
    }
    EXPECT_EQ(MenuManager_New::staticscript, nullptr);
}
