// End to end: the props proving ground driven through by the autopilot on the real binary; every
// station goes off, the jump cut comes and goes, and the car finishes.
#include <gtest/gtest.h>

#include "e2e/RunGame.h"
#include "support/TempDir.h"

TEST(PropsTestRun, TheAutopilotDrivesThroughEveryStationToTheFinish) {
    rw::test::TempDir dir;
    rw::test::GameRun run = rw::test::runGame(
        dir.path(), "propstest_drive_through.txt",
        {"--scene", "PropsTest", "--level", "1", "--car", "1", "--store-set", "sv_ipreftutorial=i:1",
         "--store-set", "sv_iprefLevels=i:1", "--autopilot", "--seconds", "40"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
