#include "Game/Services/GroupTransitionScreen.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
int32_t GroupTransitionScreen::PendingGroup = -1;
int32_t GroupTransitionScreen::PendingSecond = -1;
bool GroupTransitionScreen::ActivateSecondary = true;
bool GroupTransitionScreen::IntrosEnabled = false;

void GroupTransitionScreen::Configure(int32_t group, int32_t second, bool activateSecondary,
                                      bool introsEnabled)
{
    PendingGroup = group;
    PendingSecond = second;
    ActivateSecondary = activateSecondary;
    IntrosEnabled = introsEnabled;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GroupTransitionScreen, "Game.Data", "Game.Puzzle",
                             "GroupTransitionScreen")
{
    using S = Game::Puzzle::GroupTransitionScreen;
    b.StaticField("PendingGroup", &S::PendingGroup);
    b.StaticField("PendingSecond", &S::PendingSecond);
    b.StaticField("ActivateSecondary", &S::ActivateSecondary);
    b.StaticField("IntrosEnabled", &S::IntrosEnabled);
    b.Method("Configure", &S::Configure);
}
