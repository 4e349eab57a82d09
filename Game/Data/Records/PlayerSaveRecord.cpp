/*
 * Turns a player's saved progress into JSON text and back, and keeps its figures within their
 * rules while the game changes them. A record starts either from Initialise, with AddStarterItems
 * filling the item lists from the store, or from FromJson, which builds the nested settings,
 * results and items through their own FromJson methods. Level results stay in ascending level
 * order, because the highest level is taken from the end of the list. Items sit in one list per
 * kind, and adding an id the list already holds raises its count. The member macros from the
 * header are registered at the end.
 */
#include "Game/Data/Records/PlayerSaveRecord.h"

#include <algorithm>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Data/Records/RecordKeys.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/Json/JsonNode.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Json;

const char* const kDefaultPlayerNameKey = "PLAYER_DEFAULT_NAME";
const char* const kDefaultOwnedItemId = "unknown";
const char* const kNoKindOneItemsError = "PlayerSaveRecord: the record holds no items of kind 1";

using namespace RecordJson;
using System::String;

namespace
{
// The save record's own keys.
constexpr const char* kKeyShownName = "shownName";
// These texts are part of the stored save. If one changes, saves already written no longer have
// the key the reader asks for, and the field is treated as absent.
constexpr const char* kKeyExtraText = "extraText";
constexpr const char* kKeyCounter = "counter";
constexpr const char* kKeyCounterMax = "counterMax";
constexpr const char* kKeyCounterInterval = "counterInterval";
constexpr const char* kKeyCoins = "coins";
constexpr const char* kKeySettings = "settings";
constexpr const char* kKeyItems = "items";
constexpr const char* kKeyOptionalText = "optionalText";
// The position in this array ties a key to its switch: ToJson and FromJson each build an array of
// FlagA to FlagE in the same order. Reordering one of the three alone would store a switch under
// another's key.
constexpr const char* kKeyFlags[] = {"flagA", "flagB", "flagC", "flagD", "flagE"};
constexpr const char* kKeyChoiceIndex = "choice";
// The settings'.
constexpr const char* kKeySound = "sound";
constexpr const char* kKeyMusic = "music";
// The key text differs from the field's name: it holds ThirdSwitch.
constexpr const char* kKeyThirdSwitch = "notifications";
// A level result's.
constexpr const char* kKeyLevelGroup = "group";
constexpr const char* kKeyExtraValue = "value";
constexpr const char* kKeyBestScore = "score";
constexpr const char* kKeyBestStars = "stars";
constexpr const char* kKeyAttempts = "attempts";
// An owned item's.
constexpr const char* kKeyCount = "count";

// Two null texts do not count as the same, so an item with a null id is never matched by a search,
// a merge or a spend.
bool SameText(String* a, String* b)
{
    return a != nullptr && b != nullptr && a->Equals(b);
}

// Orders null entries before all results: null against a result gives -1, a result against null
// gives 1 through CompareTo, and two nulls give 0. The sort can therefore meet a null without
// calling a method on it.
int32_t CompareResults(LevelResultRecord* a, LevelResultRecord* b)
{
    return a != nullptr ? a->CompareTo(b) : (b != nullptr ? -1 : 0);
}

// An array, a number or a text holds no record: read as a missing one.
bool IsObject(JsonNode* node)
{
    return !JsonNode::IsMissing(node) && node->get_AsObjectNode() != nullptr;
}

// Adds a record's JSON text, parsed, to the array under the key (made by the first add).
void AddParsed(JsonNode* object, const char* key, String* text)
{
    (*object)[key]->Add(JsonNode::Parse(text));
}
}  // namespace

// PlayerSettingsRecord

void PlayerSettingsRecord::ctor()
{
    // FromJson relies on these starting values: a key absent from the node leaves its field as set
    // here, so settings saved without a switch read it as on.
    Text = String::New("");
    SoundEnabled = true;
    MusicEnabled = true;
    ThirdSwitch = true;
}

