/*
 * Produces a repeatable number sequence from a seed. The constructor fills and mixes a table; each
 * InternalSample call then steps two indexes through it, subtracts one entry from the other and
 * writes the result back, and Sample and Next scale that number. Each draw changes the table and
 * both indexes, so the order of calls decides the results.
 */
#include "Kits/ClassLibrary/SystemRandom.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
namespace
{
constexpr int32_t kBig = INT32_MAX;
constexpr int32_t kSeed = 161803398;
constexpr int32_t kSize = 56;  // slot 0 unused

// a - b wrapping around as the managed runtime's unchecked arithmetic does
// (large seeds leave negative numbers in the table).
int32_t WrappingSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

void Random::ctor(int32_t seed)
{
    SeedArray = ArrayOf<int32_t>::New(kSize);
    int32_t* numbers = SeedArray->Data();
    // INT32_MIN has no positive counterpart, so it shares the sequence of INT32_MAX; seeds 5 and
    // -5 agree as well.
    int32_t subtraction = seed == INT32_MIN ? INT32_MAX : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - subtraction;
    numbers[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        // 21 and 55 have no common factor, so i from 1 to 54 reaches each of slots 1 to 54 once:
        // 21, 42, 8 and so on.
        int32_t ii = (21 * i) % 55;
        numbers[ii] = mk;
        mk = WrappingSubtract(mj, mk);
        if (mk < 0)
            mk += kBig;
        mj = numbers[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < kSize; ++i)
        {
            numbers[i] = WrappingSubtract(numbers[i], numbers[1 + (i + 30) % 55]);
            if (numbers[i] < 0)
                numbers[i] += kBig;
        }
    // InternalSample steps before it reads, so the first draw uses slots 1 and 22.
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample()
{
    int32_t* numbers = SeedArray->Data();
    if (++inext >= kSize)
        inext = 1;
    if (++inextp >= kSize)
        inextp = 1;
    int32_t value = WrappingSubtract(numbers[inext], numbers[inextp]);
    if (value == kBig)
        --value;
    if (value < 0)
        value += kBig;
    numbers[inext] = value;
    return value;
}

double Random::Sample()
{
    return InternalSample() * (1.0 / kBig);
}

int32_t Random::Next(int32_t maxValue)
{
    if (maxValue < 0)
        Throw(
            New<ArgumentOutOfRangeException>(String::New("'maxValue' must be greater than zero.")));
    return static_cast<int32_t>(Sample() * maxValue);
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Random, "mscorlib", "System", "Random",
                                 SYSTEM_RANDOM_MEMBERS);
