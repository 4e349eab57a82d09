#pragma once
// LivesManager: the player's lives, mirrored from the progress manager's save
// record, which stores them, and the moment the next life comes due, kept in
// the preferences. A life comes back every RefillSeconds below the maximum.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/SystemDateTime.h"

namespace Game::Services
{
// The preferences key of the due moment, and the format of stored local times.
extern const char* const kNextLifeTimeKey;
extern const char* const kStoredDateTimeFormat;

#define LIVES_MANAGER_MEMBERS(X)                                                                   \
    X(Field, bool, initialised, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, Lives, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, MaxLives, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, RefillSeconds, kScriptingFieldPrivate)                                       \
    X(Field, System::DateTime, NextLifeTime, kScriptingFieldPrivate)                               \
    X(Methods, Initialise, HasLives, AddLives, AddLife, RefillAll, UseLife, GetSecondsToNextLife,  \
      RefillByElapsedTime, LoadNextLifeTime, SaveNextLifeTime, get_Lives, set_Lives, get_MaxLives, \
      set_MaxLives, get_RefillSeconds, set_RefillSeconds, get_NextLifeTime, set_NextLifeTime)

class LivesManager : public Game::Board::SingletonBehaviour<LivesManager>
{
    TAVIX_MANAGED_CLASS(LivesManager, Game::Board::SingletonBehaviour<LivesManager>)

    // Once per instance: the counter, its maximum and the refill interval
    // from the save record, then the stored due moment and a refill check.
    void Initialise();
    // True with a maximum of at least 1 and a life left.
    bool HasLives();
    // Nothing while full; else up to the maximum, stored through the progress manager.
    void AddLives(int32_t count);
    void AddLife() { AddLives(1); }
    void RefillAll() { AddLives(MaxLives); }
    // Spends a life (never below 0), restarting the countdown when it was full
    // or had run out.
    void UseLife();
    // Whole seconds to the next life after a refill check; -1 for a moment
    // already passed (so -1 or 0 while full).
    double GetSecondsToNextLife();
    // Credits the lives that came due since NextLifeTime.
    void RefillByElapsedTime();
    // The stored due moment (now when absent, empty or unreadable), then a refill check.
    void LoadNextLifeTime();
    // Stores the due moment; the preferences are not flushed.
    void SaveNextLifeTime();

    int32_t get_Lives() { return Lives; }
    void set_Lives(int32_t value) { Lives = value; }
    int32_t get_MaxLives() { return MaxLives; }
    void set_MaxLives(int32_t value) { MaxLives = value; }
    int32_t get_RefillSeconds() { return RefillSeconds; }
    void set_RefillSeconds(int32_t value) { RefillSeconds = value; }
    System::DateTime get_NextLifeTime() { return NextLifeTime; }
    void set_NextLifeTime(System::DateTime value) { NextLifeTime = value; }

    TAVIX_MANAGED_MEMBERS(LIVES_MANAGER_MEMBERS)
};
}  // namespace Game::Services