// Returns null, not default settings, when the node is no object. The save record stores that null
// and get_Settings replaces it later.
PlayerSettingsRecord* PlayerSettingsRecord::FromJson(JsonNode* node)
{
    if (!IsObject(node))
        return nullptr;
    auto* settings = New<PlayerSettingsRecord>();
    if (Has(node, kRecordKeyText))
        settings->Text = TextOf(node, kRecordKeyText);
    if (Has(node, kKeySound))
        settings->SoundEnabled = (*node)[kKeySound]->get_AsBoolean();
    if (Has(node, kKeyMusic))
        settings->MusicEnabled = (*node)[kKeyMusic]->get_AsBoolean();
    if (Has(node, kKeyThirdSwitch))
        settings->ThirdSwitch = (*node)[kKeyThirdSwitch]->get_AsBoolean();
    return settings;
}

String* PlayerSettingsRecord::ToJson()
{
    auto* object = New<JsonObject>();
    SetText(object, kRecordKeyText, Text);
    SetBoolean(object, kKeySound, SoundEnabled);
    SetBoolean(object, kKeyMusic, MusicEnabled);
    SetBoolean(object, kKeyThirdSwitch, ThirdSwitch);
    return object->ToText();
}

// LevelResultRecord

LevelResultRecord* LevelResultRecord::FromJson(JsonNode* node)
{
    if (!IsObject(node))
        return nullptr;
    auto* result = New<LevelResultRecord>();
    if (Has(node, kRecordKeyId))
        result->Level = IntOf(node, kRecordKeyId);
    if (Has(node, kKeyLevelGroup))
        result->LevelGroup = IntOf(node, kKeyLevelGroup);
    if (Has(node, kKeyExtraValue))
        result->ExtraValue = IntOf(node, kKeyExtraValue);
    if (Has(node, kKeyBestScore))
        result->BestScore = (*node)[kKeyBestScore]->get_AsFloat32();
    if (Has(node, kKeyBestStars))
        result->BestStars = IntOf(node, kKeyBestStars);
    // A stored result without an attempt count is taken as one attempt, where the other absent
    // fields keep the value of a new record.
    result->Attempts = Has(node, kKeyAttempts) ? IntOf(node, kKeyAttempts) : 1;
    return result;
}

String* LevelResultRecord::ToJson()
{
    return ToJsonObject()->ToText();
}

// PlayerSaveRecord::ToJson adds this tree straight to its array, while LevelResultsToJson goes
// through the text and parses it again. A field added here reaches both.
JsonObject* LevelResultRecord::ToJsonObject()
{
    auto* object = New<JsonObject>();
    SetInt(object, kRecordKeyId, Level);
    SetInt(object, kKeyLevelGroup, LevelGroup);
    SetInt(object, kKeyExtraValue, ExtraValue);
    SetFloat(object, kKeyBestScore, BestScore);
    SetInt(object, kKeyBestStars, BestStars);
    SetInt(object, kKeyAttempts, Attempts);
    return object;
}

int32_t LevelResultRecord::CompareTo(System::Object* other)
{
    auto* result = As<LevelResultRecord>(other);
    if (result == nullptr)
        return 1;
    // Compared rather than subtracted, so levels far apart cannot overflow the result.
    return Level < result->Level ? -1 : (Level > result->Level ? 1 : 0);
}

// OwnedItemRecord

void OwnedItemRecord::ctor()
{
    Id = String::New("");
}

void OwnedItemRecord::ctor(OwnedItemKind kind)
{
    Id = String::New("");
    Kind = kind;
}

// Keeps the id as given, null included; ToJson writes an empty text for a null one.
void OwnedItemRecord::ctor(String* id, OwnedItemKind kind, int32_t count)
{
    Id = id;
    Kind = kind;
    Count = count;
}

