#include "Game/Board/Shared/SpriteTools.h"

#include "Game/Board/Shared/GameLog.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
const char* const kDefaultAppLinkAddress = "https://tavix.example/app";
System::String* SpriteTools::AppLinkAddress = nullptr;

System::Uri* SpriteTools::CreateAddress()
{
    System::String* text =
        AppLinkAddress != nullptr ? AppLinkAddress : System::String::New(kDefaultAppLinkAddress);
    if (text->get_Length() == 0)
        return nullptr;
    try
    {
        return New<System::Uri>(text);
    }
    catch (const ScriptingThrownException& failure)
    {
        GameLog::LogException(failure.GetException());
        return nullptr;
    }
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SpriteTools, "Game.Board", "Game.Puzzle", "SpriteTools")
{
    using T = Game::Puzzle::SpriteTools;
    b.StaticField("AppLinkAddress", &T::AppLinkAddress);
    b.Method("CreateAddress", &T::CreateAddress);
}
