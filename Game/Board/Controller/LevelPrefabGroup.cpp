#include "Game/Board/Controller/LevelPrefabGroup.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
LevelPrefabEntry* LevelPrefabGroup::FindEntry(int32_t number)
{
    LevelPrefabEntryList* entries = Deref(Entries);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        LevelPrefabEntry* entry = entries->get_Item(i);
        if (entry != nullptr && entry->Number == number)
            return entry;
    }
    return nullptr;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelPrefabEntry, "Game.Board", "Game.Puzzle",
                                 "LevelPrefabEntry", LEVEL_PREFAB_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelPrefabGroup, "Game.Board", "Game.Puzzle",
                                 "LevelPrefabGroup", LEVEL_PREFAB_GROUP_MEMBERS);
