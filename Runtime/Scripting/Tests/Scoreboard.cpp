/*
 * Defines Scoreboard's static event, null until someone subscribes, and registers the managed
 * class.
 */
#include "Runtime/Scripting/Tests/Scoreboard.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

System::Action* Game::Scoreboard::s_Changed = nullptr;

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Scoreboard, "Game", "Game", "Scoreboard",
                                 SCOREBOARD_MEMBERS);
