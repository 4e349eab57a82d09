#pragma once
// PlayerSaveRecord: everything the game remembers about the player between
// runs (a refilling counter with its bound and interval, coins, names, five
// switches, a choice, the level results sorted by level, the owned items by
// kind and the settings), read from and written to the JSON text that the
// progress service keeps. Fields are declared in the record's stored layout.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Game::Json
{
class JsonNode;
class JsonObject;
}  // namespace Game::Json

namespace Game::Data
{
class StoreProductRecord;

// The kinds of owned items: kind 1 for products of store kind 2, kind 0 for
// those of store kind 3.
enum class OwnedItemKind : int32_t
{
    Kind0 = 0,
    Kind1 = 1,
};
TAVIX_MANAGED_ENUM(OwnedItemKind);

// The localisation key of a new player's names.
extern const char* const kDefaultPlayerNameKey;
// The id of an owned item read without one.
extern const char* const kDefaultOwnedItemId;
// GetItemCount's error without a kind-1 list.
extern const char* const kNoKindOneItemsError;

#define PLAYER_SETTINGS_RECORD_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Text, kScriptingFieldPublic)                                         \
    X(Field, bool, SoundEnabled, kScriptingFieldPublic)                                            \
    X(Field, bool, MusicEnabled, kScriptingFieldPublic)                                            \
    X(Field, bool, ThirdSwitch, kScriptingFieldPublic)                                             \
    X(Constructor)                                                                                 \
    X(Methods, FromJson, ToJson)

class PlayerSettingsRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(PlayerSettingsRecord, System::Object)

    void ctor();
    static PlayerSettingsRecord* FromJson(Game::Json::JsonNode* node);
    System::String* ToJson();

    TAVIX_MANAGED_MEMBERS(PLAYER_SETTINGS_RECORD_MEMBERS)
};

#define LEVEL_RESULT_RECORD_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, int32_t, LevelGroup, kScriptingFieldPublic)                                           \
    X(Field, int32_t, ExtraValue, kScriptingFieldPublic)                                           \
    X(Field, float, BestScore, kScriptingFieldPublic)                                              \
    X(Field, int32_t, BestStars, kScriptingFieldPublic)                                            \
    X(Field, int32_t, Attempts, kScriptingFieldPublic)                                             \
    X(Methods, FromJson, ToJson, CompareTo)

class LevelResultRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelResultRecord, System::Object)

    static LevelResultRecord* FromJson(Game::Json::JsonNode* node);
    System::String* ToJson();
    // The tree ToJson writes (its values are numbers, never empty texts).
    Game::Json::JsonObject* ToJsonObject();
    // By Level; 1 against null or another class.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(LEVEL_RESULT_RECORD_MEMBERS)
};

#define OWNED_ITEM_RECORD_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    X(Field, OwnedItemKind, Kind, kScriptingFieldPublic)                                           \
    X(Field, int32_t, Count, kScriptingFieldPublic)                                                \
    X(MethodAs, ".ctor", static_cast<void (OwnedItemRecord::*)()>(&OwnedItemRecord::ctor))         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (OwnedItemRecord::*)(Game::Data::OwnedItemKind)>(&OwnedItemRecord::ctor))   \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (OwnedItemRecord::*)(System::String*, Game::Data::OwnedItemKind, int32_t)>( \
          &OwnedItemRecord::ctor))                                                                 \
    X(Methods, FromJson, FromStoreEntry, ToJson)

class OwnedItemRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(OwnedItemRecord, System::Object)

    void ctor();
    void ctor(OwnedItemKind kind);
    void ctor(System::String* id, OwnedItemKind kind, int32_t count);

    static OwnedItemRecord* FromJson(Game::Json::JsonNode* node);
    // The product's id and count; kind 1 for a product of kind 2, else 0.
    static OwnedItemRecord* FromStoreEntry(StoreProductRecord* entry);
    System::String* ToJson();

    TAVIX_MANAGED_MEMBERS(OWNED_ITEM_RECORD_MEMBERS)
};

using LevelResultList = System::Collections::Generic::List<LevelResultRecord*>;
using OwnedItemList = System::Collections::Generic::List<OwnedItemRecord*>;
using OwnedItemMap = System::Collections::Generic::Dictionary<OwnedItemKind, OwnedItemList*>;

