#pragma once
// ElementStyleTable: a content asset of named values (a style's texture by
// its name) beside an array of prefabs looked up by index (the points
// popup's digit templates, index = digit).

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Data
{
#define NAMED_VALUE_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Key, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::Object*, Value, kScriptingFieldPublic)

class NamedValue : public System::Object
{
    TAVIX_MANAGED_CLASS(NamedValue, System::Object)

    TAVIX_MANAGED_MEMBERS(NAMED_VALUE_MEMBERS)
};

#define ELEMENT_STYLE_TABLE_MEMBERS(X)                                                             \
    X(Field, System::ArrayOf<NamedValue*>*, Entries, kScriptingFieldPublic)                        \
    X(Field, System::ArrayOf<TavixEngine::Object*>*, Prefabs, kScriptingFieldPublic)               \
    X(Methods, Find, GetKeys, GetValue, GetAt)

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

    TAVIX_MANAGED_MEMBERS(ELEMENT_STYLE_TABLE_MEMBERS)
};
}  // namespace Game::Data
