#include "Game/Data/Content/ElementStyleTable.h"

#include "Game/Data/Content/KeyedEntries.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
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
    NamedValue* entry = Find(key);
    return entry != nullptr ? entry->Value : nullptr;
}

TavixEngine::Object* ElementStyleTable::GetAt(int32_t index)
{
    return ElementAtOrNull(Prefabs, index);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::NamedValue, "Game.Data", "Game.Puzzle", "NamedValue")
{
    using V = Game::Puzzle::NamedValue;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Key", &V::Key);
    b.Field("Value", &V::Value);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ElementStyleTable, "Game.Data", "Game.Puzzle",
                             "ElementStyleTable")
{
    using T = Game::Puzzle::ElementStyleTable;
    b.Field("Entries", &T::Entries);
    b.Field("Prefabs", &T::Prefabs);
    b.Method("Find", &T::Find);
    b.Method("GetKeys", &T::GetKeys);
    b.Method("GetValue", &T::GetValue);
    b.Method("GetAt", &T::GetAt);
}