OwnedItemRecord* OwnedItemRecord::FromJson(JsonNode* node)
{
    if (!IsObject(node))
        return nullptr;
    auto* item = New<OwnedItemRecord>();
    item->Id =
        Has(node, kRecordKeyId) ? TextOf(node, kRecordKeyId) : String::New(kDefaultOwnedItemId);
    item->Kind = static_cast<OwnedItemKind>(IntOf(node, kRecordKeyKind));
    item->Count = IntOf(node, kKeyCount);
    return item;
}

// A null entry still gives an item, with an empty id, so the caller always receives a record. Only
// the kind-2 product is told apart; each other product kind ends as kind 0.
OwnedItemRecord* OwnedItemRecord::FromStoreEntry(StoreProductRecord* entry)
{
    auto* item = New<OwnedItemRecord>();
    if (entry == nullptr)
        return item;
    item->Id = entry->ProductId;
    item->Count = entry->Quantity;
    item->Kind = entry->Kind == ProductKind::Kind2 ? OwnedItemKind::Kind1 : OwnedItemKind::Kind0;
    return item;
}

String* OwnedItemRecord::ToJson()
{
    auto* object = New<JsonObject>();
    SetText(object, kRecordKeyId, Id != nullptr ? Id : String::New(""));
    SetInt(object, kRecordKeyKind, static_cast<int32_t>(Kind));
    SetInt(object, kKeyCount, Count);
    return object->ToText();
}

// PlayerSaveRecord

void PlayerSaveRecord::Initialise()
{
    // The fields are set directly here, not through set_Counter and set_Coins, so these numbers
    // must keep the setters' rules themselves: the counter between 0 and its bound, the coins not
    // below 0.
    CounterMax = 5;
    Counter = 5;
    Coins = 10;
    // The localised text is looked up once and stored, so a later change of language does not
    // alter the names of an existing player. Both names start as the same text.
    String* name = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(
        String::New(kDefaultPlayerNameKey));
    PlayerName = name;
    ShownName = name;
    ExtraText = String::New("");
    CounterInterval = 1800;
    OptionalText = nullptr;
    FlagA = FlagB = FlagC = FlagD = FlagE = false;
    ChoiceIndex = -1;
    HighestLevel = 0;
    // Fresh containers replace whatever the record held. The item map has no list for either kind
    // until AddItem or AddStarterItems puts one in.
    LevelResults = New<LevelResultList>();
    Settings = New<PlayerSettingsRecord>();
    Items = New<OwnedItemMap>();
    UpdateHighestLevel();
}

// Values outside the range are clamped, not refused. With a bound of 5, setting 7 stores 5 and
// setting -2 stores 0. Lowering CounterMax does not touch a counter already stored.
void PlayerSaveRecord::set_Counter(int32_t value)
{
    Counter = std::min(CounterMax, std::max(0, value));
}

// Spending more than the player has leaves 0: with 10 coins, setting 10 - 15 stores 0. A caller
// that must refuse the purchase has to compare first.
void PlayerSaveRecord::set_Coins(int32_t value)
{
    Coins = std::max(0, value);
}

PlayerSettingsRecord* PlayerSaveRecord::get_Settings()
{
    if (Settings == nullptr)
        Settings = New<PlayerSettingsRecord>();
    return Settings;
}

// The list must exist, as it is used without a check; AddLevelResult and ReadLevelResults both set
// it before calling.
void PlayerSaveRecord::SortLevelResults()
{
    LevelResults->Sort(System::Comparison<LevelResultRecord*>::Bind<&CompareResults>());
}

// Depends on the ascending order, where the last entry has the highest level. With no results the
// old value stays instead of falling to 0.
void PlayerSaveRecord::UpdateHighestLevel()
{
    if (LevelResultRecord* last = GetLastLevelResult())
        HighestLevel = last->Level;
}

