#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/GameCode/FrameSteps.h"

namespace
{
int s_Runs = 0;

void CountRun()
{
    ++s_Runs;
}

void CountTwice()
{
    s_Runs += 2;
}

// Input and the renderer scene sit above the game code and install their steps
// from their static constructors: linked without them, a frame would skip the
// input and never free its one-frame renderers.
TEST(FrameSteps, InputAndTheRendererSceneInstallTheirStepsAtStartUp)
{
    const struct
    {
        FrameStep step;
        const char* installer;
    } cases[] = {
        {FrameStep::ProcessInput, "TavixInput"},
        {FrameStep::NextInputFrame, "TavixInput"},
        {FrameStep::UpdateVisibility, "TavixCamera"},
        {FrameStep::ClearIntermediateRenderers, "TavixCamera"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(FrameStepName(c.step));
        EXPECT_NE(GetFrameStep(c.step), nullptr);
        EXPECT_STREQ(FrameStepInstaller(c.step), c.installer);
    }
}

TEST(FrameSteps, EveryStepHasItsOwnName)
{
    EXPECT_STREQ(FrameStepName(FrameStep::ProcessInput), "ProcessInput");
    EXPECT_STREQ(FrameStepName(FrameStep::RenderCameras), "RenderCameras");
    std::set<std::string> names;
    for (int i = 0; i < kFrameStepCount; ++i)
        names.insert(FrameStepName(FrameStep(i)));
    EXPECT_EQ(names.size(), size_t(kFrameStepCount));
    EXPECT_EQ(names.count(""), 0u);
}

// A module installs its step when it starts and removes it when it stops; only
// the library that installed a step can empty it, and an empty step is skipped.
TEST(FrameSteps, AStepRunsWhatItsInstallerPutThereUntilThatInstallerRemovesIt)
{
    const FrameStep step = FrameStep::NetworkScriptsUpdate;  // nobody installs it here
    ASSERT_EQ(GetFrameStep(step), nullptr);
    ASSERT_EQ(FrameStepInstaller(step), nullptr);
    s_Runs = 0;
    RunFrameStep(step);
    EXPECT_EQ(s_Runs, 0);

    InstallFrameStep(step, "FirstModule", &CountRun);
    InstallFrameStep(step, "FirstModule", &CountTwice);  // the same installer again replaces
    RunFrameStep(step);
    EXPECT_EQ(s_Runs, 2);
    EXPECT_STREQ(FrameStepInstaller(step), "FirstModule");

    RemoveFrameStep(step, "OtherModule");
    EXPECT_EQ(GetFrameStep(step), &CountTwice);
    RemoveFrameStep(step, "FirstModule");
    EXPECT_EQ(GetFrameStep(step), nullptr);
    EXPECT_EQ(FrameStepInstaller(step), nullptr);
    RunFrameStep(step);
    EXPECT_EQ(s_Runs, 2);

    // Once removed, another library may take the step.
    InstallFrameStep(step, "OtherModule", &CountRun);
    EXPECT_STREQ(FrameStepInstaller(step), "OtherModule");
    RemoveFrameStep(step, "OtherModule");
}

TEST(FrameSteps, ReplacingForTestsKeepsTheInstaller)
{
    const FrameStep step = FrameStep::NetworkScriptsUpdate;
    InstallFrameStep(step, "FirstModule", &CountRun);
    EXPECT_EQ(ReplaceFrameStepForTests(step, &CountTwice), &CountRun);
    EXPECT_EQ(GetFrameStep(step), &CountTwice);
    EXPECT_STREQ(FrameStepInstaller(step), "FirstModule");
    RemoveFrameStep(step, "FirstModule");
    EXPECT_EQ(GetFrameStep(step), nullptr);
}

TEST(FrameStepsDeathTest, ASecondInstallerStopsTheProgramNamingBoth)
{
    const FrameStep step = FrameStep::MouseInsideWindowUpdate;  // nobody installs it here
    InstallFrameStep(step, "FirstModule", &CountRun);
    EXPECT_DEATH(InstallFrameStep(step, "SecondModule", &CountTwice),
                 "frame step MouseInsideWindowUpdate is installed by FirstModule; SecondModule "
                 "installs it again");
    RemoveFrameStep(step, "FirstModule");
}
}  // namespace
