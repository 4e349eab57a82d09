#include "Game/Data/Content/ContentAssets.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Data/Content/KeyedEntries.h"
#include "Game/Data/Level/ChargeElement.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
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
    NamedValue* entry = Find(key);
    return entry != nullptr ? entry->Value : nullptr;
}

TavixEngine::Object* LevelRangeTable::GetForLevel(int32_t level)
{
    System::ArrayOf<LevelRange*>* ranges = Deref(Ranges);
    for (int32_t i = 0; i < ranges->get_Length(); ++i)
    {
        LevelRange* range = Deref(ranges->Data()[i]);
        if (range->Min <= level && level <= range->Max)
            return range->Value;
    }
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
    auto* copy = New<KeyedText>();
    copy->Key = Key;
    copy->Text = Text;
    copy->Detail = Detail;
    return copy;
}

KeyedText* KeyedTextTable::Find(int32_t key)
{
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
        if (KeyedText* item = Deref(Items->get_Item(i)); item->Key == key)
            return item->Clone();
    return New<KeyedText>();
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::NamedValueTable, "Game.Data", "Game.Puzzle",
                             "NamedValueTable")
{
    using T = Game::Puzzle::NamedValueTable;
    b.Field("Entries", &T::Entries);
    b.Method("Find", &T::Find);
    b.Method("GetKeys", &T::GetKeys);
    b.Method("GetValue", &T::GetValue);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelRange, "Game.Data", "Game.Puzzle", "LevelRange")
{
    using R = Game::Puzzle::LevelRange;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Min", &R::Min);
    b.Field("Max", &R::Max);
    b.Field("Value", &R::Value);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelRangeTable, "Game.Data", "Game.Puzzle",
                             "LevelRangeTable")
{
    using T = Game::Puzzle::LevelRangeTable;
    b.Field("Ranges", &T::Ranges);
    b.Method("GetForLevel", &T::GetForLevel);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ProductDisplay, "Game.Data", "Game.Puzzle",
                             "ProductDisplay")
{
    using D = Game::Puzzle::ProductDisplay;
    b.Flags(kScriptingTypeSerializable);
    b.Field("ProductId", &D::ProductId);
    b.Field("Icon", &D::Icon);
    b.Field("Caption", &D::Caption);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ProductDisplayTable, "Game.Data", "Game.Puzzle",
                             "ProductDisplayTable")
{
    using T = Game::Puzzle::ProductDisplayTable;
    b.Field("Entries", &T::Entries);
    b.Method("Find", &T::Find);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PrefabList, "Game.Data", "Game.Puzzle", "PrefabList")
{
    using T = Game::Puzzle::PrefabList;
    b.Field("Prefabs", &T::Prefabs);
    b.Method("GetAt", &T::GetAt);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ElementPrefabEntry, "Game.Data", "Game.Puzzle",
                             "ElementPrefabEntry")
{
    using E = Game::Puzzle::ElementPrefabEntry;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Name", &E::Name);
    b.Field("AltName", &E::AltName);
    b.Field("Prefab", &E::Prefab);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ChargeElementCatalog, "Game.Data", "Game.Puzzle",
                             "ChargeElementCatalog")
{
    using T = Game::Puzzle::ChargeElementCatalog;
    b.Field("Entries", &T::Entries);
    b.Method("FindByName", &T::FindByName);
    b.Method("FindByAltName", &T::FindByAltName);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::KeyedText, "Game.Data", "Game.Puzzle", "KeyedText")
{
    using K = Game::Puzzle::KeyedText;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Key", &K::Key);
    b.Field("Text", &K::Text);
    b.Field("Detail", &K::Detail);
    b.Method("Clone", &K::Clone);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::KeyedTextTable, "Game.Data", "Game.Puzzle",
                             "KeyedTextTable")
{
    using T = Game::Puzzle::KeyedTextTable;
    b.Field("Items", &T::Items);
    b.Method("Find", &T::Find);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ContentAssetA, "Game.Data", "Game.Puzzle",
                             "ContentAssetA")
{
    b.Field("Items", &Game::Puzzle::ContentAssetA::Items);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ContentAssetB, "Game.Data", "Game.Puzzle",
                             "ContentAssetB")
{
    b.Field("Texts", &Game::Puzzle::ContentAssetB::Texts);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ContentAssetC, "Game.Data", "Game.Puzzle",
                             "ContentAssetC")
{
    b.Field("Values", &Game::Puzzle::ContentAssetC::Values);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ContentAssetD, "Game.Data", "Game.Puzzle",
                             "ContentAssetD")
{
    b.Field("Values", &Game::Puzzle::ContentAssetD::Values);
}
