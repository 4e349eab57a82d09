// LOD groups: the level masks written into the renderers' scene nodes, a
// renderer claimed by two groups, disabled groups, the level limit, the old
// stored levels, moving and scaling, and what a camera draws.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Adds builders for renderers and LOD groups to the camera scene fixture. Both builders push the
// objects they make into m_GameObjects, which is a member of CameraScene.
struct LODGroupTest : CameraScene
{
    // This body runs before the base destructor, so pending renderer updates are flushed while the
    // members of CameraScene still exist.
    ~LODGroupTest() override { Renderer::UpdateDirtyRenderers(); }

    // The flush comes after the object is placed, so a test can pass the returned renderer
    // straight to NodeOf, which goes through its scene handle.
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
        // An active object may register its group as soon as it is created, while the levels are
        // still unset. The levels and the enabled flag are then written straight into the fields,
        // and the OnAfterLoad call makes the group take them up as if just read from disk.
        const char* components[] = {"Transform", "LODGroup"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        auto& group =
            *static_cast<LODGroup*>(gameObject.QueryComponentExactClass(ClassID(LODGroup)));
        // Start from an empty list so that level i of the group is exactly levels[i].
        group.m_LODs.clear();
        // The heights fall from level to level and are indexed without a check, so a caller can
        // pass at most ten levels.
        const float heights[] = {0.6f,  0.3f,  0.1f,  0.05f,  0.04f,
                                 0.03f, 0.02f, 0.01f, 0.005f, 0.001f};
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // This reference is good only until the next emplace_back, which may move the levels,
            // so it stays inside one pass of the loop.
            LOD& lod = group.m_LODs.emplace_back();
            lod.screenRelativeHeight = heights[i];
            for (Renderer* renderer : levels[i])
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        // The flag has to be set before OnAfterLoad, which decides from it whether the group
        // claims its renderers.
        group.m_Enabled = enabled;
        group.OnAfterLoad(kDidLoadFromDisk);
        return group;
    }

    // Looks the node up through the renderer's current handle. The tests call it again for each
    // check instead of keeping the reference across scene changes.
    static const SceneNode& NodeOf(const Renderer& renderer)
    {
        return GetRendererScene().GetNode(renderer.GetSceneHandle());
    }
};

// The object is inactive, so the group has no record and its index stays -1. Reset leaves no
// levels at all; the three default levels come from ResetFromContext.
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
    // A node whose renderer has no registered group holds index 0, as the disabled group in the
    // camera test shows, so a real record must lie above it.
    ASSERT_GT(group.GetLODGroupIndex(), 0);
    EXPECT_EQ(GetLODDataSet(NodeOf(a)), 0);
    EXPECT_EQ(GetLODGroup(NodeOf(a)), group.GetLODGroupIndex());
    // Level i sets bit i: A is listed in levels 0 and 2, giving 1 + 4 = 0b101, and B in level 1,
    // giving 0b010.
    EXPECT_EQ(GetLODLevelMask(NodeOf(a)), 0b101u);
    EXPECT_EQ(GetLODLevelMask(NodeOf(b)), 0b010u);
    // A is listed twice but cached once, so three entries make two renderers.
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
    // Compared with the count taken just before, so the check does not depend on how many records
    // the manager holds otherwise.
    EXPECT_EQ(GetLODGroupManager().GetRecordCount(), records - 1);
    EXPECT_EQ(NodeOf(a).cullingMask, 0u);
    EXPECT_EQ(group.GetLODGroupIndex(), -1);
}

// The first group to register keeps the renderer. The second lists it in level 1 and not level 0,
// so a takeover would show as mask 0b10 instead of 0b1.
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

// Removing a record fills its slot with the last one, which changes the index of a group that was
// not touched. The index in that group's nodes has to change with it, or they would point at a
// record that is gone.
TEST_F(LODGroupTest, RecordsMovedByRemovalKeepTheirNodesCurrent)
{
    Renderer& a = NewRenderer("A");
    Renderer& b = NewRenderer("B");
    LODGroup& first = NewGroup("First", {{&a}});
    LODGroup& second = NewGroup("Second", {{}, {&b}});
    // Read before the deactivation, which sets the group's own index to -1.
    const int firstIndex = first.GetLODGroupIndex();
    first.GetGameObject().Deactivate(kNormalDeactivate);
    // The second group's record was the last: it moved into the freed slot.
    EXPECT_EQ(second.GetLODGroupIndex(), firstIndex);
    EXPECT_EQ(GetLODGroup(NodeOf(b)), second.GetLODGroupIndex());
    EXPECT_EQ(GetLODLevelMask(NodeOf(b)), 0b10u);
    // The record stores its owner as the LODGroupRecordOwner base, so the group's address is
    // converted to that base before comparing.
    EXPECT_EQ(GetLODGroupManager().GetRecord(second.GetLODGroupIndex()).group,
              static_cast<LODGroupRecordOwner*>(&second));
}