void PlayerSaveRecord::AddLevelResult(LevelResultRecord* result)
{
    // Made before the null check, so LevelResults exists after a call even when nothing was added.
    if (LevelResults == nullptr)
        LevelResults = New<LevelResultList>();
    if (result == nullptr)
        return;
    if (FindLevelResult(result->Level) == nullptr)
        LevelResults->Add(result);
    else
        ReplaceLevelResult(result);
    // GetLastLevelResult takes the end of the list as the highest level, so the order is restored
    // after an add. Adding level 2 to levels 1 and 3 first gives 1, 3, 2, then 1, 2, 3.
    SortLevelResults();
}

void PlayerSaveRecord::ReplaceLevelResult(LevelResultRecord* result)
{
    if (LevelResults == nullptr)
        return;
    const int32_t index = LevelResults->IndexOf(result);
    if (index >= 0)
        LevelResults->set_Item(index, result);
}

LevelResultRecord* PlayerSaveRecord::FindLevelResult(int32_t level)
{
    if (LevelResults == nullptr)
        return nullptr;
    for (int32_t i = 0; i < LevelResults->get_Count(); ++i)
    {
        LevelResultRecord* result = LevelResults->get_Item(i);
        if (result != nullptr && result->Level == level)
            return result;
    }
    return nullptr;
}

// The highest level's result as long as the list is sorted, or null when there is none. Nulls sort
// to the front, so they reach the end only when the list holds nothing else.
LevelResultRecord* PlayerSaveRecord::GetLastLevelResult()
{
    if (LevelResults == nullptr || LevelResults->get_Count() == 0)
        return nullptr;
    return LevelResults->get_Item(LevelResults->get_Count() - 1);
}

// The first item of a kind makes that kind's list and is stored itself, so the caller and the save
// then share the object. Later ones go through MergeItem.
void PlayerSaveRecord::AddItem(OwnedItemRecord* item)
{
    if (item == nullptr)
        return;
    if (Items == nullptr)
        Items = New<OwnedItemMap>();
    if (!Items->ContainsKey(item->Kind))
    {
        auto* list = New<OwnedItemList>();
        list->Add(item);
        Items->Add(item->Kind, list);
    }
    else
        MergeItem(item->Kind, item);
}

// The list is chosen by the kind argument; the item's own Kind is not looked at. Without a list
// for that kind nothing happens, since only AddItem makes one.
void PlayerSaveRecord::MergeItem(OwnedItemKind kind, OwnedItemRecord* item)
{
    OwnedItemList* list = nullptr;
    if (item == nullptr || Items == nullptr || !Items->TryGetValue(kind, list) || list == nullptr)
        return;
    bool merged = false;
    for (int32_t i = 0; i < list->get_Count() && !merged; ++i)
    {
        OwnedItemRecord* entry = list->get_Item(i);
        if (entry != nullptr && SameText(entry->Id, item->Id))
        {
            // Only the count is taken over: an entry of 3 merged with an item of 2 becomes 5, and
            // the item passed in is not kept in the list.
            entry->Count += item->Count;
            merged = true;
        }
    }
    if (!merged)
        list->Add(item);
    Items->set_Item(kind, list);
}

// The loops run on after a match, which is how a later kind's entry wins over an earlier one. The
// stored record is returned, not a copy, so changing its count changes the save.
OwnedItemRecord* PlayerSaveRecord::FindItem(String* id)
{
    if (id == nullptr || Items == nullptr)
        return nullptr;
    OwnedItemRecord* found = nullptr;
    for (auto entry : *Items)
        for (int32_t i = 0; entry.value != nullptr && i < entry.value->get_Count(); ++i)
        {
            OwnedItemRecord* item = entry.value->get_Item(i);
            if (item != nullptr && SameText(item->Id, id))
                found = item;
        }
    return found;
}

