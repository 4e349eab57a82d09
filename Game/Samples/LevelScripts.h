#pragma once
// The game sample's level scene scripts (assembly Game.Samples): the head-up
// label of the level's limit, which names the limit's kind in the current
// language, and refreshes the limit display on each tick of a level's clock
// (the display follows the limit's changes, and a clock's ticks are none);
// the link of a board prefab's own board camera and goal canvas to the level
// scene's camera.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Canvas;
}

namespace TavixEngine::UI
{
class Text;
}

namespace Game::Board
{
class BoardCamera;
class TimeLimit;
}  // namespace Game::Board

namespace Game::Data
{
class HudLimitDisplay;
}  // namespace Game::Data

namespace Game::Samples
{
#define LIMIT_LABEL_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, Game::Data::HudLimitDisplay*, Display, kScriptingFieldPublic)                         \
    X(Field, System::String*, movesKey, kScriptingFieldPublic)                                     \
    X(Field, System::String*, stepsKey, kScriptingFieldPublic)                                     \
    X(Field, System::String*, secondsKey, kScriptingFieldPublic)                                   \
    X(Field, System::String*, shownKey, kScriptingFieldPrivate)                                    \
    X(Methods, OnEnable, OnDisable, Update, OnTick, OnLanguageChanged)

class LimitLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitLabel, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // Label shows the text of movesKey, stepsKey or secondsKey for the swap
    // controller's limit, once it has one, again after a language change.
    void Update();
    void OnTick(Game::Board::TimeLimit* limit);
    void OnLanguageChanged() { shownKey = nullptr; }

    TAVIX_MANAGED_MEMBERS(LIMIT_LABEL_MEMBERS)
};

#define MAIN_CAMERA_LINK_MEMBERS(X)                                                                \
    X(Field, TavixEngine::Canvas*, Canvas, kScriptingFieldPublic)                                  \
    X(Method, Awake)

// A board that scrolls brings its camera rig (layout switcher, board camera
// and frame) in its prefab, which cannot name the scene's camera: as it
// wakes, the board camera beside this behaviour takes the main camera, and
// Canvas (when set) draws through it, so that its widgets share the board's
// world (a goal piece flies from its cell to its counter there).
class MainCameraLink : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MainCameraLink, TavixEngine::MonoBehaviour)

    void Awake();

    TAVIX_MANAGED_MEMBERS(MAIN_CAMERA_LINK_MEMBERS)
};
}  // namespace Game::Samples