TEST_F(LODGroupTest, CheckConsistencyKeepsEightLevels)
{
    Renderer& a = NewRenderer("A");
    // Ten levels that all list the same renderer. The object is inactive, so the group is not
    // registered while it is over the limit.
    LODGroup& group = NewGroup("G", std::vector<std::vector<Renderer*>>(10, {&a}), true, false);
    group.CheckConsistency();
    ASSERT_EQ(group.GetLODCount(), 8);
    // The first eight levels survive and the last two go: index 7 still has the eighth height,
    // 0.01.
    EXPECT_EQ(group.GetLOD(7).screenRelativeHeight, 0.01f);
}

TEST_F(LODGroupTest, MovingKeepsTheDistancesScalingRecomputesThem)
{
    Renderer& a = NewRenderer("A");
    LODGroup& group = NewGroup("G", {{&a}, {&a}});
    const int index = group.GetLODGroupIndex();
    // Copied by value, so it remains the old distance after the record is changed below.
    const float distance = GetLODGroupManager().GetRecord(index).distances[1];
    // The size changes behind the record's back: a move keeps the old one.
    group.m_Size = 2.0f;
    group.GetGameObject().GetTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    // With 0x1 the record takes the new position only; with 0x8, further down, the world size and
    // the distances are computed again from m_Size.
    group.OnTransformChanged(0x1);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldReferencePoint.x, 3.0f);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 1.0f);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).distances[1], distance);
    group.OnTransformChanged(0x8);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 2.0f);
    // Distances grow in proportion to the world size, so going from 1 to 2 doubles them.
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetRecord(index).distances[1], 2.0f * distance);
    // The world size follows the largest scale component.
    group.GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.0f, -3.0f, 1.0f));
    group.OnTransformChanged(0x8);
    // The sign of the scale is ignored: size 2 times the largest magnitude, 3, gives 6.
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).worldSize, 6.0f);
}

TEST_F(LODGroupTest, CameraDrawsTheSelectedLevelAndNothingOfADisabledGroup)
{
    // All four share one position, so only their groups can make the camera treat them
    // differently.
    Renderer& nearLevel = NewRenderer("Near", Vector3f(0, 0, 0));
    Renderer& farLevel = NewRenderer("Far", Vector3f(0, 0, 0));
    Renderer& hidden = NewRenderer("Hidden", Vector3f(0, 0, 0));
    Renderer& plain = NewRenderer("Plain", Vector3f(0, 0, 0));
    NewGroup("G", {{&nearLevel}, {&farLevel}});
    NewGroup("Off", {{&hidden}}, false);
    // The disabled group leaves index 0 but still writes the level bit. That sets Hidden apart
    // from Plain, which has no group: Hidden is in none of the expected lists below, Plain is in
    // all of them.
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
        // The vectors are compared in order as well as content, so the level's renderer must come
        // before Plain.
        EXPECT_EQ(drawn, c.drawn) << c.distance;
        for (const VisibleNode& node : results.visibleNodes)
            EXPECT_EQ(node.lodFade, 0.0f);
    }
}
// The stored form: the component part, the reference point, size, fade mode
// and animation flag, the levels with their renderers, and the enabled flag.
void BuildLODGroupForm(ByteBuilder& b, int version)
{
    // The version decides only whether a fade mode follows each level's height. The values must
    // match NewStoredGroup field for field.
    b.Reference(0, 0);  // game object
    b.F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f);
    b.I32(1).U8(1).Align();
    b.U32(2);
    b.F32(0.5f);
    if (version == 1)
        b.I32(1);  // the first level's fade mode
    // Transition width, then a list of one renderer holding a null reference; the second level has
    // width 0 and an empty list.
    b.F32(0.25f).U32(1).Reference(0, 0);
    b.F32(0.1f);
    if (version == 1)
        b.I32(0);
    b.F32(0.0f).U32(0);
    b.U8(0).Align();
}