bool PlayerSaveRecord::ConsumeItem(OwnedItemKind kind, String* id)
{
    OwnedItemList* list = nullptr;
    if (id == nullptr || Items == nullptr || !Items->TryGetValue(kind, list) || list == nullptr)
        return false;
    // Only the given kind's list is searched, so spending one kind never
    // spends an item of another.
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        OwnedItemRecord* item = list->get_Item(i);
        if (item == nullptr || !SameText(item->Id, id))
            continue;
        // A count of 3 becomes 2 and the entry stays; a count of 1 falls through to the removal
        // below, so this method does not leave an entry at 0.
        if (item->Count > 1)
        {
            --item->Count;
            return true;
        }
        // The last one is spent; an entry with none left is dropped and spends nothing.
        list->RemoveAt(i);
        // The removal only takes the record out of the list; the local pointer still reaches it,
        // so its count can decide the answer: 1 gives true, 0 gives false.
        return item->Count == 1;
    }
    return false;
}

// Tries the kinds in the map's order and stops at the first that spends one. A kind whose entry
// had nothing left answers false, so the search goes on to the next. Only the lists inside the map
// change during the loop, not the map itself.
bool PlayerSaveRecord::ConsumeItem(String* id)
{
    if (id == nullptr || Items == nullptr)
        return false;
    for (auto entry : *Items)
        if (ConsumeItem(entry.key, id))
            return true;
    return false;
}

// Hands out the stored list itself, so changes to it are changes to the save. Null means the kind
// has no list, which differs from an empty one.
OwnedItemList* PlayerSaveRecord::GetItems(OwnedItemKind kind)
{
    OwnedItemList* list = nullptr;
    if (Items != nullptr)
        Items->TryGetValue(kind, list);
    return list;
}

OwnedItemList* PlayerSaveRecord::GetItemsOfKindZero()
{
    return GetItems(OwnedItemKind::Kind0);
}

OwnedItemList* PlayerSaveRecord::GetItemsOfKindOne()
{
    return GetItems(OwnedItemKind::Kind1);
}

// Looks at kind 1 alone, so an id owned only as kind 0 gives -1. The error is logged just when the
// whole list is absent; an unknown id gives -1 silently.
int32_t PlayerSaveRecord::GetItemCount(String* id)
{
    OwnedItemList* list = GetItemsOfKindOne();
    if (list == nullptr)
    {
        GameLog::LogError(kNoKindOneItemsError);
        return -1;
    }
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        OwnedItemRecord* item = list->get_Item(i);
        if (item != nullptr && SameText(item->Id, id))
            return item->Count;
    }
    return -1;
}

void PlayerSaveRecord::AddStarterItems()
{
    struct Starter
    {
        ProductKind storeKind;
        OwnedItemKind itemKind;
    };
    for (Starter starter : {Starter{ProductKind::Kind2, OwnedItemKind::Kind1},
                            Starter{ProductKind::Kind3, OwnedItemKind::Kind0}})
    {
        const ServiceCalls& services = g_ServiceCalls.Filled();
        ProductList* products = services.productsOfKind(services.store(), starter.storeKind);
        // Stored even when the store returns no products, so GetItemCount afterwards finds a
        // kind-1 list and logs no error.
        auto* list = New<OwnedItemList>();
        for (int32_t i = 0; products != nullptr && i < products->get_Count(); ++i)
        {
            StoreProductRecord* product = products->get_Item(i);
            if (product != nullptr && !product->ExcludedFlag)
                list->Add(New<OwnedItemRecord>(product->ProductId, starter.itemKind, 3));
        }
        if (Items == nullptr)
            Items = New<OwnedItemMap>();
        // Replaces the kind's list instead of merging into it. Calling this for a player who
        // already owns items discards them, and calling it twice still leaves 3 of each.
        Items->set_Item(starter.itemKind, list);
    }
}

