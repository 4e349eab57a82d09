#pragma once
// LivesManager: the player's lives, mirrored from the progress manager's save
// record, which stores them. So far what gifts of lives need: the counter,
// its maximum and adding lives up to it.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Puzzle
{
class LivesManager : public SingletonBehaviour<LivesManager>
{
    TAVIX_MANAGED_CLASS(LivesManager, SingletonBehaviour<LivesManager>)

    // Once per instance: the counter, its maximum and the refill interval
    // from the save record.
    void Initialise();
    // Nothing while full; else up to the maximum, stored through the progress manager.
    void AddLives(int32_t count);

    int32_t get_Lives() { return Lives; }
    int32_t get_MaxLives() { return MaxLives; }
    int32_t get_RefillSeconds() { return RefillSeconds; }

    bool initialised;
    int32_t Lives;
    int32_t MaxLives;
    int32_t RefillSeconds;
};
}  // namespace Game::Puzzle
