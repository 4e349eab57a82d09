#pragma once
// The particle collision module's cache of collision results per world cell and
// direction. Cells are four times taller than wide; the key is a 64-bit hash of
// the cell with the direction's dominant axis and sign folded in. Entries are
// never erased.

#include <cstdint>

#include "Foundation/Utilities/DenseHashMap.h"

struct Vector3f;

class ParticleCollisionCache
{
public:
    // What the module stores per key: a plane (normal and distance).
    struct Payload
    {
        float values[4];
    };

    ParticleCollisionCache();

    // When the key of (point, direction) is present, copies out what was stored.
    bool Lookup(const Vector3f& point, const Vector3f& direction, float cellSize, Payload& payload,
                int32_t& value1, int32_t& value2) const;
    // Inserts, or overwrites what the key held; always true.
    bool Store(const Vector3f& point, const Vector3f& direction, const Payload& payload,
               int32_t value1, int32_t value2, float cellSize);

    // The cell (floor(x / s), floor(y / 4s), floor(z / s)) hashed with
    // MurmurHash64A, XOR the direction code 0..5 (+x, -x, +y, -y, +z, -z by the
    // largest component; a zero direction counts as -x).
    static uint64_t Key(const Vector3f& point, const Vector3f& direction, float cellSize);
    static uint64_t CellKey(int32_t x, int32_t y, int32_t z, uint32_t directionCode);

    uint64_t GetSize() const { return m_Map.size(); }

private:
    struct Entry
    {
        Payload payload;
        int32_t value1;
        int32_t value2;
    };
    DenseHashMap<uint64_t, Entry, DenseHashUpper32> m_Map;
};
