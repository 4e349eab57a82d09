#pragma once
// ProgressManager: owns the player's save record for the running game. It
// loads the record from the JSON text kept in the player preferences, or on
// the first run makes a new one, seeds its items and stores it at once; it
// keeps each level's best score and stars, the lives, coins, items and
// settings, and stores the whole record after every change (a save with
// notification hands it to every user source through the user registry's
// directory). A stored text that cannot be read is kept under a backup key
// before a fresh record replaces it; a destroyed manager stores the live
// record as it is.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Kits/ClassLibrary/SystemAction.h"

namespace Game::Services
{
// The player preference keys: the save record's text, the two integers that
// set FlagD and FlagE (the record's flags A and B) of a new record, the
// minutes played in earlier runs, and the copy of a stored text that could
// not be read.
extern const char* const kSaveRecordKey;
extern const char* const kRecordFlagKeyA;
extern const char* const kRecordFlagKeyB;
extern const char* const kPlayMinutesKey;
extern const char* const kSaveRecordBackupKey;
// The language the kit takes when neither the device nor the record names one.
extern const char* const kDefaultLanguageCode;

#define PROGRESS_MANAGER_MEMBERS(X)                                                                \
    X(Field, Game::Data::PlayerSaveRecord*, Record, kScriptingFieldPublic)                         \
    X(Methods, OnDestroy, Initialise)                                                              \
    X(Method, Awake, kScriptingMethodPrivate)                                                      \
    X(Methods, Load, Save, SetLevelResult, StoreSaveText, GetLives, SetLives, GetCoins, SetCoins,  \
      GetLastLevelNumber, GetLevelResults, GetNextLevelNumber, GetCurrentLevelNumber,              \
      GetLevelResult, GetBestScore, GetBestStars, SaveLevelResult, GetLastResultLevel,             \
      GetSettings, SetSettings, AddLives, RemoveLives, SetNotificationsEnabled, AddCoins,          \
      RemoveCoins, GetLevelResultsOfGroup, SetCurrentLevelNumber, GetTotalScore, GetInventory,     \
      FindItem, GetItems, AddItem, UseItem, ConsumeItem, ConsumeItemById, GetCategory0Items,       \
      GetCategory1Items, GetItemCount, SetItemCount, GetSaveRecord, ApplyLanguage,                 \
      GetTotalPlayMinutes, StorePlayMinutes)                                                       \
    X(Static, System::ActionOf<int32_t>*, CoinsChanged, kScriptingFieldPrivate)                    \
    X(Event, CoinsChanged)

class ProgressManager : public Game::Board::SingletonBehaviour<ProgressManager>
{
    TAVIX_MANAGED_CLASS(ProgressManager, Game::Board::SingletonBehaviour<ProgressManager>)

    // Stores the live record as it is (without notification) and takes the
    // board's item count query back; then the singleton's step, so that the
    // getter answers null from now on.
    void OnDestroy();

