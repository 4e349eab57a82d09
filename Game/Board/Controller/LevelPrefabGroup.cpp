#include "Game/Board/Controller/LevelPrefabGroup.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelPrefabEntry, "Game.Board", "Game.Puzzle",
                             "LevelPrefabEntry")
{
    using E = Game::Puzzle::LevelPrefabEntry;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Number", &E::Number);
    b.Field("Prefab", &E::Prefab);
    b.Field("Extra", &E::Extra);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelPrefabGroup, "Game.Board", "Game.Puzzle",
                             "LevelPrefabGroup")
{
    using G = Game::Puzzle::LevelPrefabGroup;
    b.Field("Entries", &G::Entries);
    b.Method(".ctor", static_cast<void (G::*)()>(&G::ctor));
    b.Method(".ctor", static_cast<void (G::*)(Game::Puzzle::LevelPrefabEntryList*)>(&G::ctor));
    b.Method("FindEntry", &G::FindEntry);
}
