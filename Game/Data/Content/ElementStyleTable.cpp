/*
 * Answers name lookups on Entries and index lookups on Prefabs by forwarding to the shared
 * templates in KeyedEntries.h, then registers both managed classes with the script runtime.
 */
#include "Game/Data/Content/ElementStyleTable.h"

#include "Game/Data/Content/KeyedEntries.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
NamedValue* ElementStyleTable::Find(System::String* key)
{
    return FindKeyedEntry(Entries, key);
}

System::Collections::Generic::List<System::String*>* ElementStyleTable::GetKeys()
{
    return KeysOf(Entries);
}

TavixEngine::Object* ElementStyleTable::GetValue(System::String* key)
{
    // A null result can mean either that no entry has the key or that its entry holds a null
    // Value; Find tells the two apart.
    NamedValue* entry = Find(key);
    return entry != nullptr ? entry->Value : nullptr;
}

TavixEngine::Object* ElementStyleTable::GetAt(int32_t index)
{
    return ElementAtOrNull(Prefabs, index);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::NamedValue, "Game.Data", "Game.Puzzle", "NamedValue",
                                 NAMED_VALUE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ElementStyleTable, "Game.Data", "Game.Puzzle",
                                 "ElementStyleTable", ELEMENT_STYLE_TABLE_MEMBERS);
