// LOD groups: the level masks written into the renderers' scene nodes, a
// renderer claimed by two groups, disabled groups, the level limit, the old
// stored levels, moving and scaling, and what a camera draws.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
struct LODGroupTest : CameraScene
{
    ~LODGroupTest() override { Renderer::UpdateDirtyRenderers(); }

    Renderer& NewRenderer(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        const char* components[] = {"Transform", "SpriteRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        Renderer::UpdateDirtyRenderers();
        return *static_cast<Renderer*>(
            gameObject.QueryComponentExactClass(ClassID(SpriteRenderer)));
    }

    // A group whose level i lists levels[i]; registered when its object is active.
    LODGroup& NewGroup(const char* name, const std::vector<std::vector<Renderer*>>& levels,
                       bool enabled = true, bool active = true)
    {
        const char* components[] = {"Transform", "LODGroup"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        auto& group =
            *static_cast<LODGroup*>(gameObject.QueryComponentExactClass(ClassID(LODGroup)));
        group.m_LODs.clear();
        const float heights[] = {0.6f,  0.3f,  0.1f,  0.05f,  0.04f,
                                 0.03f, 0.02f, 0.01f, 0.005f, 0.001f};
        for (size_t i = 0; i < levels.size(); ++i)
        {
            LOD& lod = group.m_LODs.emplace_back();
            lod.screenRelativeHeight = heights[i];
            for (Renderer* renderer : levels[i])
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        group.m_Enabled = enabled;
        group.OnAfterLoad(kDidLoadFromDisk);
        return group;
    }

    static const SceneNode& NodeOf(const Renderer& renderer)
    {
        return GetRendererScene().GetNode(renderer.GetSceneHandle());
    }
};

TEST_F(LODGroupTest, ResetAndResetFromContext)
{
    const char* components[] = {"Transform", "LODGroup"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("G", false, 0, components, 2);
    m_GameObjects.push_back(&gameObject);
    auto& group = *static_cast<LODGroup*>(gameObject.QueryComponentExactClass(ClassID(LODGroup)));
    group.Reset();
    EXPECT_EQ(group.m_Size, 1.0f);
    EXPECT_EQ(group.GetLODCount(), 0);
    EXPECT_EQ(group.GetLODGroupIndex(), -1);
    group.ResetFromContext();
    ASSERT_EQ(group.GetLODCount(), 3);
    EXPECT_EQ(group.GetLOD(1).screenRelativeHeight, 0.3f);
    EXPECT_EQ(group.GetLOD(2).screenRelativeHeight, 0.1f);
}

TEST_F(LODGroupTest, RendererInTwoLevelsGetsBothBits)
{
    Renderer& a = NewRenderer("A");
    Renderer& b = NewRenderer("B");
    LODGroup& group = NewGroup("G", {{&a}, {&b}, {&a}});
    ASSERT_GT(group.GetLODGroupIndex(), 0);
    EXPECT_EQ(GetLODDataSet(NodeOf(a)), 0);
    EXPECT_EQ(GetLODGroup(NodeOf(a)), group.GetLODGroupIndex());
    EXPECT_EQ(GetLODLevelMask(NodeOf(a)), 0b101u);
    EXPECT_EQ(GetLODLevelMask(NodeOf(b)), 0b010u);
    EXPECT_EQ(group.GetCachedRendererCount(), 2);
    int index = -1;
    uint32_t mask = 0;
    group.GetLODMaskForRenderer(a, index, mask);
    EXPECT_EQ(mask, 0b101u);
    // A renderer entering the scene afterwards gets the same fields.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Renderer::UpdateDirtyRenderers();
    EXPECT_EQ(GetLODLevelMask(NodeOf(a)), 0b101u);
    // Deactivating the group clears the nodes and removes the record.
    const int records = GetLODGroupManager().GetRecordCount();
    group.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(GetLODGroupManager().GetRecordCount(), records - 1);
    EXPECT_EQ(NodeOf(a).cullingMask, 0u);
    EXPECT_EQ(group.GetLODGroupIndex(), -1);
}

TEST_F(LODGroupTest, SecondGroupWarnsAndLeavesTheRendererToTheFirst)
{
    Renderer& shared = NewRenderer("Shared");
    LODGroup& first = NewGroup("First", {{&shared}});
    // Once per registration: the load registers twice.
    for (int i = 0; i < 2; ++i)
        TestLog::ExpectWarning(
            "Renderer 'Shared' is registered with more than one LODGroup ('Second' and 'First').");
    LODGroup& second = NewGroup("Second", {{}, {&shared}});
    EXPECT_EQ(GetLODGroup(NodeOf(shared)), first.GetLODGroupIndex());
    EXPECT_EQ(GetLODLevelMask(NodeOf(shared)), 0b1u);
    EXPECT_EQ(second.GetCachedRendererCount(), 0);
}

TEST_F(LODGroupTest, RecordsMovedByRemovalKeepTheirNodesCurrent)
{
    Renderer& a = NewRenderer("A");
    Renderer& b = NewRenderer("B");
    LODGroup& first = NewGroup("First", {{&a}});
    LODGroup& second = NewGroup("Second", {{}, {&b}});
    const int firstIndex = first.GetLODGroupIndex();
    first.GetGameObject().Deactivate(kNormalDeactivate);
    // The second group's record was the last: it moved into the freed slot.
    EXPECT_EQ(second.GetLODGroupIndex(), firstIndex);
    EXPECT_EQ(GetLODGroup(NodeOf(b)), second.GetLODGroupIndex());
    EXPECT_EQ(GetLODLevelMask(NodeOf(b)), 0b10u);
    EXPECT_EQ(GetLODGroupManager().GetRecord(second.GetLODGroupIndex()).group,
              static_cast<LODGroupRecordOwner*>(&second));
}

TEST_F(LODGroupTest, CheckConsistencyKeepsEightLevels)
{
    Renderer& a = NewRenderer("A");
    LODGroup& group = NewGroup("G", std::vector<std::vector<Renderer*>>(10, {&a}), true, false);
    group.CheckConsistency();
    ASSERT_EQ(group.GetLODCount(), 8);
    EXPECT_EQ(group.GetLOD(7).screenRelativeHeight, 0.01f);
}

TEST_F(LODGroupTest, MovingKeepsTheDistancesScalingRecomputesThem)
{
    Renderer& a = NewRenderer("A");
    LODGroup& group = NewGroup("G", {{&a}, {&a}});
    const int index = group.GetLODGroupIndex();
    const float distance = GetLODGroupManager().GetRecord(index).distances[1];
    // The size changes behind the record's back: a move keeps the old one.
    group.m_Size = 2.0f;
    group.GetGameObject().GetTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    group.OnTransformChanged(0x1);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldReferencePoint.x, 3.0f);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 1.0f);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).distances[1], distance);
    group.OnTransformChanged(0x8);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 2.0f);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetRecord(index).distances[1], 2.0f * distance);
    // The world size follows the largest scale component.
    group.GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.0f, -3.0f, 1.0f));
    group.OnTransformChanged(0x8);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 6.0f);
}

