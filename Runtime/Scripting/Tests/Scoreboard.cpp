#include "Runtime/Scripting/Tests/Scoreboard.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

System::Action* Game::Scoreboard::s_Changed = nullptr;

TAVIX_MANAGED_CLASS_METADATA(Game::Scoreboard, "Game", "Game", "Scoreboard")
{
    b.Field("points", &Scoreboard::points);
    b.Field("playerName", &Scoreboard::playerName);
    b.Field("history", &Scoreboard::history, kScriptingFieldPrivate);
    b.Field("updates", &Scoreboard::updates, kScriptingFieldPrivate);
    b.StaticField("s_Changed", &Scoreboard::s_Changed);
    b.Method(".ctor", &Scoreboard::ctor);
    b.Method("Add", &Scoreboard::Add);
    b.Method("Bonus", &Scoreboard::Bonus);
    b.Method("Update", &Scoreboard::Update);
}
