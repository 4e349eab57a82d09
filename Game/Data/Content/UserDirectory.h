#pragma once
// UserDirectory: what the data layer asks of the user registry, which lives
// above it. The registry installs its directory as Current when it wakes and
// takes it away when it goes; without one, saves publish to nobody and the
// level sets find no friends.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"

namespace Game::Puzzle
{
class PlayerSaveRecord;
using ObjectList = System::Collections::Generic::List<System::Object*>;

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

    static UserDirectory* Current;
};
}  // namespace Game::Puzzle
