#pragma once
// LevelPrefabGroup: a content asset listing the board prefabs of one level
// group's levels. Its numbers count the levels within the group (from the
// group's first level), unlike the level catalogue's numbers, which run over
// the whole level table.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
#define LEVEL_PREFAB_ENTRY_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Number, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::GameObject*, Prefab, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, Extra, kScriptingFieldPublic) /* not read by the lookup */

class LevelPrefabEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelPrefabEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(LEVEL_PREFAB_ENTRY_MEMBERS)
};

using LevelPrefabEntryList = System::Collections::Generic::List<LevelPrefabEntry*>;

#define LEVEL_PREFAB_GROUP_MEMBERS(X)                                                              \
    X(Field, LevelPrefabEntryList*, Entries, kScriptingFieldPublic)                                \
    X(MethodAs, ".ctor", static_cast<void (LevelPrefabGroup::*)()>(&LevelPrefabGroup::ctor))       \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (LevelPrefabGroup::*)(Game::Board::LevelPrefabEntryList*)>(                 \
          &LevelPrefabGroup::ctor))                                                                \
    X(Method, FindEntry)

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

    TAVIX_MANAGED_MEMBERS(LEVEL_PREFAB_GROUP_MEMBERS)
};
}  // namespace Game::Board
