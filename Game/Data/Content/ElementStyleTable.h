#pragma once
// ElementStyleTable: a content asset of named values (a style's texture by
// its name) beside an array of prefabs looked up by index (the points
// popup's digit templates, index = digit).

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class NamedValue : public System::Object
{
    TAVIX_MANAGED_CLASS(NamedValue, System::Object)

    System::String* Key;
    TavixEngine::Object* Value;
};

class ElementStyleTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ElementStyleTable, TavixEngine::ScriptableObject)

    // The first entry of the key; null for a null key or without entries.
    NamedValue* Find(System::String* key);
    // The keys in entry order; null without entries.
    System::Collections::Generic::List<System::String*>* GetKeys();
    // The value of the key's entry, or null.
    TavixEngine::Object* GetValue(System::String* key);
    // The prefab at the index; null without prefabs (an index outside the
    // array raises System.IndexOutOfRangeException).
    TavixEngine::Object* GetAt(int32_t index);

    System::ArrayOf<NamedValue*>* Entries;
    System::ArrayOf<TavixEngine::Object*>* Prefabs;
};
}  // namespace Game::Puzzle
