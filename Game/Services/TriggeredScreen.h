#pragma once
// TriggeredScreen: a screen that a PopupTrigger (Game/Data/Scene) sets up
// with itself right after showing it (the triggered popup of the game's
// screens).

#include "Game/Services/ScreenBase.h"

namespace Game::Data
{
class PopupTrigger;
}  // namespace Game::Data

namespace Game::Services
{
#define TRIGGERED_SCREEN_MEMBERS(X) X(Method, SetUp)

class TriggeredScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(TriggeredScreen, ScreenBase)

    virtual void SetUp(Game::Data::PopupTrigger*) {}

    TAVIX_MANAGED_MEMBERS(TRIGGERED_SCREEN_MEMBERS)
};
}  // namespace Game::Services
