#pragma once
// A spatial hash of the crowd's swept agent and obstacle boxes, rebuilt every
// update. A query returns item ids in a spiral from the centre of its box, so
// that a capped result keeps the nearest cells.

class dtProximityGrid
{
public:
    dtProximityGrid() = default;
    ~dtProximityGrid();
    dtProximityGrid(const dtProximityGrid&) = delete;
    dtProximityGrid& operator=(const dtProximityGrid&) = delete;

    // Pool size capped at 65535; false on allocation failure.
    bool init(int poolSize);
    void clear(float cellSizeX, float cellSizeZ);
    void addItem(unsigned short id, float minx, float minz, float maxx, float maxz);
    int queryItems(float minx, float minz, float maxx, float maxz, unsigned short* ids,
                   int maxIds) const;

    int getItemCount() const { return m_poolHead; }

private:
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x;
        short y;
    };

    void cellRange(float minx, float minz, float maxx, float maxz, int& x0, int& y0, int& x1,
                   int& y1) const;
    int bucketOf(int x, int y) const;

    float m_invCellSizeX = 1.0f;
    float m_invCellSizeZ = 1.0f;
    Item* m_pool = nullptr;
    int m_poolHead = 0;
    int m_poolSize = 0;
    unsigned short* m_buckets = nullptr;
    int m_bucketsSize = 0;
    int m_bounds[4] = {65535, 65535, -65535, -65535};
};
