#pragma once
// The game sample's level scene scripts (assembly Game.Samples): the head-up
// label of the level's limit, which names the limit's kind, and refreshes the
// limit display on each tick of a level's clock (the display follows the
// limit's changes, and a clock's ticks are none).

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine::UI
{
class Text;
}

namespace Game::Puzzle
{
class HudLimitDisplay;
class TimeLimit;
}  // namespace Game::Puzzle

namespace Game::Samples
{
class LimitLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitLabel, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // Label shows movesText, stepsText or secondsText for the swap
    // controller's limit, once it has one.
    void Update();
    void OnTick(Game::Puzzle::TimeLimit* limit);

    TavixEngine::UI::Text* Label;
    Game::Puzzle::HudLimitDisplay* Display;
    System::String* movesText;
    System::String* stepsText;
    System::String* secondsText;
};
}  // namespace Game::Samples
