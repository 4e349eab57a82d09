#pragma once
// ProgressManager: owns the player's save record for the running game. It
// loads the record from the JSON text kept in the player preferences, or on
// the first run makes a new one, seeds its items and stores it at once; it
// answers the per-level results, the highest unlocked level and the settings.
// A save with notification hands the record to every user source (through
// the user registry's directory). So far the operations the level catalogue,
// the map, the sound player and the user registry need.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Platform/ClassLibrary/SystemAction.h"

namespace Game::Puzzle
{
// The player preference keys: the save record's text, and the two integers
// that set FlagD and FlagE of a new record.
extern const char* const kSaveRecordKey;
extern const char* const kRecordFlagKeyA;
extern const char* const kRecordFlagKeyB;

class ProgressManager : public SingletonBehaviour<ProgressManager>
{
    TAVIX_MANAGED_CLASS(ProgressManager, SingletonBehaviour<ProgressManager>)

    // Virtual operations, in their slot order.
    virtual void Initialise() { Load(); }
    // The stored record, or a new one (initialised, flagged, seeded and saved).
    virtual PlayerSaveRecord* Load();
    // Writes the record (with its level results) to the preferences and
    // flushes them; with notify, publishes it to every user source.
    virtual void Save(bool notify);
    // Keeps the better score and the more stars of the level; a level the
    // catalogue does not know and that has no result changes nothing.
    virtual void SetLevelResult(int32_t level, int32_t stars, float score);
    // Stores a save text under kSaveRecordKey; the record stays as it is.
    virtual void StoreSaveText(System::String* text);
    virtual int32_t GetLives();
    // Clamped by the record to 0..its maximum, then saved with notification.
    virtual void SetLives(int32_t lives);
    virtual int32_t GetCoins();
    // Clamped below at 0; CoinsChanged hears the count asked for.
    virtual void SetCoins(int32_t coins, bool notify);
    // The level number of the last result; -1 without results.
    virtual int32_t GetLastLevelNumber();
    virtual LevelResultList* GetLevelResults();
    // The highest level the player has unlocked: one past the last result's level.
    virtual int32_t GetNextLevelNumber();
    // The record's current (highest) level; without a record, the next level - 1; never 0.
    virtual int32_t GetCurrentLevelNumber();
    virtual LevelResultRecord* GetLevelResult(int32_t level);
    virtual float GetBestScore(int32_t level);
    virtual int32_t GetBestStars(int32_t level);
    // Stores the result, makes its level the current one and saves.
    virtual void SaveLevelResult(LevelResultRecord* result);
    // The last result's level (0 read as 1); -1 without a record or results.
    virtual int32_t GetLastResultLevel();
    virtual PlayerSettingsRecord* GetSettings();
    // Replaces the record's settings (a record made when there is none) and saves.
    virtual void SetSettings(PlayerSettingsRecord* settings);

    // The record, made (initialised and flagged, not seeded or stored) when there is none.
    PlayerSaveRecord* GetSaveRecord();

    static void add_CoinsChanged(System::ActionOf<int32_t>* handler);
    static void remove_CoinsChanged(System::ActionOf<int32_t>* handler);

    PlayerSaveRecord* Record;
    static System::ActionOf<int32_t>* CoinsChanged;

private:
    PlayerSaveRecord* NewRecord();
};
}  // namespace Game::Puzzle
