#include "Kits/ClassLibrary/GenericDictionary.h"

#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
void ThrowKeyNotFoundException()
{
    Throw(New<Collections::Generic::KeyNotFoundException>(
        String::New("The given key was not present in the dictionary.")));
}

void ThrowDuplicateKeyException()
{
    Throw(New<ArgumentException>(String::New("An item with the same key has already been added.")));
}

int32_t DictionaryBucketCount(int32_t minimum)
{
    // Primes, each a little over twice the one before.
    static constexpr int32_t kPrimes[] = {
        3,        7,         17,        37,        79,         163,       331,      673,
        1361,     2729,      5471,      10949,     21911,      43853,     87719,    175447,
        350899,   701819,    1403641,   2807303,   5614657,    11229331,  22458671, 44917381,
        89834777, 179669557, 359339171, 718678369, 1437356741, 2147483647};
    for (int32_t prime : kPrimes)
        if (prime >= minimum)
            return prime;
    ThrowArgumentOutOfRangeException();
}
}  // namespace System
