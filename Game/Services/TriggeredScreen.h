#pragma once
// TriggeredScreen: a screen that a PopupTrigger (Game/Data/Scene) sets up
// with itself right after showing it (the triggered popup of the game's
// screens).

#include "Game/Services/ScreenBase.h"

namespace Game::Puzzle
{
class PopupTrigger;

class TriggeredScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(TriggeredScreen, ScreenBase)

    virtual void SetUp(PopupTrigger*) {}
};
}  // namespace Game::Puzzle
