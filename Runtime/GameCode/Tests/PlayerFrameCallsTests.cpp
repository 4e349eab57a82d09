#include <gtest/gtest.h>

#include "Runtime/GameCode/PlayerFrameCalls.h"

namespace
{
// Input and the renderer scene sit above the game code and fill in the frame's
// calls from their static constructors: linked without them, a frame would
// skip the input and never free its one-frame renderers.
TEST(PlayerFrameCalls, InputAndTheRendererSceneFillEveryEntryAtStartUp)
{
    const PlayerFrameCalls& calls = GetPlayerFrameCalls();
    EXPECT_NE(calls.updateVisibility, nullptr);
    EXPECT_NE(calls.processInput, nullptr);
    EXPECT_NE(calls.clearIntermediateRenderers, nullptr);
    EXPECT_NE(calls.nextInputFrame, nullptr);
}
}  // namespace
