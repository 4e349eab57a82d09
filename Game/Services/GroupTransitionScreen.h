#pragma once
// GroupTransitionScreen: the screen that covers the level map while it moves
// to another level group (kinds 31 and 32). So far the transition's
// parameters, which the map controller sets before it opens the screen.

#include "Game/Services/ScreenBase.h"

namespace Game::Puzzle
{
class GroupTransitionScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(GroupTransitionScreen, ScreenBase)

    static constexpr ScreenKind kPortraitKind = ScreenKind(31);
    static constexpr ScreenKind kLandscapeKind = ScreenKind(32);

    // The group to move to and the set to open there, whether the screen's
    // secondary object shows, whether group intros may show.
    static void Configure(int32_t group, int32_t second, bool activateSecondary,
                          bool introsEnabled);

    static int32_t PendingGroup;
    static int32_t PendingSecond;
    static bool ActivateSecondary;
    static bool IntrosEnabled;
};
}  // namespace Game::Puzzle