// HighestLevel is not written, because FromJson derives it from the level results. A text made
// without the results therefore cannot restore it.
String* PlayerSaveRecord::ToJson(bool includeLevelResults)
{
    auto* object = New<JsonObject>();
    if (PlayerName != nullptr)
        SetText(object, kRecordKeyName, PlayerName);
    SetText(object, kKeyShownName, ShownName != nullptr ? ShownName : PlayerName);
    if (ExtraText != nullptr)
        SetText(object, kKeyExtraText, ExtraText);
    SetInt(object, kKeyCounter, Counter);
    SetInt(object, kKeyCounterMax, CounterMax);
    SetInt(object, kKeyCounterInterval, CounterInterval);
    SetInt(object, kKeyCoins, Coins);
    // Goes through get_Settings because the field is null after reading a save without settings;
    // defaults are then made and written. Parsing the text nests the settings as an object instead
    // of a quoted string.
    object->set_Item(String::New(kKeySettings), JsonNode::Parse(get_Settings()->ToJson()));
    if (includeLevelResults && LevelResults != nullptr)
        for (int32_t i = 0; i < LevelResults->get_Count(); ++i)
            if (LevelResultRecord* result = LevelResults->get_Item(i))
                (*object)[kRecordKeyLevelResults]->Add(result->ToJsonObject());
    if (Items != nullptr)
        for (auto entry : *Items)
            for (int32_t i = 0; entry.value != nullptr && i < entry.value->get_Count(); ++i)
                if (OwnedItemRecord* item = entry.value->get_Item(i))
                    AddParsed(object, kKeyItems, item->ToJson());
    // Left out when null, so an absent key reads back as null and stays distinct from a stored
    // text.
    if (OptionalText != nullptr)
        SetText(object, kKeyOptionalText, OptionalText);
    const bool flags[] = {FlagA, FlagB, FlagC, FlagD, FlagE};
    for (int i = 0; i < 5; ++i)
        SetBoolean(object, kKeyFlags[i], flags[i]);
    SetInt(object, kKeyChoiceIndex, ChoiceIndex);
    return object->ToText();
}

PlayerSaveRecord* PlayerSaveRecord::FromJson(JsonNode* node)
{
    if (!IsObject(node))
        return nullptr;
    auto* record = New<PlayerSaveRecord>();
    if (Has(node, kRecordKeyName))
        record->PlayerName = TextOf(node, kRecordKeyName);
    // Needs PlayerName to be read first, as that is the fallback for a save without a shown name.
    record->ShownName = Has(node, kKeyShownName) ? TextOf(node, kKeyShownName) : record->PlayerName;
    if (Has(node, kKeyExtraText))
        record->ExtraText = TextOf(node, kKeyExtraText);
    // The bound has to be read before the counter, which is clamped against it. A save with bound
    // 5 and counter 9 loads as 5.
    if (Has(node, kKeyCounterMax))
        record->CounterMax = IntOf(node, kKeyCounterMax);
    if (Has(node, kKeyCounter))
        record->Counter = std::min(record->CounterMax, std::max(0, IntOf(node, kKeyCounter)));
    if (Has(node, kKeyCounterInterval))
        record->CounterInterval = IntOf(node, kKeyCounterInterval);
    if (Has(node, kKeyCoins))
        record->Coins = std::max(0, IntOf(node, kKeyCoins));
    ReadLevelResults(record, node);
    record->Settings = PlayerSettingsRecord::FromJson((*node)[kKeySettings]);
    if (Has(node, kKeyItems))
    {
        JsonArray* items = (*node)[kKeyItems]->get_AsArrayNode();
        if (items != nullptr && items->get_Count() > 0)
        {
            record->Items = New<OwnedItemMap>();
            // Adding through AddItem sorts the flat stored array back into lists by kind and joins
            // repeats: two entries of the same kind and id with counts 2 and 1 load as one entry
            // of 3.
            for (int32_t i = 0; i < items->get_Count(); ++i)
                if (OwnedItemRecord* item = OwnedItemRecord::FromJson(items->get_Item(i)))
                    record->AddItem(item);
        }
    }
    if (Has(node, kKeyOptionalText))
        record->OptionalText = TextOf(node, kKeyOptionalText);
    bool* flags[] = {&record->FlagA, &record->FlagB, &record->FlagC, &record->FlagD,
                     &record->FlagE};
    for (int i = 0; i < 3; ++i)
        if (Has(node, kKeyFlags[i]))
            *flags[i] = (*node)[kKeyFlags[i]]->get_AsBoolean();
    // Must follow ReadLevelResults, which leaves the list sorted; before it there would be no last
    // result to take the level from.
    record->UpdateHighestLevel();
    for (int i = 3; i < 5; ++i)
        if (Has(node, kKeyFlags[i]))
            *flags[i] = (*node)[kKeyFlags[i]]->get_AsBoolean();
    if (Has(node, kKeyChoiceIndex))
        record->ChoiceIndex = IntOf(node, kKeyChoiceIndex);
    return record;
}