// The caller owns the group and destroys it.
LODGroup* NewStoredGroup()
{
    auto* group = NewObjectOfClass<LODGroup>();
    group->m_LocalReferencePoint = Vector3f(1.0f, 2.0f, 3.0f);
    group->m_Size = 4.0f;
    group->m_FadeMode = 1;
    group->m_AnimateCrossFading = true;
    group->m_Enabled = false;
    LOD& first = group->m_LODs.emplace_back();
    first.screenRelativeHeight = 0.5f;
    first.fadeTransitionWidth = 0.25f;
    first.renderers.push_back(LODRenderer{PPtr<Renderer>()});
    // Adding the second level may move the first, so the reference to the first is not used from
    // here on.
    LOD& second = group->m_LODs.emplace_back();
    second.screenRelativeHeight = 0.1f;
    return group;
}

// The version-1 tree: the generated one with the levels' element type renamed
// and a "fadeMode" after each level's height.
TypeTree VersionOneTree(const TypeTree& tree)
{
    TypeTree old;
    old.GetNode(0) = tree.GetNode(0);
    old.GetNode(0).version = 1;
    old.SetTypeName(0, tree.GetTypeName(0));
    old.SetFieldName(0, tree.GetFieldName(0));
    // The path of copied nodes from the root down to the current one, indexed by level.
    std::vector<int> parents = {0};
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        // Cuts the path back to the node's ancestors, so its last entry is the copy of the parent.
        // A level 1 node leaves just the root.
        parents.resize(size_t(node.level));
        int copy = old.AddChildNode(parents.back());
        old.GetNode(copy) = node;
        const std::string type = tree.GetTypeName(i);
        old.SetTypeName(copy, type == "LOD" ? "LODStruct50" : type.c_str());
        old.SetFieldName(copy, tree.GetFieldName(i));
        parents.push_back(copy);
        if (std::string(tree.GetFieldName(i)) == "screenRelativeHeight")
        {
            // The height's own copy is now last on the path, so the entry before it is the level
            // element. The new node thus becomes the height's next sibling, where version 1 stores
            // the fade mode.
            int fade = old.AddChildNode(parents[parents.size() - 2]);
            // The height's node serves as the template: float and int both take four bytes, so
            // only the names need to change.
            old.GetNode(fade) = node;
            old.SetTypeName(fade, "int");
            old.SetFieldName(fade, "fadeMode");
        }
    }
    return old;
}

TEST_F(LODGroupTest, StoredFormAndTheVersionOneLevels)
{
    LODGroup* group = NewStoredGroup();
    CheckObjectStoredForm(*group, [](ByteBuilder& b) { BuildLODGroupForm(b, 2); });
    TypeTree tree;
    GenerateObjectTypeTree(*group, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_LocalReferencePoint", &flags), "Vector3f");
    EXPECT_EQ(flags, kFieldVectorOrColor);
    EXPECT_EQ(NodeAt(tree, "m_Enabled", &flags), "bool");
    EXPECT_EQ(flags, kFieldHidden | kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_LODs.Array.data.renderers.Array.data.renderer"), "PPtr<Renderer>");

    // Version 1: stored fade mode 1 of the first level is the percentage mode.
    ByteBuilder old(false);
    BuildLODGroupForm(old, 1);
    const struct
    {
        int32_t stored;
        int32_t loaded;
    } cases[] = {{1, 2}, {2, 1}, {0, 1}};
    for (const auto& c : cases)
    {
        // Every case patches its own copy. The 44 bytes are 12 for the game object reference, 16
        // for four floats, 4 for the group's fade mode, 4 for the padded flag, 4 for the level
        // count and 4 for the first height.
        Bytes bytes = old.Get();
        // The first level's fade mode sits after the 44 bytes before it.
        std::memcpy(bytes.data() + 44, &c.stored, 4);
        LODGroup* copy = NewObjectOfClass<LODGroup>();
        // Consuming every byte shows that the extra integers were read as part of the levels and
        // did not shift the fields after them.
        EXPECT_EQ(ReadObjectByTypeTree(VersionOneTree(tree), bytes, *copy), bytes.size());
        // A stored 1 turns the group's fade mode into 2; 2 and 0 both end at 1, which is also the
        // group's own mode in these bytes.
        EXPECT_EQ(copy->m_FadeMode, c.loaded) << c.stored;
        ASSERT_EQ(copy->GetLODCount(), 2);
        EXPECT_EQ(copy->GetLOD(0).fadeTransitionWidth, 0.25f);
        ASSERT_EQ(copy->GetLOD(0).renderers.size(), 1u);
        DestroySingleObject(copy);
    }
    DestroySingleObject(group);
}

}  // namespace
