/*
 * Keeps one xorshift generator in four static words. Seed fills them, Next advances them, and
 * get_value and both Range forms draw through Next, so a result depends on the seed and on how
 * many draws came before it.
 */
#include "Game/Board/Shared/BoardRandom.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
constexpr uint32_t kSeedStep = 1812433253u;
constexpr uint32_t kDefaultSeed = 1u;
}  // namespace

// The starting state equals that of Seed(1).
uint32_t BoardRandom::X = kDefaultSeed;
uint32_t BoardRandom::Y = kSeedStep * kDefaultSeed + 1u;
uint32_t BoardRandom::Z = kSeedStep * (kSeedStep * kDefaultSeed + 1u) + 1u;
uint32_t BoardRandom::W = kSeedStep * (kSeedStep * (kSeedStep * kDefaultSeed + 1u) + 1u) + 1u;

void BoardRandom::Seed(int32_t seed)
{
    X = static_cast<uint32_t>(seed);
    // Each word derives from the one before, modulo 2^32. Seed 0 gives X = 0 but Y = 1, so the
    // state is never all zero, where xorshift would yield only zeros.
    Y = kSeedStep * X + 1u;
    Z = kSeedStep * Y + 1u;
    W = kSeedStep * Z + 1u;
}

int32_t BoardRandom::LevelSeed(int32_t group, int32_t level)
{
    return static_cast<int32_t>(static_cast<uint32_t>(group) * 7919u +
                                static_cast<uint32_t>(level) * 104729u + 17u);
}

uint32_t BoardRandom::Next()
{
    uint32_t t = X ^ (X << 11);
    X = Y;
    Y = Z;
    Z = W;
    W = W ^ (W >> 19) ^ t ^ (t >> 8);
    return W;
}

float BoardRandom::get_value()
{
    // 23 random bits over 2^23 - 1: both 0 and 1 can come out.
    constexpr float kScale = 1.0f / 8388607.0f;
    return static_cast<float>(Next() & 0x7FFFFFu) * kScale;
}

float BoardRandom::Range(float min, float max)
{
    float t = get_value();
    // The draw weighs min, so 0 gives max and 1 gives min.
    return t * min + (1.0f - t) * max;
}

int32_t BoardRandom::Range(int32_t min, int32_t max)
{
    // The span and the sums in unsigned arithmetic: any two bounds are valid.
    uint32_t low = static_cast<uint32_t>(min);
    uint32_t high = static_cast<uint32_t>(max);
    // Range(3, 7) gives 3 plus 0 to 3; Range(5, 2) counts down, 5 minus 0 to 2. Equal bounds
    // return without a draw, leaving the stream unmoved.
    if (min < max)
        return static_cast<int32_t>(low + Next() % (high - low));
    if (min > max)
        return static_cast<int32_t>(low - Next() % (low - high));
    return min;
}

uint32_t BoardRandom::StateWord(int32_t index)
{
    switch (index)
    {
        case 0:
            return X;
        case 1:
            return Y;
        case 2:
            return Z;
        default:
            return W;
    }
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardRandom, "Game.Board", "Game.Puzzle",
                                 "BoardRandom", BOARD_RANDOM_MEMBERS);
