#pragma once
// What the data and service layers ask of the level map above them
// (Game/Map): the map (TavixGameMap) installs every entry at start-up
// (LevelMapController.cpp), and every executable with this layer links it.
// "The getter" is LevelMapController::get_Instance(), which makes a
// controller when none exists and answers null once quitting (with its
// warning); "the live controller" is the one already there, none made.
// Main thread only.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
class MonoBehaviour;
class Object;
}  // namespace TavixEngine

namespace Game::Map
{
class LevelMapNode;
}  // namespace Game::Map

namespace Game::Data
{
// The map's level button; the group view keeps a prefab of it.

struct LevelMapCalls
{
    // The level button's managed class.
    ScriptingClass* (*buttonClass)();
    // A button as an engine object; null for null.
    TavixEngine::Object* (*buttonObject)(Game::Map::LevelMapNode* button);
    // A copy of the button prefab (null when the copy is no button), and a
    // copied button given its level.
    TavixEngine::MonoBehaviour* (*copyButton)(TavixEngine::Object* prefab);
    void (*setButtonLevel)(TavixEngine::MonoBehaviour* button, int32_t level);

    // Through the getter: false without a controller, else true with its
    // current group.
    bool (*currentGroup)(int32_t* group);
    // Through the getter: the flag handed to the level conditions' refresh;
    // false without a controller.
    bool (*conditionFlag)();
    // Through the getter: whether the controller's selected level button is
    // live, and then its level (when level is not null).
    bool (*selectedLevel)(int32_t* level);
    // The live controller: whether it has change handlers, and one removed.
    bool (*hasChangeHandlers)();
    void (*removeChangeHandler)(System::ActionOf<bool>* handler);
    // Through the getter (a null reference fault without a controller):
    // another group or the set's introduction, and the map roots removed.
    void (*openGroupOrSet)(int32_t group, int32_t set, bool allowTransition);
    void (*clearMap)();
    // The live controller's map root destroyed, when both are live.
    void (*destroyMapRoot)();
    // The game object of the scene's first map root switched off, when one is live.
    void (*hideMapRoot)();
};

extern constinit CallTable<LevelMapCalls> g_LevelMapCalls;
}  // namespace Game::Data

// A field or parameter of the button's type names its class through the
// calls, so that this layer need not see the button's definition. Declared
// here, before any use: LevelMapNode.h includes this header.
template <>
ScriptingClass* ScriptingClassOfType<Game::Map::LevelMapNode*>();
