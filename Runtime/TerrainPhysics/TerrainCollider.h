#pragma once
// TerrainCollider: a terrain data's solid ground. One height-field shape over
// the heightmap's physics height field, placed at the terrain's position with
// neither its rotation nor its scale, and, when enabled, the box, sphere and
// capsule colliders of each tree kind's prefab copied onto static actors, the
// trees grouped into d × d cells of one actor each (d = ⌈√(trees / 64)⌉).

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;

class TerrainCollider : public Collider, private HeightmapUser
{
    TAVIX_DECLARE_OBJECT_CLASS(TerrainCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    bool SupportsIsTrigger() const override { return false; }
    // Warns: a terrain collider is never a trigger.
    void SetIsTrigger(bool trigger) override;
    bool GetIsTrigger() const override { return false; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override { UpdatePose(); }

    // Builds the shape again over another terrain data (none: instance ID 0).
    void SetTerrainData(PPtr<TerrainData> terrainData);
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetEnableTreeColliders(bool enable) { m_EnableTreeColliders = enable; }
    bool GetEnableTreeColliders() const { return m_EnableTreeColliders; }
    // Identity rotation at the terrain's position, for the height field's
    // actor and every tree actor.
    void UpdatePose();
    void OnTerrainChanged(int flags);
    // The tree cells' actors (null for empty cells).
    const dynamic_array<physics3d::RigidStatic*>& GetTreeActors() const { return m_TreeActors; }

protected:
    ~TerrainCollider() override;

private:
    void RecreateHeightFieldShape() override { Create(nullptr); }
    void CreateTrees(TerrainData& terrainData);
    void ReleaseTreeActors();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;
    HeightmapUserNode m_UserNode{this};
    dynamic_array<physics3d::RigidStatic*> m_TreeActors{kMemTerrainPhysics};
};
