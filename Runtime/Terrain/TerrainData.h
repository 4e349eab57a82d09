#pragma once
// TerrainData (class 156): the asset a terrain is made of: its heightmap, its
// texture layers (splat database), detail layers (detail database) and tree
// kinds with every placed tree (tree database), and the set of game objects
// that use it, which it tells about changes. Several terrains may share one.

#include <cstdint>
#include <utility>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

class GameObject;

// What changed, sent to the users of a terrain data (bits of an int).
struct TerrainChangedFlags
{
    enum : int
    {
        Heightmap = 1,
        TreeInstances = 2,
        DelayedHeightmapUpdate = 4,  // the patch errors changed
        Everything = 8,
        RemoveDirtyDetailsImmediately = 16,
        AboutToBeDestroyed = 256,
    };
};

class TerrainData : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(TerrainData, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    // Loading thread, right after reading: the splat and detail databases'
    // threaded steps.
    void OnAfterLoadThreaded() override;
    // The databases' load steps (the tree database tells the users of
    // everything), then the users are told of everything again and the
    // physics height field is made.
    void OnAfterLoad(AwakeMode mode) override;
    // Drops trees and detail layers that name no prototype.
    void CheckConsistency() override;
    // Tells the users first, then the databases release what they made.
    void CleanupBeforeDestroy() override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // The users: instance IDs of game objects, ascending, without repeats; a
    // null game object counts as ID 0. AddUser answers the ID's position and
    // whether it was inserted.
    std::pair<size_t, bool> AddUser(GameObject* gameObject);
    bool RemoveUser(GameObject* gameObject);
    bool HasUser(GameObject* gameObject) const;
    const dynamic_array<int32_t>& GetUsers() const { return m_Users; }
    // Tells every user, in ascending ID order, what changed: "OnTerrainChanged"
    // with the flags to each game object that still exists. IDs that resolve
    // to nothing are skipped and stay.
    void UpdateUsers(int flags);

protected:
    ~TerrainData() override;

private:
    size_t LowerBound(int32_t instanceID) const;

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    dynamic_array<int32_t> m_Users;
};