#define PLAYER_SAVE_RECORD_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Counter, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, Coins, kScriptingFieldPrivate)                                               \
    X(Field, System::String*, PlayerName, kScriptingFieldPublic)                                   \
    X(Field, System::String*, ShownName, kScriptingFieldPublic)                                    \
    X(Field, System::String*, ExtraText, kScriptingFieldPublic)                                    \
    X(Field, int32_t, CounterMax, kScriptingFieldPublic)                                           \
    X(Field, int32_t, CounterInterval, kScriptingFieldPublic)                                      \
    X(Field, System::String*, OptionalText, kScriptingFieldPublic)                                 \
    X(Field, bool, FlagA, kScriptingFieldPublic)                                                   \
    X(Field, bool, FlagB, kScriptingFieldPublic)                                                   \
    X(Field, bool, FlagC, kScriptingFieldPublic)                                                   \
    X(Field, bool, FlagD, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, HighestLevel, kScriptingFieldPublic)                                         \
    X(Field, bool, FlagE, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, ChoiceIndex, kScriptingFieldPublic)                                          \
    X(Field, LevelResultList*, LevelResults, kScriptingFieldPrivate)                               \
    X(Field, PlayerSettingsRecord*, Settings, kScriptingFieldPrivate)                              \
    X(Field, OwnedItemMap*, Items, kScriptingFieldPrivate)                                         \
    X(Methods, Initialise, AddLevelResult, ReplaceLevelResult, FindLevelResult,                    \
      GetLastLevelResult, set_Settings, AddItem)                                                   \
    X(MethodAs, "ConsumeItem",                                                                     \
      static_cast<bool (PlayerSaveRecord::*)(System::String*)>(&PlayerSaveRecord::ConsumeItem))    \
    X(MethodAs, "ConsumeItem",                                                                     \
      static_cast<bool (PlayerSaveRecord::*)(Game::Data::OwnedItemKind, System::String*)>(         \
          &PlayerSaveRecord::ConsumeItem))                                                         \
    X(Methods, GetItemsOfKindZero, GetItemsOfKindOne, GetItems, GetItemCount, FindItem, MergeItem, \
      GetFinalLevelResult, get_Counter, set_Counter, get_Coins, set_Coins, get_Settings,           \
      get_LevelResults, get_Items, AddStarterItems, FromJson, ToJson, ReadLevelResults,            \
      LevelResultsToJson)

class PlayerSaveRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(PlayerSaveRecord, System::Object)

    // Virtual operations, in their slot order.
    // A new player's values; the names from the localisation kit.
    virtual void Initialise();
    // Keeps the first result stored for a level; the list stays sorted by level.
    virtual void AddLevelResult(LevelResultRecord* result);
    virtual void ReplaceLevelResult(LevelResultRecord* result);
    virtual LevelResultRecord* FindLevelResult(int32_t level);
    virtual LevelResultRecord* GetLastLevelResult();
    virtual void set_Settings(PlayerSettingsRecord* settings) { Settings = settings; }
    virtual void AddItem(OwnedItemRecord* item);
    virtual bool ConsumeItem(System::String* id);
    // Spends one of the kind's entry of the id: true when one was there to
    // spend, false (and the entry removed) when its count was 0 or less.
    virtual bool ConsumeItem(OwnedItemKind kind, System::String* id);
    virtual OwnedItemList* GetItemsOfKindZero();
    virtual OwnedItemList* GetItemsOfKindOne();
    virtual OwnedItemList* GetItems(OwnedItemKind kind);
    // The count of the id's kind-1 entry, or -1.
    virtual int32_t GetItemCount(System::String* id);
    // Searches every kind; the entry found last when several kinds hold the id.
    virtual OwnedItemRecord* FindItem(System::String* id);
    virtual void MergeItem(OwnedItemKind kind, OwnedItemRecord* item);
    virtual LevelResultRecord* GetFinalLevelResult() { return GetLastLevelResult(); }

    int32_t get_Counter() { return Counter; }
    void set_Counter(int32_t value);
    int32_t get_Coins() { return Coins; }
    void set_Coins(int32_t value);
    // The settings, made with their defaults on first use.
    PlayerSettingsRecord* get_Settings();
    LevelResultList* get_LevelResults() { return LevelResults; }
    OwnedItemMap* get_Items() { return Items; }

    // A new player's items: three of each of the store's products of kinds 2
    // and 3 that are not excluded.
    void AddStarterItems();

    static PlayerSaveRecord* FromJson(Game::Json::JsonNode* node);
    System::String* ToJson(bool includeLevelResults);
    static void ReadLevelResults(PlayerSaveRecord* record, Game::Json::JsonNode* node);
    static System::String* LevelResultsToJson(PlayerSaveRecord* record);

    TAVIX_MANAGED_MEMBERS(PLAYER_SAVE_RECORD_MEMBERS)

private:
    void SortLevelResults();
    void UpdateHighestLevel();
};
}  // namespace Game::Data
