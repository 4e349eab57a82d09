#pragma once
// The terrain module as the engine reaches it (slot GetITerrainManager, null
// while no terrain module runs).

class Object;
struct AABB;
struct Vector3f;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The ground height of a terrain at a world point: false when terrainData is
    // null or no terrain data object, or when the point's offset from the
    // terrain's world position, divided by the terrain's size, leaves 0..1 in x
    // or z; else height = position.y + the heightmap's interpolated height there.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& position,
                                       const Vector3f& point, float& height) = 0;
    // The terrain component's world box: its data's local bounds moved by the
    // terrain's world position; false without terrain data.
    virtual bool GetTerrainWorldBounds(const Object* terrain, AABB& bounds)
    {
        (void)terrain;
        (void)bounds;
        return false;
    }
};
