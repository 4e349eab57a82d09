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

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class ChargeElement;
class NamedValue;

class NamedValueTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(NamedValueTable, TavixEngine::ScriptableObject)

    NamedValue* Find(System::String* key);
    System::Collections::Generic::List<System::String*>* GetKeys();
    TavixEngine::Object* GetValue(System::String* key);

    System::ArrayOf<NamedValue*>* Entries;
};

class LevelRange : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelRange, System::Object)

    int32_t Min;
    int32_t Max;
    TavixEngine::Object* Value;
};

class LevelRangeTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LevelRangeTable, TavixEngine::ScriptableObject)

    // The value of the first range holding the level (both ends included),
    // else of the first range; the table must hold one (an empty array raises
    // System.IndexOutOfRangeException, a missing one
    // System.NullReferenceException).
    TavixEngine::Object* GetForLevel(int32_t level);

    System::ArrayOf<LevelRange*>* Ranges;
};

class ProductDisplay : public System::Object
{
    TAVIX_MANAGED_CLASS(ProductDisplay, System::Object)

    System::String* ProductId;
    TavixEngine::Object* Icon;
    System::String* Caption;
};

class ProductDisplayTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ProductDisplayTable, TavixEngine::ScriptableObject)

    ProductDisplay* Find(System::String* productId);

    System::ArrayOf<ProductDisplay*>* Entries;
};

class PrefabList : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(PrefabList, TavixEngine::ScriptableObject)

    // Null without prefabs; an index outside raises System.IndexOutOfRangeException.
    TavixEngine::Object* GetAt(int32_t index);

    System::ArrayOf<TavixEngine::Object*>* Prefabs;
};

class ElementPrefabEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(ElementPrefabEntry, System::Object)

    System::String* Name;
    System::String* AltName;
    ChargeElement* Prefab;
};

class ChargeElementCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ChargeElementCatalog, TavixEngine::ScriptableObject)

    // The prefab of the first entry of the name (or alternative name).
    ChargeElement* FindByName(System::String* name);
    ChargeElement* FindByAltName(System::String* name);

    System::ArrayOf<ElementPrefabEntry*>* Entries;
};

// An item number's two localisation keys; handed out as a copy.
class KeyedText : public System::Object
{
    TAVIX_MANAGED_CLASS(KeyedText, System::Object)

    KeyedText* Clone();

    int32_t Key;
    System::String* Text;
    System::String* Detail;
};

class KeyedTextTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(KeyedTextTable, TavixEngine::ScriptableObject)

    // A copy of the first item of the key; an empty record (key 0, no texts)
    // when none has it.
    KeyedText* Find(int32_t key);

    System::Collections::Generic::List<KeyedText*>* Items;
};

// Stored fields only, read through their references.
class ContentAssetA : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetA, TavixEngine::ScriptableObject)

    System::ArrayOf<TavixEngine::Object*>* Items;
};

class ContentAssetB : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetB, TavixEngine::ScriptableObject)

    System::ArrayOf<System::String*>* Texts;
};

class ContentAssetC : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetC, TavixEngine::ScriptableObject)

    System::ArrayOf<int32_t>* Values;
};

class ContentAssetD : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ContentAssetD, TavixEngine::ScriptableObject)

    System::ArrayOf<float>* Values;
};
}  // namespace Game::Puzzle
