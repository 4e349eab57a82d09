/*
 * Holds the static state of the directory and relays picture updates: handlers are combined into
 * the one PictureReady delegate, which RaisePictureReady invokes with the user.
 */
#include "Game/Data/Content/UserDirectory.h"

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Data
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
    // The delegate is null while nobody is subscribed, and an update raised then is dropped, not
    // queued.
    if (PictureReady != nullptr)
        PictureReady->Invoke(user);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::UserDirectory, "Game.Data", "Game.Puzzle",
                                 "UserDirectory", USER_DIRECTORY_MEMBERS);
