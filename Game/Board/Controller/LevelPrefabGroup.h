#pragma once
// LevelPrefabGroup: a content asset listing the board prefabs of one level
// group's levels. Its numbers count the levels within the group (from the
// group's first level), unlike the level catalogue's numbers, which run over
// the whole level table.

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class LevelPrefabEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelPrefabEntry, System::Object)

    int32_t Number;
    TavixEngine::GameObject* Prefab;
    TavixEngine::Object* Extra;  // not read by the lookup
};

using LevelPrefabEntryList = System::Collections::Generic::List<LevelPrefabEntry*>;

class LevelPrefabGroup : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LevelPrefabGroup, TavixEngine::ScriptableObject)

    using ScriptableObject::ctor;
    // The engine object, holding the list.
    void ctor(LevelPrefabEntryList* entries)
    {
        ScriptableObject::ctor();
        Entries = entries;
    }

    // The first entry in list order with the number, or null; an asset
    // without a list raises System.NullReferenceException.
    LevelPrefabEntry* FindEntry(int32_t number);

    LevelPrefabEntryList* Entries;
};
}  // namespace Game::Puzzle
