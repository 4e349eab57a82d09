#include "Game/Data/Content/UserDirectory.h"

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Sprite.h"

namespace Game::Puzzle
{
UserDirectory* UserDirectory::Current = nullptr;
UserAction* UserDirectory::PictureReady = nullptr;

void UserDirectory::add_PictureReady(UserAction* handler)
{
    PictureReady = UserAction::Combine(PictureReady, handler);
}

void UserDirectory::remove_PictureReady(UserAction* handler)
{
    PictureReady = UserAction::Remove(PictureReady, handler);
}

void UserDirectory::RaisePictureReady(System::Object* user)
{
    if (PictureReady != nullptr)
        PictureReady->Invoke(user);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::UserDirectory, "Game.Data", "Game.Puzzle",
                             "UserDirectory")
{
    using D = Game::Puzzle::UserDirectory;
    b.StaticField("Current", &D::Current, kScriptingFieldPrivate);
    b.StaticField("PictureReady", &D::PictureReady, kScriptingFieldPrivate);
    b.Method("HasKind", &D::HasKind);
    b.Method("GetUsersAtLevel", &D::GetUsersAtLevel);
    b.Method("GetUserProgress", &D::GetUserProgress);
    b.Method("PublishProgressToAll", &D::PublishProgressToAll);
    b.Method("IsConnected", &D::IsConnected);
    b.Method("GetLocalUser", &D::GetLocalUser);
    b.Method("GetPicture", &D::GetPicture);
    b.Method("GetUserId", &D::GetUserId);
    b.Method("IsLoaded", &D::IsLoaded);
    b.Method("Load", &D::Load);
    b.Method("add_PictureReady", &D::add_PictureReady);
    b.Method("remove_PictureReady", &D::remove_PictureReady);
    b.Method("RaisePictureReady", &D::RaisePictureReady);
}