    // Virtual operations, in their slot order.
    // Load, then ApplyLanguage.
    virtual void Initialise();
    // The stored record, or a new one (initialised, flagged, seeded and saved).
    virtual Game::Data::PlayerSaveRecord* Load();
    // Writes the record (with its level results) to the preferences and
    // flushes them; with notify, publishes it to every user source.
    virtual void Save(bool notify);
    // Keeps the better score and the more stars of the level; a level the
    // catalogue does not know and that has no result changes nothing.
    virtual void SetLevelResult(int32_t level, int32_t stars, float score);
    // Stores a save text under kSaveRecordKey; the record stays as it is.
    virtual void StoreSaveText(System::String* text);
    virtual int32_t GetLives();
    virtual void AddLives(int32_t lives) { SetLives(GetLives() + lives); }
    virtual void RemoveLives(int32_t lives) { SetLives(GetLives() - lives); }
    // Clamped by the record to 0..its maximum, then saved with notification.
    virtual void SetLives(int32_t lives);
    virtual void SetNotificationsEnabled(bool enabled);
    virtual int32_t GetCoins();
    virtual void AddCoins(int32_t coins, bool notify) { SetCoins(GetCoins() + coins, notify); }
    virtual void RemoveCoins(int32_t coins, bool notify) { SetCoins(GetCoins() - coins, notify); }
    // Clamped below at 0; CoinsChanged hears the count asked for.
    virtual void SetCoins(int32_t coins, bool notify);
    // The level number of the last result; -1 without results.
    virtual int32_t GetLastLevelNumber();
    virtual Game::Data::LevelResultList* GetLevelResults();
    // A new list of the group's results; null without results.
    virtual Game::Data::LevelResultList* GetLevelResultsOfGroup(int32_t groupId);
    // The highest level the player has unlocked: one past the last result's level.
    virtual int32_t GetNextLevelNumber();
    // The record's current (highest) level; without a record, the next level - 1; never 0.
    virtual int32_t GetCurrentLevelNumber();
    // Not stored.
    virtual void SetCurrentLevelNumber(int32_t level);
    virtual Game::Data::LevelResultRecord* GetLevelResult(int32_t level);
    virtual float GetBestScore(int32_t level);
    virtual int32_t GetBestStars(int32_t level);
    // Stores the result, makes its level the current one and saves.
    virtual void SaveLevelResult(Game::Data::LevelResultRecord* result);
    // The last result's level (0 read as 1); -1 without a record or results.
    virtual int32_t GetLastResultLevel();
    // The sum of the best scores; the record must exist.
    virtual float GetTotalScore();
    virtual Game::Data::PlayerSettingsRecord* GetSettings();
    // Replaces the record's settings (a record made when there is none) and saves.
    virtual void SetSettings(Game::Data::PlayerSettingsRecord* settings);
    virtual Game::Data::OwnedItemMap* GetInventory();
    // The item of the id; the one of the last kind holding it.
    virtual Game::Data::OwnedItemRecord* FindItem(System::String* id);
    virtual Game::Data::OwnedItemList* GetItems(Game::Data::OwnedItemKind kind);
    // Into its kind's list, merged with an item of its id (not stored).
    virtual void AddItem(Game::Data::OwnedItemRecord* item);
    // One of the id spent from the first kind that has one (not stored).
    virtual bool UseItem(System::String* id);
    virtual bool ConsumeItem(Game::Data::OwnedItemRecord* item);
    // The item FindItem gives loses one, or when it is the last, leaves the
    // kind's list (not stored).
    virtual bool ConsumeItemById(Game::Data::OwnedItemKind kind, System::String* id);
    virtual Game::Data::OwnedItemList* GetCategory0Items();
    virtual Game::Data::OwnedItemList* GetCategory1Items();
    // The count of the id's kind-1 item; -1 without one.
    virtual int32_t GetItemCount(System::String* id);
    // The id's kind-1 item takes the count (added when missing and asked);
    // then saved.
    virtual void SetItemCount(System::String* id, int32_t count, bool addIfMissing);

    // The record, made (initialised and flagged, not seeded or stored) when there is none.
    Game::Data::PlayerSaveRecord* GetSaveRecord();
    // The device's language, the stored one or the default, made the kit's
    // and the record's; then saved.
    void ApplyLanguage();
    // Minutes of this run (real time) and of earlier ones.
    static int32_t GetTotalPlayMinutes();
    static void StorePlayMinutes();
    // The board asks the stored item counts (GetItemCount) through BoardReports
    // while a manager lives.
    void Awake();

    static void add_CoinsChanged(System::ActionOf<int32_t>* handler);
    static void remove_CoinsChanged(System::ActionOf<int32_t>* handler);

    TAVIX_MANAGED_MEMBERS(PROGRESS_MANAGER_MEMBERS)

    // The record of a stored text; null when the text cannot be read.
    static Game::Data::PlayerSaveRecord* ReadStoredText(System::String* text);

private:
    Game::Data::PlayerSaveRecord* NewRecord();
};
}  // namespace Game::Services
