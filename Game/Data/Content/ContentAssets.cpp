/*
 * Answers lookups in the content tables by scanning their entries from the front. The text-keyed
 * tables pass their arrays to shared search helpers, and methods that want only a value or prefab
 * unwrap the entry found. Level ranges and numbered texts have loops of their own because they
 * match by range and by number and have a fallback instead of null. Lookups hand out the table's
 * own objects, except for KeyedTextTable, which returns copies. The registrations at the end
 * describe the classes to the script runtime.
 */
#include "Game/Data/Content/ContentAssets.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Data/Content/KeyedEntries.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;
using System::String;

NamedValue* NamedValueTable::Find(String* key)
{
    return FindKeyedEntry(Entries, key);
}

System::Collections::Generic::List<String*>* NamedValueTable::GetKeys()
{
    return KeysOf(Entries);
}

TavixEngine::Object* NamedValueTable::GetValue(String* key)
{
    // Null can mean two things to the caller: no entry has the key, or the entry holds no value.
    NamedValue* entry = Find(key);
    return entry != nullptr ? entry->Value : nullptr;
}

TavixEngine::Object* LevelRangeTable::GetForLevel(int32_t level)
{
    System::ArrayOf<LevelRange*>* ranges = Deref(Ranges);
    // With ranges 1 to 10 and 11 to 20, level 11 fails the first test and gets the second value,
    // while level 25 fits neither and falls through to the first range's value. Where ranges
    // overlap, the earlier one wins, so their order matters.
    for (int32_t i = 0; i < ranges->get_Length(); ++i)
    {
        LevelRange* range = Deref(ranges->Data()[i]);
        if (range->Min <= level && level <= range->Max)
            return range->Value;
    }
    // The checked index is what raises the exception for an empty array, since the loop above
    // simply does not run then.
    return Deref((*ranges)[0])->Value;
}

ProductDisplay* ProductDisplayTable::Find(String* productId)
{
    return FindEntryByText(Entries, productId, &ProductDisplay::ProductId);
}

TavixEngine::Object* PrefabList::GetAt(int32_t index)
{
    return ElementAtOrNull(Prefabs, index);
}

ChargeElement* ChargeElementCatalog::FindByName(String* name)
{
    ElementPrefabEntry* entry = FindEntryByText(Entries, name, &ElementPrefabEntry::Name);
    return entry != nullptr ? entry->Prefab : nullptr;
}

ChargeElement* ChargeElementCatalog::FindByAltName(String* name)
{
    ElementPrefabEntry* entry = FindEntryByText(Entries, name, &ElementPrefabEntry::AltName);
    return entry != nullptr ? entry->Prefab : nullptr;
}

KeyedText* KeyedText::Clone()
{
    // The copy has its own fields but shares the two strings, which is harmless because managed
    // strings cannot change.
    auto* copy = New<KeyedText>();
    copy->Key = Key;
    copy->Text = Text;
    copy->Detail = Detail;
    return copy;
}

KeyedText* KeyedTextTable::Find(int32_t key)
{
    // The null test is part of the loop condition, so a missing list ends in the empty record like
    // a key that is not found. The clone lets a caller change the result without altering the
    // loaded asset.
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
        if (KeyedText* item = Deref(Items->get_Item(i)); item->Key == key)
            return item->Clone();
    // Callers get a record in every case and must look at its texts, not test for null, to learn
    // whether the key was found.
    return New<KeyedText>();
}
}  // namespace Game::Data

// The registrations stand outside the namespace and name each class in full. The script namespace
// given here, Game.Puzzle, differs from the C++ one, and the member lists come from the header's
// macros, so a new field is added there.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::NamedValueTable, "Game.Data", "Game.Puzzle",
                                 "NamedValueTable", NAMED_VALUE_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelRange, "Game.Data", "Game.Puzzle", "LevelRange",
                                 LEVEL_RANGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelRangeTable, "Game.Data", "Game.Puzzle",
                                 "LevelRangeTable", LEVEL_RANGE_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductDisplay, "Game.Data", "Game.Puzzle",
                                 "ProductDisplay", PRODUCT_DISPLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductDisplayTable, "Game.Data", "Game.Puzzle",
                                 "ProductDisplayTable", PRODUCT_DISPLAY_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PrefabList, "Game.Data", "Game.Puzzle", "PrefabList",
                                 PREFAB_LIST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ElementPrefabEntry, "Game.Data", "Game.Puzzle",
                                 "ElementPrefabEntry", ELEMENT_PREFAB_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ChargeElementCatalog, "Game.Data", "Game.Puzzle",
                                 "ChargeElementCatalog", CHARGE_ELEMENT_CATALOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::KeyedText, "Game.Data", "Game.Puzzle", "KeyedText",
                                 KEYED_TEXT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::KeyedTextTable, "Game.Data", "Game.Puzzle",
                                 "KeyedTextTable", KEYED_TEXT_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ContentAssetA, "Game.Data", "Game.Puzzle",
                                 "ContentAssetA", CONTENT_ASSET_A_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ContentAssetB, "Game.Data", "Game.Puzzle",
                                 "ContentAssetB", CONTENT_ASSET_B_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ContentAssetC, "Game.Data", "Game.Puzzle",
                                 "ContentAssetC", CONTENT_ASSET_C_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ContentAssetD, "Game.Data", "Game.Puzzle",
                                 "ContentAssetD", CONTENT_ASSET_D_MEMBERS);
