/*
 * Remembers collision results under a hash of the quantised position and the direction's dominant
 * axis. Lookup and Store build their key through the same Key call, so callers need to pass both
 * the same cellSize. Points that share a cell and a direction code share one entry, and the latest
 * Store wins.
 */
#include "Runtime/ParticleSystem/Modules/ParticleCollisionCache.h"

#include <climits>
#include <cmath>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/HashFunctions.h"

namespace
{
constexpr uint64_t kCellSeed = 0xdeadbeef186726feull;

// floor(value) as a signed 32-bit integer, saturating out of range (NaN gives 0).
int32_t FloorToCell(float value)
{
    const float cell = std::floor(value);
    // NaN alone differs from itself. It has to leave here because casting it to an integer is
    // undefined, as is casting a value outside the int32_t range.
    if (!(cell == cell))
        return 0;
    if (cell >= 2147483648.0f)
        return INT32_MAX;
    if (cell < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(cell);
}

// Ties go to x before y and to y before z: (-0.5, 0.5, 0) gives 1, and (0.2, -0.9, 0.3) gives 3.
uint32_t DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}
}  // namespace

uint64_t ParticleCollisionCache::CellKey(int32_t x, int32_t y, int32_t z, uint32_t directionCode)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, sizeof(cell), kCellSeed) ^ directionCode;
}

uint64_t ParticleCollisionCache::Key(const Vector3f& point, const Vector3f& direction,
                                     float cellSize)
{
    // With cellSize 0.5 the point (1.2, 3.0, -0.1) falls in cell (2, 1, -1); floor, unlike
    // truncation, keeps -0.1 out of cell 0.
    return CellKey(FloorToCell(point.x / cellSize), FloorToCell(point.y / (4.0f * cellSize)),
                   FloorToCell(point.z / cellSize), DirectionCode(direction));
}

ParticleCollisionCache::ParticleCollisionCache() : m_Map(32, kMemParticles)
{
    // A cell beyond any real position; the deleted key never takes effect, as
    // nothing is erased, so cell (0, 0, 0) is cached like any other.
    m_Map.SetEmptyKey(CellKey(INT32_MAX, INT32_MAX, INT32_MAX, 0));
    m_Map.SetDeletedKey(CellKey(0, 0, 0, 0));
}

bool ParticleCollisionCache::Lookup(const Vector3f& point, const Vector3f& direction,
                                    float cellSize, Payload& payload, int32_t& value1,
                                    int32_t& value2) const
{
    auto it = m_Map.Find(Key(point, direction, cellSize));
    if (it == m_Map.end())
        return false;
    payload = it->second.payload;
    value1 = it->second.value1;
    value2 = it->second.value2;
    return true;
}

bool ParticleCollisionCache::Store(const Vector3f& point, const Vector3f& direction,
                                   const Payload& payload, int32_t value1, int32_t value2,
                                   float cellSize)
{
    const Entry entry{payload, value1, value2};
    auto result = m_Map.Insert({Key(point, direction, cellSize), entry});
    if (!result.second)
        result.first->second = entry;
    return true;
}
