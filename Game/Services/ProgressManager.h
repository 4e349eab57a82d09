#pragma once
// ProgressManager: owns the player's save record for the running game. It
// loads the record from the JSON text kept in the player preferences, or on
// the first run makes a new one, seeds its items and stores it at once; it
// answers the per-level results, the highest unlocked level and the settings.
// So far the operations the level catalogue, the map and the sound player need.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/PlayerSaveRecord.h"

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
    // Writes the record (with its level results) to the preferences and flushes them.
    virtual void Save(bool notify);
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
    virtual PlayerSettingsRecord* GetSettings();
    // Replaces the record's settings (a record made when there is none) and saves.
    virtual void SetSettings(PlayerSettingsRecord* settings);

    // The record, made (initialised and flagged, not seeded or stored) when there is none.
    PlayerSaveRecord* GetSaveRecord();

    PlayerSaveRecord* Record;

private:
    PlayerSaveRecord* NewRecord();
};
}  // namespace Game::Puzzle
