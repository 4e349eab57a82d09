#include "Game/Data/Content/UserDirectory.h"

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
UserDirectory* UserDirectory::Current = nullptr;
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::UserDirectory, "Game.Data", "Game.Puzzle",
                             "UserDirectory")
{
    using D = Game::Puzzle::UserDirectory;
    b.StaticField("Current", &D::Current, kScriptingFieldPrivate);
    b.Method("HasKind", &D::HasKind);
    b.Method("GetUsersAtLevel", &D::GetUsersAtLevel);
    b.Method("GetUserProgress", &D::GetUserProgress);
    b.Method("PublishProgressToAll", &D::PublishProgressToAll);
}
