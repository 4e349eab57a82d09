/*
 * Finds the items whose boxes share grid cells with a query box, without storing the grid itself.
 * addItem writes one pool entry per covered cell and links it into a hash bucket; queryItems walks
 * the buckets of its own cells and compares cell coordinates, since different cells can share a
 * bucket. The entries live in one fixed pool that clear empties by resetting a counter. Adds and
 * queries must use the same cell size, so clear comes first, then the items, then the queries.
 */
#include "Runtime/NavMeshCrowd/ProximityGrid.h"

#include <cmath>
#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Cell coordinates are kept in 16 bits: anything beyond is clamped there.
inline int CellCoordinate(float v, float invCellSize)
{
    const float c = std::floor(v * invCellSize);
    // The negated comparison also catches NaN; converting NaN or an out-of-range float to int
    // would be undefined.
    if (!(c > -32768.0f))
        return -32768;
    if (c > 32767.0f)
        return 32767;
    return (int)c;
}
}  // namespace

dtProximityGrid::~dtProximityGrid()
{
    dtFree(m_buckets);
    dtFree(m_pool);
}

bool dtProximityGrid::init(int poolSize)
{
    dtFree(m_buckets);
    dtFree(m_pool);
    m_buckets = nullptr;
    m_pool = nullptr;
    m_poolSize = m_bucketsSize = m_poolHead = 0;
    // Pool indices have 16 bits and 0xffff ends a chain: with 65535 items the largest index is
    // 65534, which cannot be taken for the end.
    poolSize = dtClamp(poolSize, 1, 65535);
    int buckets = 1;
    // A power of two lets bucketOf use a mask: a pool of 100 gets 128 buckets.
    while (buckets < poolSize)
        buckets <<= 1;
    m_pool = (Item*)dtAlloc(sizeof(Item) * poolSize);
    m_buckets = (unsigned short*)dtAlloc(sizeof(unsigned short) * buckets);
    if (!m_pool || !m_buckets)
    {
        dtFree(m_buckets);
        dtFree(m_pool);
        m_buckets = nullptr;
        m_pool = nullptr;
        return false;
    }
    m_poolSize = poolSize;
    m_bucketsSize = buckets;
    clear(1.0f, 1.0f);
    return true;
}

void dtProximityGrid::clear(float cellSizeX, float cellSizeZ)
{
    // Bytes of 0xff make every 16-bit head 0xffff, the empty chain.
    if (m_buckets)
        std::memset(m_buckets, 0xff, sizeof(unsigned short) * m_bucketsSize);
    m_poolHead = 0;
    // Inverted bounds hold no cell, and the first addItem replaces all four, as cell coordinates
    // stay within -32768 to 32767.
    m_bounds[0] = m_bounds[1] = 65535;
    m_bounds[2] = m_bounds[3] = -65535;
    m_invCellSizeX = 1.0f / cellSizeX;
    m_invCellSizeZ = 1.0f / cellSizeZ;
}

void dtProximityGrid::cellRange(float minx, float minz, float maxx, float maxz, int& x0, int& y0,
                                int& x1, int& y1) const
{
    x0 = CellCoordinate(minx, m_invCellSizeX);
    y0 = CellCoordinate(minz, m_invCellSizeZ);
    x1 = CellCoordinate(maxx, m_invCellSizeX);
    y1 = CellCoordinate(maxz, m_invCellSizeZ);
}

int dtProximityGrid::bucketOf(int x, int y) const
{
    // Unsigned products wrap, so negative and large coordinates hash without signed overflow.
    const unsigned int h = ((unsigned int)x * 73856093u) ^ ((unsigned int)y * 19349663u);
    return (int)(h & (unsigned int)(m_bucketsSize - 1));
}

void dtProximityGrid::addItem(unsigned short id, float minx, float minz, float maxx, float maxz)
{
    int x0, y0, x1, y1;
    cellRange(minx, minz, maxx, maxz, x0, y0, x1, y1);
    m_bounds[0] = dtMin(m_bounds[0], x0);
    m_bounds[1] = dtMin(m_bounds[1], y0);
    m_bounds[2] = dtMax(m_bounds[2], x1);
    m_bounds[3] = dtMax(m_bounds[3], y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // With the pool full, the item's remaining cells are dropped and queries that touch
            // only those do not find it.
            if (m_poolHead >= m_poolSize)
                return;
            const int h = bucketOf(x, y);
            const unsigned short index = (unsigned short)m_poolHead++;
            Item& item = m_pool[index];
            item.id = id;
            item.x = (short)x;
            item.y = (short)y;
            item.next = m_buckets[h];
            m_buckets[h] = index;
        }
}

int dtProximityGrid::queryItems(float minx, float minz, float maxx, float maxz, unsigned short* ids,
                                int maxIds) const
{
    if (maxIds <= 0 || m_poolHead == 0)
        return 0;
    int x0, y0, x1, y1;
    cellRange(minx, minz, maxx, maxz, x0, y0, x1, y1);
    // Cutting the range down to the occupied cells keeps the spiral short when the query box is
    // far larger than the area in use.
    x0 = dtMax(x0, m_bounds[0]);
    y0 = dtMax(y0, m_bounds[1]);
    x1 = dtMin(x1, m_bounds[2]);
    y1 = dtMin(y1, m_bounds[3]);
    if (x0 > x1 || y0 > y1)
        return 0;

    int n = 0;
    // The items of one cell, skipping ids already given; false once ids is full.
    auto visit = [&](int x, int y, bool checkDuplicates)
    {
        for (unsigned short i = m_buckets[bucketOf(x, y)]; i != 0xffff; i = m_pool[i].next)
        {
            const Item& item = m_pool[i];
            if (item.x != x || item.y != y)
                continue;
            bool present = false;
            if (checkDuplicates)
                for (int k = 0; k < n && !present; ++k)
                    present = ids[k] == item.id;
            if (present)
                continue;
            ids[n++] = item.id;
            if (n >= maxIds)
                return false;
        }
        return true;
    };

    if (x0 == x1 && y0 == y1)
    {
        // One addItem call enters an id once per cell, so a single cell needs no search for
        // duplicates.
        visit(x0, y0, false);
        return n;
    }

    const int cx = (x0 + x1) / 2;
    const int cy = (y0 + y1) / 2;
    int side = dtMax(x1 - x0 + 1, y1 - y0 + 1);
    // An odd side lets the spiral reach equally far both ways: cells 4 to 7 give cx = 5 and side
    // 4, raised to 5, which spans 3 to 7.
    side |= 1;
    int x = 0, y = 0, dx = 0, dy = -1;
    for (int step = 0; step < side * side; ++step)
    {
        const int gx = cx + x;
        const int gy = cy + y;
        if (gx >= x0 && gx <= x1 && gy >= y0 && gy <= y1 && !visit(gx, gy, true))
            return n;
        // The direction turns at the corners: from (0, 0) the walk goes to (1, 0), (1, 1), (0, 1),
        // (-1, 1) and so on outwards.
        if (x == y || (x < 0 && x == -y) || (x > 0 && x == 1 - y))
        {
            const int t = dx;
            dx = -dy;
            dy = t;
        }
        x += dx;
        y += dy;
    }
    return n;
}