// A missing, empty or non-array entry returns early and leaves the record's present results alone.
// Otherwise they are replaced as a whole, not merged.
void PlayerSaveRecord::ReadLevelResults(PlayerSaveRecord* record, JsonNode* node)
{
    if (record == nullptr || JsonNode::IsMissing(node) || !Has(node, kRecordKeyLevelResults))
        return;
    JsonArray* results = (*node)[kRecordKeyLevelResults]->get_AsArrayNode();
    if (results == nullptr || results->get_Count() == 0)
        return;
    // Read whole, then sorted once (the sort is stable): the first result of
    // each level is the one kept, in the order adding them one by one gives.
    auto* list = New<LevelResultList>();
    // Attached to the record before it is filled because SortLevelResults works on the record's
    // own list. Both names refer to one list, so the steps below see it sorted.
    record->LevelResults = list;
    list->set_Capacity(results->get_Count());
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if (LevelResultRecord* result = LevelResultRecord::FromJson(results->get_Item(i)))
            list->Add(result);
    record->SortLevelResults();
    // Counts the results kept at the front of the list. It never exceeds the reading index, so no
    // unread entry is overwritten. Sorted levels 1, 3, 3, 4 become 1, 3, 4 with a count of 3, and
    // one leftover entry remains at the end.
    int32_t kept = 0;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        LevelResultRecord* result = list->get_Item(i);
        if (kept == 0 || list->get_Item(kept - 1)->Level != result->Level)
            list->set_Item(kept++, result);
    }
    // Drops the leftovers from the end, so the kept results are not moved.
    while (list->get_Count() > kept)
        list->RemoveAt(list->get_Count() - 1);
}

// Gives an empty text, not an empty object, when there are no results. Otherwise the array stands
// under the same key as in the full save, so ReadLevelResults can read the parsed text.
String* PlayerSaveRecord::LevelResultsToJson(PlayerSaveRecord* record)
{
    if (record == nullptr || record->LevelResults == nullptr ||
        record->LevelResults->get_Count() == 0)
        return String::New("");
    auto* object = New<JsonObject>();
    for (int32_t i = 0; i < record->LevelResults->get_Count(); ++i)
        if (LevelResultRecord* result = record->LevelResults->get_Item(i))
            AddParsed(object, kRecordKeyLevelResults, result->ToJson());
    return object->ToText();
}

TAVIX_MANAGED_ENUM_METADATA(OwnedItemKind, "Game.Data", "Game.Puzzle", "OwnedItemKind");
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PlayerSettingsRecord, "Game.Data", "Game.Puzzle",
                                 "PlayerSettingsRecord", PLAYER_SETTINGS_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelResultRecord, "Game.Data", "Game.Puzzle",
                                 "LevelResultRecord", LEVEL_RESULT_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::OwnedItemRecord, "Game.Data", "Game.Puzzle",
                                 "OwnedItemRecord", OWNED_ITEM_RECORD_MEMBERS);

// Takes the same member macro that the class body uses, so a field or method is listed once, in
// the header.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PlayerSaveRecord, "Game.Data", "Game.Puzzle",
                                 "PlayerSaveRecord", PLAYER_SAVE_RECORD_MEMBERS);