TEST_F(LODGroupTest, CameraDrawsTheSelectedLevelAndNothingOfADisabledGroup)
{
    Renderer& nearLevel = NewRenderer("Near", Vector3f(0, 0, 0));
    Renderer& farLevel = NewRenderer("Far", Vector3f(0, 0, 0));
    Renderer& hidden = NewRenderer("Hidden", Vector3f(0, 0, 0));
    Renderer& plain = NewRenderer("Plain", Vector3f(0, 0, 0));
    NewGroup("G", {{&nearLevel}, {&farLevel}});
    NewGroup("Off", {{&hidden}}, false);
    EXPECT_EQ(GetLODGroup(NodeOf(hidden)), 0);
    EXPECT_EQ(GetLODLevelMask(NodeOf(hidden)), 1u);
    // Perspective, 60°: level 0 below 1.443, level 1 below 2.887.
    const struct
    {
        float distance;
        std::vector<Renderer*> drawn;
    } cases[] = {{1.0f, {&nearLevel, &plain}}, {2.0f, {&farLevel, &plain}}, {5.0f, {&plain}}};
    for (const auto& c : cases)
    {
        Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, -c.distance));
        CullResults results;
        camera.Cull(results);
        std::vector<Renderer*> drawn;
        for (const VisibleNode& node : results.visibleNodes)
            drawn.push_back(static_cast<Renderer*>(node.renderer));
        EXPECT_EQ(drawn, c.drawn) << c.distance;
        for (const VisibleNode& node : results.visibleNodes)
            EXPECT_EQ(node.lodFade, 0.0f);
    }
}
}  // namespace
