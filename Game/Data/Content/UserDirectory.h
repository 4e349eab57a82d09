#pragma once
// UserDirectory: what the data layer asks of the user registry, which lives
// above it. The registry installs its directory as Current when it wakes and
// takes it away when it goes; without one, saves publish to nobody, the level
// sets and the map find no friends, and the player is not connected.
// PictureReady relays the registry's picture updates of a user.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"

namespace TavixEngine
{
class Sprite;
}

namespace Game::Data
{
class PlayerSaveRecord;
using ObjectList = System::Collections::Generic::List<System::Object*>;
using UserAction = System::ActionOf<System::Object*>;

#define USER_DIRECTORY_MEMBERS(X)                                                                  \
    X(Static, UserDirectory*, Current, kScriptingFieldPrivate)                                     \
    X(Static, UserAction*, PictureReady, kScriptingFieldPrivate)                                   \
    X(Methods, HasKind, GetUsersAtLevel, GetUserProgress, PublishProgressToAll, IsConnected,       \
      GetLocalUser, GetPicture, GetUserId, IsLoaded, Load)                                         \
    X(Event, PictureReady)                                                                         \
    X(Method, RaisePictureReady)

class UserDirectory : public System::Object
{
    TAVIX_MANAGED_CLASS(UserDirectory, System::Object)

    // Whether the registry has an enabled source of the kind.
    virtual bool HasKind(int32_t) { return false; }
    // The users of the kind whose latest result is at the level (a new list), or null.
    virtual ObjectList* GetUsersAtLevel(int32_t, int32_t) { return nullptr; }
    // A user's save record, or null.
    virtual PlayerSaveRecord* GetUserProgress(System::Object*) { return nullptr; }
    // Hands a just-saved record to every source.
    virtual void PublishProgressToAll(PlayerSaveRecord*) {}
    // Whether the player is connected through the kind's source.
    virtual bool IsConnected(int32_t) { return false; }
    // The player as the kind's source knows them, or null.
    virtual System::Object* GetLocalUser(int32_t) { return nullptr; }
    virtual TavixEngine::Sprite* GetPicture(System::Object*) { return nullptr; }
    virtual System::String* GetUserId(System::Object*) { return nullptr; }
    // Whether the registry has made its sources and the local user; Load makes them.
    virtual bool IsLoaded() { return true; }
    virtual void Load() {}

    static void add_PictureReady(UserAction* handler);
    static void remove_PictureReady(UserAction* handler);
    static void RaisePictureReady(System::Object* user);

    TAVIX_MANAGED_MEMBERS(USER_DIRECTORY_MEMBERS)
};
}  // namespace Game::Data
