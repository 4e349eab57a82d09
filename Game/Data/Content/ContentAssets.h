#pragma once
// The game's tunable tables: content assets of small entries, each looked up
// by its key in entry order (the first match; ordinal texts; null for a null
// key or without entries). NamedValueTable holds named values, LevelRangeTable
// a value per range of level numbers, ProductDisplayTable the store widget's
// look of each product, PrefabList prefabs by index, ChargeElementCatalog the
// levels' charge element prefabs by name, and KeyedTextTable two texts per
// item number. ContentAssetA to D carry stored fields that their readers
// interpret.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Data
{
class ChargeElement;
class NamedValue;

#define NAMED_VALUE_TABLE_MEMBERS(X)                                                               \
    X(Field, System::ArrayOf<NamedValue*>*, Entries, kScriptingFieldPublic)                        \
    X(Methods, Find, GetKeys, GetValue)

class NamedValueTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(NamedValueTable, TavixEngine::ScriptableObject)

    NamedValue* Find(System::String* key);
    System::Collections::Generic::List<System::String*>* GetKeys();
    TavixEngine::Object* GetValue(System::String* key);

    TAVIX_MANAGED_MEMBERS(NAMED_VALUE_TABLE_MEMBERS)
};

#define LEVEL_RANGE_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Min, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, Max, kScriptingFieldPublic)                                                  \
    X(Field, TavixEngine::Object*, Value, kScriptingFieldPublic)

class LevelRange : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelRange, System::Object)

    TAVIX_MANAGED_MEMBERS(LEVEL_RANGE_MEMBERS)
};

#define LEVEL_RANGE_TABLE_MEMBERS(X)                                                               \
    X(Field, System::ArrayOf<LevelRange*>*, Ranges, kScriptingFieldPublic)                         \
    X(Method, GetForLevel)

class LevelRangeTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LevelRangeTable, TavixEngine::ScriptableObject)

    // The value of the first range holding the level (both ends included),
    // else of the first range; the table must hold one (an empty array raises
    // System.IndexOutOfRangeException, a missing one
    // System.NullReferenceException).
    TavixEngine::Object* GetForLevel(int32_t level);

    TAVIX_MANAGED_MEMBERS(LEVEL_RANGE_TABLE_MEMBERS)
};

#define PRODUCT_DISPLAY_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::Object*, Icon, kScriptingFieldPublic)                                    \
    X(Field, System::String*, Caption, kScriptingFieldPublic)

class ProductDisplay : public System::Object
{
    TAVIX_MANAGED_CLASS(ProductDisplay, System::Object)

    TAVIX_MANAGED_MEMBERS(PRODUCT_DISPLAY_MEMBERS)
};

#define PRODUCT_DISPLAY_TABLE_MEMBERS(X)                                                           \
    X(Field, System::ArrayOf<ProductDisplay*>*, Entries, kScriptingFieldPublic)                    \
    X(Method, Find)

class ProductDisplayTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ProductDisplayTable, TavixEngine::ScriptableObject)

    ProductDisplay* Find(System::String* productId);

    TAVIX_MANAGED_MEMBERS(PRODUCT_DISPLAY_TABLE_MEMBERS)
};

#define PREFAB_LIST_MEMBERS(X)                                                                     \
    X(Field, System::ArrayOf<TavixEngine::Object*>*, Prefabs, kScriptingFieldPublic)               \
    X(Method, GetAt)

class PrefabList : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(PrefabList, TavixEngine::ScriptableObject)

    // Null without prefabs; an index outside raises System.IndexOutOfRangeException.
    TavixEngine::Object* GetAt(int32_t index);

    TAVIX_MANAGED_MEMBERS(PREFAB_LIST_MEMBERS)
};

#define ELEMENT_PREFAB_ENTRY_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, System::String*, AltName, kScriptingFieldPublic)                                      \
    X(Field, ChargeElement*, Prefab, kScriptingFieldPublic)

class ElementPrefabEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(ElementPrefabEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(ELEMENT_PREFAB_ENTRY_MEMBERS)
};

#define CHARGE_ELEMENT_CATALOG_MEMBERS(X)                                                          \
    X(Field, System::ArrayOf<ElementPrefabEntry*>*, Entries, kScriptingFieldPublic)                \
    X(Methods, FindByName, FindByAltName)

class ChargeElementCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ChargeElementCatalog, TavixEngine::ScriptableObject)

    // The prefab of the first entry of the name (or alternative name).
    ChargeElement* FindByName(System::String* name);
    ChargeElement* FindByAltName(System::String* name);

    TAVIX_MANAGED_MEMBERS(CHARGE_ELEMENT_CATALOG_MEMBERS)
};

#define KEYED_TEXT_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Key, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, Text, kScriptingFieldPublic)                                         \
    X(Field, System::String*, Detail, kScriptingFieldPublic)                                       \
    X(Method, Clone)

// An item number's two localisation keys; handed out as a copy.
class KeyedText : public System::Object
{
    TAVIX_MANAGED_CLASS(KeyedText, System::Object)

    KeyedText* Clone();

    TAVIX_MANAGED_MEMBERS(KEYED_TEXT_MEMBERS)
};

#define KEYED_TEXT_TABLE_MEMBERS(X)                                                                \
    X(Field, System::Collections::Generic::List<KeyedText*>*, Items, kScriptingFieldPublic)        \
    X(Method, Find)

class KeyedTextTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(KeyedTextTable, TavixEngine::ScriptableObject)

    // A copy of the first item of the key; an empty record (key 0, no texts)
    // when none has it.
    KeyedText* Find(int32_t key);

    TAVIX_MANAGED_MEMBERS(KEYED_TEXT_TABLE_MEMBERS)
};

#define CONTENT_ASSET_A_MEMBERS(X)                                                                 \
    X(Field, System::ArrayOf<TavixEngine::Object*>*, Items, kScriptingFieldPublic)

// Stored fields only, read through their references.
class ContentAssetA : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetA, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(CONTENT_ASSET_A_MEMBERS)
};

#define CONTENT_ASSET_B_MEMBERS(X)                                                                 \
    X(Field, System::ArrayOf<System::String*>*, Texts, kScriptingFieldPublic)

class ContentAssetB : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetB, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(CONTENT_ASSET_B_MEMBERS)
};

#define CONTENT_ASSET_C_MEMBERS(X)                                                                 \
    X(Field, System::ArrayOf<int32_t>*, Values, kScriptingFieldPublic)

class ContentAssetC : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetC, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(CONTENT_ASSET_C_MEMBERS)
};

#define CONTENT_ASSET_D_MEMBERS(X) X(Field, System::ArrayOf<float>*, Values, kScriptingFieldPublic)

class ContentAssetD : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetD, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(CONTENT_ASSET_D_MEMBERS)
};
}  // namespace Game::Data
