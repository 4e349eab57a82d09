/*
 * Checks a cache that stores a payload and two ints under a grid cell and a main direction of
 * travel. The first three tests pin down the key: how a point and a cell size pick the cell, how
 * the direction becomes a code from 0 to 5, and what huge coordinates do. The last two run Store
 * and Lookup together and rely on points of one cell sharing a key.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "Foundation/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleCollisionCache.h"

namespace
{
using Payload = ParticleCollisionCache::Payload;

TEST(ParticleCollisionCache, KeyHashesTheCellAndFoldsInTheDirection)
{
    // Cell (2, 2, -1) with cell size 1: y is divided by 4.
    const uint64_t cell = 0xcc5fc5f79ea1750eull;
    const Vector3f point(2.5f, 9.0f, -0.5f);
    struct Case
    {
        Vector3f direction;
        uint64_t code;
    };
    // The code is twice the index of the axis with the largest magnitude, plus 1 unless that
    // component is above zero: (0, -2, 1) picks y and gives 2 + 1 = 3. Ties go to the earlier
    // axis, so (0, 1, -1) gives 2, and the zero vector falls to x and gives 1.
    const Case cases[] = {
        {{1, 0.5f, -0.5f}, 0}, {{-1, 0, 1}, 1},   {{0.1f, 2, 0}, 2},
        {{0, -2, 1}, 3},       {{0, 0.5f, 3}, 4}, {{0.2f, 0.1f, -3}, 5},
        {{0, 0, 0}, 1},        {{1, 1, 1}, 0},    {{0, 1, -1}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParticleCollisionCache::Key(point, c.direction, 1.0f), cell ^ c.code)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;

    // Opposite directions in one cell are different keys.
    EXPECT_NE(ParticleCollisionCache::Key(point, Vector3f(1, 0, 0), 1.0f),
              ParticleCollisionCache::Key(point, Vector3f(-1, 0, 0), 1.0f));
}

TEST(ParticleCollisionCache, CellsAreFourTimesTallerThanWide)
{
    const Vector3f up(0, 1, 0);
    auto key = [&](float x, float y, float z)
    { return ParticleCollisionCache::Key(Vector3f(x, y, z), up, 0.5f); };
    // At size 0.5 a cell is 0.5 wide and 2 high, so y 1.9 is still in row 0 and y 2.1 is in row 1.
    EXPECT_EQ(key(0.1f, 0.1f, 0.1f), key(0.4f, 1.9f, 0.4f));
    EXPECT_NE(key(0.1f, 0.1f, 0.1f), key(0.1f, 2.1f, 0.1f));
    EXPECT_NE(key(0.1f, 0.1f, 0.1f), key(0.6f, 0.1f, 0.1f));
    EXPECT_NE(key(0.1f, 0.1f, 0.1f), key(-0.1f, 0.1f, 0.1f));  // floor, not truncation
    EXPECT_EQ(key(0.1f, 0.1f, 0.1f), ParticleCollisionCache::CellKey(0, 0, 0, 2));
}

TEST(ParticleCollisionCache, PositionsBeyondTheIntegerRangeSaturate)
{
    const Vector3f dir(1, 0, 0);
    // C++ leaves the conversion of a float beyond the int range undefined, so the clamp has to
    // come before the cast.
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(1e30f, -1e30f, 0), dir, 1.0f),
              ParticleCollisionCache::CellKey(INT32_MAX, INT32_MIN, 0, 0));
}

TEST(ParticleCollisionCache, StoreThenLookupAndOverwrite)
{
    ParticleCollisionCache cache;
    const Vector3f dir(0, 0, -1);
    Payload payload{};
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_FALSE(cache.Lookup(Vector3f(1, 1, 1), dir, 1.0f, payload, a, b));

    const Payload plane{{0, 1, 0, 2.5f}};
    EXPECT_TRUE(cache.Store(Vector3f(1, 1, 1), dir, plane, 7, 8, 1.0f));
    ASSERT_TRUE(cache.Lookup(Vector3f(1.5f, 2, 1.2f), dir, 1.0f, payload, a, b));  // same cell
    EXPECT_EQ(std::memcmp(&payload, &plane, sizeof(plane)), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_FALSE(cache.Lookup(Vector3f(1, 1, 1), Vector3f(0, 0, 1), 1.0f, payload, a, b));

    const Payload other{{1, 0, 0, -1}};
    EXPECT_TRUE(cache.Store(Vector3f(1, 1, 1), dir, other, 9, 10, 1.0f));
    ASSERT_TRUE(cache.Lookup(Vector3f(1, 1, 1), dir, 1.0f, payload, a, b));
    EXPECT_EQ(payload.values[0], 1.0f);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 10);
    // The second Store replaced the entry under its key instead of adding one.
    EXPECT_EQ(cache.GetSize(), 1u);
}

TEST(ParticleCollisionCache, CellAtTheOriginIsCachedLikeAnyOther)
{
    // Its key with direction +x is the map's deleted key, which never takes effect.
    ParticleCollisionCache cache;
    const Vector3f dir(1, 0, 0);
    const Payload plane{{1, 2, 3, 4}};
    Payload payload{};
    int32_t a = 0;
    int32_t b = 0;
    for (int i = 0; i < 200; ++i)
        cache.Store(Vector3f(float(i), 0, 0), dir, plane, i, -i, 1.0f);
    EXPECT_EQ(cache.GetSize(), 200u);
    for (int i = 0; i < 200; ++i)
    {
        // Half a unit further along x is still cell i, so the pair stored for i must come back.
        ASSERT_TRUE(cache.Lookup(Vector3f(float(i) + 0.5f, 0, 0), dir, 1.0f, payload, a, b)) << i;
        EXPECT_EQ(a, i);
        EXPECT_EQ(b, -i);
    }
}
}  // namespace
