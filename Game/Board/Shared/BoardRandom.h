#pragma once
// BoardRandom: the board's own random stream. Every draw that decides the
// board (the spawner's and pickers' choices, the request lists', the
// shuffler's and the group actions') comes from it, so that a level played
// from one seed with the same moves gives the same board whatever else draws
// from the engine's Random in between (sounds, idle animations). The draws
// have the shapes and ranges of the engine's Random, on an xorshift128 of its own.

#include <cstdint>

#include "Kits/ClassLibrary/SystemObject.h"

namespace Game::Board
{
#define BOARD_RANDOM_MEMBERS(X) X(Methods, Seed, LevelSeed, get_value)

class BoardRandom : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardRandom, System::Object)

    // Starts the stream afresh: the same seed gives the same draws.
    static void Seed(int32_t seed);
    // The seed of a level: its group and number.
    static int32_t LevelSeed(int32_t group, int32_t level);
    // From 0 to 1, both included.
    static float get_value();
    // Between the bounds, both included.
    static float Range(float min, float max);
    // From min up to max, max excluded; min when they are equal.
    static int32_t Range(int32_t min, int32_t max);
    // The stream's state, four words, for a board's hash.
    static uint32_t StateWord(int32_t index);

    static uint32_t Next();

    static uint32_t X;
    static uint32_t Y;
    static uint32_t Z;
    static uint32_t W;

    TAVIX_MANAGED_MEMBERS(BOARD_RANDOM_MEMBERS)
};
}  // namespace Game::Board
