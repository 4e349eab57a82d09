// Values of a controller bound to the animator's hierarchy: path ids, the
// root's own bindings, siblings with one name, constant trimming, human
// bones, destroyed targets and the transform write-back.

#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

using namespace movira;

namespace
{
// The attribute id of the game object's active flag: the hash of the property name, where 10 is
// its length without the terminator.
uint32_t IsActiveID()
{
    return CRC32Done(CRC32Feed(CRC32Begin(), "m_IsActive", 10));
}

class AnimatorValueBindingTest : public AnimatorTest
{
protected:
    // Returns the live values by reference, so a test can overwrite them and pass them to the
    // write functions. The animator must already be bound, as the binding is dereferenced without
    // a check.
    ValueArray& Values(Animator& animator)
    {
        return *animator.GetControllerValueBinding()->m_ValueSet->m_Values;
    }
};

// The unfinished state is carried from name to name, and CRC32Done is applied only to read an id.
// The first name adds no slash because the state still hashes to 0, the root's id; the second
// continues as "/Button".
TEST(AnimatorPathIDs, PathsBelowTheRootJoinNamesWithSlashes)
{
    uint32_t state = CRC32Begin();
    EXPECT_EQ(CRC32Done(state), 0u);
    state = ContinuePathHash(state, "Panel");
    EXPECT_EQ(CRC32Done(state), PathID("Panel"));
    state = ContinuePathHash(state, "Button");
    EXPECT_EQ(CRC32Done(state), PathID("Panel/Button"));
}

TEST_F(AnimatorValueBindingTest, TheRootsOwnBindingsAreWrittenOnlyByTheRootWrite)
{
    GameObject& screen = NewGameObject("screen");
    Transform& panel = NewChild("Panel", *screen.GetTransform());
    // Path 0 targets the animator's own transform, the other curve its child. Both are positions,
    // so they share one value array: slot 0 for the root and slot 1 for the panel.
    Animator& animator =
        AddAnimator(screen, Controller({TransformClipCurve(0, kBindPosition),
                                        TransformClipCurve(PathID("Panel"), kBindPosition)}));
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    ASSERT_EQ(binding.m_TransformBindingCount, 2u);
    // The root indices pick out the record that belongs to the animator's own transform, and -1
    // means that no curve animates that part of it.
    EXPECT_EQ(binding.m_RootPositionIndex, 0);
    EXPECT_EQ(binding.m_RootRotationIndex, -1);
    EXPECT_EQ(binding.m_TransformBindings[0].m_Target, screen.GetTransform());
    EXPECT_EQ(binding.m_TransformBindings[1].m_Target, &panel);

    ValueArray& values = Values(animator);
    values.m_PositionValues[0] = math::float4(5, 0, 0, 0);
    values.m_PositionValues[1] = math::float4(0, 7, 0, 0);
    // The ordinary write passes over the root's record: the 5 in slot 0 stays unused while the
    // panel takes its 7. The panel's change is only marked as pending, not yet sent.
    WriteTransformBindings(binding, values, screen.GetTransform());
    EXPECT_EQ(screen.GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(panel.GetLocalPosition(), Vector3f(0, 7, 0));
    EXPECT_EQ(panel.GetPendingChangeMask(), kPositionChanged);

    // The flag decides whether the root's position counts. With true the position is neither
    // reported nor written, so the root stays at 0 until the call with false applies the stored 5.
    EXPECT_TRUE(HasRootTransformBindings(binding, false));
    EXPECT_FALSE(HasRootTransformBindings(binding, true));
    WriteRootTransformBindings(binding, values, *screen.GetTransform(), true);
    EXPECT_EQ(screen.GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    WriteRootTransformBindings(binding, values, *screen.GetTransform(), false);
    EXPECT_EQ(screen.GetTransform()->GetLocalPosition(), Vector3f(5, 0, 0));
    // The flush that follows the root write reaches the child too.
    EXPECT_EQ(panel.GetPendingChangeMask(), 0);
}

TEST_F(AnimatorValueBindingTest, OfSiblingsWithOneNameTheFirstBindsTransformsAndProperties)
{
    GameObject& screen = NewGameObject("screen");
    Transform& first = NewChild("Panel", *screen.GetTransform());
    NewChild("Panel", *screen.GetTransform());
    // Set before the animator is added, because binding reads the current transform as the default
    // value. Moving it afterwards would leave the defaults checked below at the old position.
    first.SetLocalPosition(Vector3f(1, 2, 3));
    Animator& animator = AddAnimator(
        screen,
        Controller({TransformClipCurve(PathID("Panel"), kBindPosition),
                    PropertyClipCurve(PathID("Panel"), ClassID(GameObject), IsActiveID())}));
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    ASSERT_EQ(binding.m_TransformBindingCount, 1u);
    ASSERT_EQ(binding.m_FloatBindingCount, 1u);
    // Both siblings hash to the same path id, so the id alone can't tell them apart. The transform
    // record and the property record must agree on the first child, or one clip would animate two
    // objects.
    EXPECT_EQ(binding.m_TransformBindings[0].m_Target, &first);
    EXPECT_EQ(binding.m_FloatBindings[0].m_Target, &first.GetGameObject());
    // Defaults are the current values.
    EXPECT_EQ(Values(animator).m_PositionValues[0], math::float4(1, 2, 3, 0));
    // The active flag is carried as a float, so an active object reads as 1.
    EXPECT_EQ(Values(animator).m_FloatValues[0], 1.0f);
    // The animator's output starts from the same defaults, so it holds the scene's values before
    // any clip has been evaluated.
    EXPECT_EQ(animator.GetAvatarOutput()->m_DynamicValues->m_PositionValues[0],
              math::float4(1, 2, 3, 0));
}

// The icon's animated rotation is bound in all three cases, so one binding is the minimum. The
// panel's constant position goes only when it equals the current (1, 2, 3) and the optimization is
// allowed. A z of 3.00002 is enough of a difference to keep it, giving two bindings.
TEST_F(AnimatorValueBindingTest, ConstantsEqualToThePoseAreTrimmedAndOneThatDiffersIsKept)
{
    struct Case
    {
        float z;
        bool allowed;
        uint64_t kept;
        bool trimmed;
    };
    for (const Case& c :
         {Case{3.0f, true, 1, true}, Case{3.00002f, true, 2, false}, Case{3.0f, false, 2, false}})
    {
        GameObject& screen = NewGameObject("screen");
        NewChild("Panel", *screen.GetTransform()).SetLocalPosition(Vector3f(1, 2, 3));
        NewChild("Icon", *screen.GetTransform());
        AnimatorController* controller =
            Controller({TransformClipCurve(PathID("Icon"), kBindRotation),
                        TransformClipCurve(PathID("Panel"), kBindPosition, {1, 2, c.z})});
        // The animator is added bare, so that the optimization flag is set before OnAfterLoad
        // makes the bindings. Passing the controller to AddAnimator would bind before the flag
        // could be changed.
        Animator& animator = AddAnimator(screen);
        animator.SetAllowConstantClipSamplingOptimization(c.allowed);
        animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
        animator.OnAfterLoad(kDefaultAwakeFromLoad);
        const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
        EXPECT_EQ(binding.m_TransformBindingCount, c.kept) << c.z << c.allowed;
        EXPECT_EQ(binding.m_ConstantsTrimmed, c.trimmed) << c.z << c.allowed;
        // Trimming shrinks the value layout along with the records, so no unused slot is left
        // behind for the dropped constant.
        EXPECT_EQ(binding.m_ValueSet->m_ValueConstant->m_Count, c.kept);
    }
}

TEST_F(AnimatorValueBindingTest, AHumanAvatarLeavesItsBoneCurvesToThePose)
{
    // Avatar nodes: root, Hips, Hips/Spine; the human plays Hips and Spine.
    memory::ChainedAllocator data(4096);
    Skeleton* skeleton = Chain(data, 3);
    const uint32_t ids[] = {0, PathID("Hips"), PathID("Hips/Spine")};
    for (uint32_t i = 0; i < 3; ++i)
        skeleton->m_ID[i] = ids[i];
    // The human skeleton has its own numbering: its nodes 0 and 1 are the avatar's nodes 1 and 2.
    // The two are related by path id, not by index.
    Skeleton* humanSkeleton = Chain(data, 2);
    humanSkeleton->m_ID[0] = ids[1];
    humanSkeleton->m_ID[1] = ids[2];
    Human* human = data.Construct<Human>();
    human->m_Skeleton.Set(humanSkeleton);
    SkeletonPose* pose = ChainPose(data, *skeleton);
    memory::MoviraAllocator heap(kMemAnimation);
    AvatarConstant* avatar =
        CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, math::xform(), heap);

    GameObject& root = NewGameObject("model");
    Transform& hips = NewChild("Hips", *root.GetTransform());
    Transform& spine = NewChild("Spine", hips);
    Transform& prop = NewChild("Prop", *root.GetTransform());
    AnimatorController* controller =
        Controller({TransformClipCurve(PathID("Hips"), kBindPosition),
                    TransformClipCurve(PathID("Prop"), kBindPosition)});
    const ClipBindingSet& set = *controller->GetClipBindingSet();
    // Made directly rather than through an animator, so the test decides which avatar is used and
    // has to destroy the binding itself.
    ControllerValueBinding* binding = CreateControllerValueBinding(
        set, *root.GetTransform(), *avatar, *controller->GetControllerConstant(), true, heap);
    ASSERT_EQ(binding->m_TransformBindingCount, 2u);
    for (uint64_t i = 0; i < 2; ++i)
    {
        // The records run parallel to the clip binding set, whose order the test doesn't assume,
        // so it looks up each path. The hips' record still exists but has no target, because the
        // human pose drives that bone, while the prop binds as usual.
        const bool isHips = set.m_TransformBindings[i].path == PathID("Hips");
        EXPECT_EQ(binding->m_TransformBindings[i].m_Target, isHips ? nullptr : &prop);
    }

    // This second binding goes by skeleton node instead of by curve, and it does hold the hips and
    // spine that the controller binding left without a target.
    AvatarTransformBinding* transforms =
        CreateAvatarTransformBinding(*root.GetTransform(), *avatar, heap);
    ASSERT_EQ(transforms->m_NodeCount, 3);
    EXPECT_EQ(transforms->m_NodeTransforms[0], root.GetTransform());
    EXPECT_EQ(transforms->m_NodeTransforms[1], &hips);
    EXPECT_EQ(transforms->m_NodeTransforms[2], &spine);
    // The pose moves the bones, never the root node.
    pose->m_X[0].t = math::float4(9, 9, 9, 0);
    pose->m_X[2].t = math::float4(0, 4, 0, 0);
    // Clears what the setup left pending, so that a mask of 0 after the write proves that the
    // write didn't touch the root.
    root.GetTransform()->SendPendingChanges();
    WriteSkeletonPoseToTransforms(*transforms, *pose);
    EXPECT_EQ(root.GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(root.GetTransform()->GetPendingChangeMask(), 0);
    EXPECT_EQ(spine.GetLocalPosition(), Vector3f(0, 4, 0));
    // Every bone written counts as moved and turned, its unchanged rotation too.
    EXPECT_EQ(spine.GetLocalRotation(), Quaternionf::Identity());
    // Only the spine's translation was changed in the pose, yet both bits are set, because the
    // write doesn't compare the new values with the old ones.
    EXPECT_EQ(spine.GetPendingChangeMask(), kPositionChanged | kRotationChanged);

    // These three came from heap without an animator to own them, so they are released here
    // through the same allocator.
    DestroyAvatarTransformBinding(transforms, heap);
    DestroyControllerValueBinding(binding, heap);
    DestroyAvatarConstant(avatar, heap);
}

// Being a skeleton node isn't enough, and neither is being a child. Arm is both and is exposed,
// Hand is a node but a grandchild, and Other is a child but no node. No node transforms are
// listed, hence the node count of 0.
TEST_F(AnimatorValueBindingTest, WithoutAHierarchyOnlyDirectChildrenNamedByTheSkeletonAreExposed)
{
    Avatar* avatar = NewAvatar({"", "Arm", "Arm/Hand"}, {-1, 0, 1}, {"", "Arm", "Hand"});
    GameObject& root = NewGameObject("model");
    Transform& arm = NewChild("Arm", *root.GetTransform());
    NewChild("Hand", arm);
    NewChild("Other", *root.GetTransform());
    memory::MoviraAllocator heap(kMemAnimation);
    AvatarTransformBinding* exposed =
        CreateExposedTransformBinding(*root.GetTransform(), *avatar->GetAvatarConstant(), heap);
    EXPECT_EQ(exposed->m_NodeCount, 0);
    ASSERT_EQ(exposed->m_ExposedCount, 1);
    EXPECT_EQ(exposed->m_Exposed[0].transform, &arm);
    EXPECT_EQ(exposed->m_Exposed[0].nodeIndex, 1);
    // For a child that is itself a node, the node index and the pose index agree. They part when
    // the match comes from a mesh's root bone instead.
    EXPECT_EQ(exposed->m_Exposed[0].poseIndex, 1);
    DestroyAvatarTransformBinding(exposed, heap);
}

// A direct child can also be exposed through the mesh it carries. The body's root bone hash equals
// the id of node 2, so it follows pose entry 2, while its node index is -1 because its own name
// matches no node. The cape's hash matches nothing, so it is left out.
TEST_F(AnimatorValueBindingTest, WithoutAHierarchyASkinnedMeshsRootBoneExposesItsChild)
{
    Avatar* avatar = NewAvatar({"", "Arm", "Arm/Hand"}, {-1, 0, 1}, {"", "Arm", "Hand"});
    GameObject& root = NewGameObject("model");
    Transform& body = NewChild("Body", *root.GetTransform());
    Transform& cape = NewChild("Cape", *root.GetTransform());
    // Neither child is a skeleton node; the body's mesh names the hand as its
    // root bone, the cape's a bone the skeleton lacks.
    const struct
    {
        Transform* child;
        const char* rootBone;
    } meshes[] = {{&body, "Arm/Hand"}, {&cape, "Tail"}};
    for (const auto& m : meshes)
    {
        Mesh* mesh = New<Mesh>(m.rootBone);
        // The hash must be the full path id, "Arm/Hand" and not "Hand", because it is compared
        // with the ids of the skeleton's nodes.
        mesh->SetRootBoneNameHash(PathID(m.rootBone));
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(m.child->GetGameObject(), ClassID(SkinnedMeshRenderer), nullptr));
        ASSERT_NE(renderer, nullptr);
        renderer->SetMesh(PPtr<Mesh>(mesh));
    }
    memory::MoviraAllocator heap(kMemAnimation);
    AvatarTransformBinding* exposed =
        CreateExposedTransformBinding(*root.GetTransform(), *avatar->GetAvatarConstant(), heap);
    ASSERT_EQ(exposed->m_ExposedCount, 1);
    EXPECT_EQ(exposed->m_Exposed[0].transform, &body);
    EXPECT_EQ(exposed->m_Exposed[0].nodeIndex, -1);
    EXPECT_EQ(exposed->m_Exposed[0].poseIndex, 2);
    DestroyAvatarTransformBinding(exposed, heap);
}

TEST_F(AnimatorValueBindingTest, ADestroyedChildIsUnboundAndTheNextWriteSkipsIt)
{
    GameObject& screen = NewGameObject("screen");
    Transform& panel = NewChild("Panel", *screen.GetTransform());
    Transform& icon = NewChild("Icon", *screen.GetTransform());
    Animator& animator = AddAnimator(
        screen,
        Controller({TransformClipCurve(PathID("Panel"), kBindScale),
                    TransformClipCurve(PathID("Icon"), kBindScale),
                    PropertyClipCurve(PathID("Panel"), ClassID(GameObject), IsActiveID())}));
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    DestroyObjectImmediate(&panel.GetGameObject());
    // Destroying the target doesn't remove its record. The count stays at 2 and only the pointer
    // is cleared, so the indices of the other records still hold.
    ASSERT_EQ(binding.m_TransformBindingCount, 2u);
    // The order of the two records isn't assumed, so the loop counts how many have no target and
    // how many point at the icon.
    int unbound = 0, onIcon = 0;
    for (uint64_t i = 0; i < binding.m_TransformBindingCount; ++i)
    {
        unbound += binding.m_TransformBindings[i].m_Target == nullptr;
        onIcon += binding.m_TransformBindings[i].m_Target == &icon;
    }
    EXPECT_EQ(unbound, 1);
    EXPECT_EQ(onIcon, 1);
    // The property record loses its kind as well as its target, so it no longer claims to be an
    // active flag.
    EXPECT_EQ(binding.m_FloatBindings[0].m_Kind, kUnboundProperty);
    EXPECT_EQ(binding.m_FloatBindings[0].m_Target, nullptr);

    ValueArray& values = Values(animator);
    // Every slot gets the same scale, so the icon ends at 2 whichever slot is its own. This shows
    // that the write gets past the cleared record, not that it picks the right slot.
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        values.m_ScaleValues[i] = math::float4(2, 2, 2, 1);
    WriteTransformBindings(binding, values, screen.GetTransform());
    EXPECT_EQ(icon.GetLocalScale(), Vector3f(2, 2, 2));
    animator.ClearBindings();  // the listener on the icon goes with the records
}

// A destroyed sibling's record is skipped, and the other keeps its own value,
// whichever of the two comes first among the records.
TEST_F(AnimatorValueBindingTest, ADestroyedChildLeavesItsSiblingsValueInPlace)
{
    for (const char* destroyed : {"Panel", "Icon"})
    {
        GameObject& screen = NewGameObject("screen");
        Transform& panel = NewChild("Panel", *screen.GetTransform());
        Transform& icon = NewChild("Icon", *screen.GetTransform());
        Animator& animator =
            AddAnimator(screen, Controller({TransformClipCurve(PathID("Panel"), kBindPosition),
                                            TransformClipCurve(PathID("Icon"), kBindPosition)}));
        const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
        ValueArray& values = Values(animator);
        ASSERT_EQ(values.m_PositionCount, 2u);
        // The slots get 1 and 2 in x, so each child ends up with a value of its own. The first
        // write then shows which slot belongs to which child, without assuming an order.
        for (uint32_t i = 0; i < values.m_PositionCount; ++i)
            values.m_PositionValues[i] = math::float4(float(i + 1), 0, 0, 0);
        WriteTransformBindings(binding, values, screen.GetTransform());
        Transform& kept = std::strcmp(destroyed, "Panel") == 0 ? icon : panel;
        const Vector3f own = kept.GetLocalPosition();
        // If both children had the same position, a write that took the sibling's slot after the
        // destruction would go unnoticed.
        ASSERT_NE(panel.GetLocalPosition(), icon.GetLocalPosition());

        DestroyObjectImmediate(&(&kept == &icon ? panel : icon).GetGameObject());
        // Moves the kept child away from its value, so the check passes only if the second write
        // puts it back.
        kept.SetLocalPosition(Vector3f(0, 0, 0));
        WriteTransformBindings(binding, values, screen.GetTransform());
        EXPECT_EQ(kept.GetLocalPosition(), own) << destroyed;
        // Each round builds its own screen. The pointers left in m_GameObjects resolve to null
        // afterwards, and TearDown skips them.
        DestroyObjectImmediate(&screen);
    }
}

TEST_F(AnimatorValueBindingTest, ARectTransformTargetIsWrittenOnlyWhenItChanges)
{
    GameObject& screen = NewGameObject("screen");
    const char* components[] = {"RectTransform"};
    // NewGameObject gives its objects a plain Transform, so this one is made by hand and recorded
    // for TearDown. It needs its parent before the animator is added, or the path "Button" would
    // find no target.
    GameObject& button = CreateGameObjectWithHideFlags("Button", true, 0, components, 1);
    m_GameObjects.push_back(PPtr<GameObject>(&button));
    Transform& rect = *button.GetTransform();
    ASSERT_EQ(rect.GetClassID(), ClassID(RectTransform));
    rect.SetParent(screen.GetTransform(), kLocalPositionStays);
    rect.SetLocalScale(Vector3f(1, 1, 1));
    Animator& animator =
        AddAnimator(screen, Controller({TransformClipCurve(PathID("Button"), kBindScale)}));
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    ASSERT_TRUE(binding.m_HasRectTransform);
    // Sends the changes made by the setup, so that the mask checked after each write comes from
    // that write alone.
    rect.SendPendingChanges();

    ValueArray& values = Values(animator);
    // The same scale the transform already has: the write leaves it alone and nothing becomes
    // pending. The next value differs only in x, 1.5 against 1, and that is enough to write the
    // scale and mark it.
    values.m_ScaleValues[0] = math::float4(1, 1, 1, 1);
    WriteTransformBindings(binding, values, screen.GetTransform());
    EXPECT_EQ(rect.GetPendingChangeMask(), 0);
    values.m_ScaleValues[0] = math::float4(1.5f, 1, 1, 1);
    WriteTransformBindings(binding, values, screen.GetTransform());
    EXPECT_EQ(rect.GetPendingChangeMask(), kScaleChanged);
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(1.5f, 1, 1));
}

// The counterpart of the RectTransform case: without such a target there is no comparison, so
// writing back equal values still marks position, rotation and scale as changed.
TEST_F(AnimatorValueBindingTest, APlainTransformCountsEveryWriteAsAChange)
{
    GameObject& screen = NewGameObject("screen");
    Transform& panel = NewChild("Panel", *screen.GetTransform());
    Animator& animator =
        AddAnimator(screen, Controller({TransformClipCurve(PathID("Panel"), kBindPosition),
                                        TransformClipCurve(PathID("Panel"), kBindRotation),
                                        TransformClipCurve(PathID("Panel"), kBindScale)}));
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    ASSERT_FALSE(binding.m_HasRectTransform);
    panel.SendPendingChanges();
    // The values read as defaults are the transform's own.
    WriteTransformBindings(binding, Values(animator), screen.GetTransform());
    EXPECT_EQ(panel.GetPendingChangeMask(), kPositionChanged | kRotationChanged | kScaleChanged);
    EXPECT_EQ(panel.GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST_F(AnimatorValueBindingTest, TheFlushNotifiesTheTopmostChangedTransformForItsSubtree)
{
    GameObject& screen = NewGameObject("screen");
    Transform& panel = NewChild("Panel", *screen.GetTransform());
    Transform& icon = NewChild("Icon", panel);
    // An animator without controller hears its transform's changes.
    Animator& observer = AddAnimator(icon.GetGameObject());
    Animator& animator =
        AddAnimator(screen, Controller({TransformClipCurve(PathID("Panel"), kBindPosition),
                                        TransformClipCurve(PathID("Panel/Icon"), kBindRotation)}));
    ValueArray& values = Values(animator);
    values.m_PositionValues[0] = math::float4(0, 3, 0, 0);
    values.m_QuaternionValues[0] = math::float4(0, 0, 0, 0);  // written as the identity
    WriteTransformBindings(*animator.GetControllerValueBinding(), values, screen.GetTransform());
    // Writing only marks the transforms. The observer still holds the old position here, although
    // the panel has already moved to y = 3.
    EXPECT_EQ(observer.GetAvatarMemory()->m_AvatarX.t, math::float4(0, 0, 0, 0));
    EXPECT_EQ(icon.GetLocalRotation(), Quaternionf::Identity());

    // The flush starts at the screen, which has no change of its own, and goes down to the panel.
    // The panel's notification covers its subtree, so the icon's observer sees the new world
    // position (0, 3, 0), and both masks are cleared.
    FlushTransformChanges(*screen.GetTransform());
    EXPECT_EQ(observer.GetAvatarMemory()->m_AvatarX.t, math::float4(0, 3, 0, 0));
    EXPECT_EQ(panel.GetPendingChangeMask(), 0);
    EXPECT_EQ(icon.GetPendingChangeMask(), 0);
}
TEST_F(AnimatorValueBindingTest, WithoutAHierarchyValuesFollowTheSkeletonAndPlaceExposedChildren)
{
    Avatar* avatar = NewAvatar({"", "Arm", "Arm/Hand"}, {-1, 0, 1}, {"", "Arm", "Hand"});
    GameObject& root = NewGameObject("model");
    Transform& arm = NewChild("Arm", *root.GetTransform());
    NewChild("Other", *root.GetTransform());
    AnimatorController* controller =
        Controller({TransformClipCurve(PathID("Arm"), kBindPosition),
                    TransformClipCurve(PathID("Arm"), kBindScale),
                    PropertyClipCurve(PathID("Arm"), ClassID(GameObject), IsActiveID()),
                    PropertyClipCurve(PathID("Other"), ClassID(GameObject), IsActiveID())});
    Animator& animator = AddAnimator(root);
    // The hierarchy flag, avatar and controller must all be set before OnAfterLoad, which chooses
    // the kind of binding from them. That is why the animator is added without assets.
    animator.SetHasTransformHierarchy(false);
    animator.SetAvatar(PPtr<Avatar>(avatar));
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
    animator.OnAfterLoad(kDefaultAwakeFromLoad);

    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    const AvatarTransformBinding& exposed = *animator.GetAvatarTransformBinding();
    // No curve writes to a transform directly in this mode. Curves fill the skeleton's values, and
    // the pose then places the exposed children, so the transform records are empty.
    EXPECT_EQ(binding.m_TransformBindingCount, 0u);
    ASSERT_EQ(exposed.m_ExposedCount, 1);
    ASSERT_EQ(binding.m_ExposedScaleFlagCount, 1);
    // There is one flag per exposed transform. Arm's is 1 because the clip has a scale curve for
    // it.
    EXPECT_EQ(binding.m_ExposedScaleFlags[0], 1);
    // A property binds on the node's transform; a path that is no node stays unbound.
    ASSERT_EQ(binding.m_FloatBindingCount, 2u);
    for (uint64_t i = 0; i < 2; ++i)
    {
        // "Other" is a real child of the root, but it isn't in the skeleton, so its record exists
        // without a target. Only "Arm" leads to a game object.
        const bool onArm =
            controller->GetClipBindingSet()->m_FloatBindings[i].path == PathID("Arm");
        EXPECT_EQ(binding.m_FloatBindings[i].m_Target, onArm ? &arm.GetGameObject() : nullptr);
    }
    // Transform defaults come from the avatar's pose (node i at x = i).
    const NodeValueSlots& slots = binding.m_ValueSet->m_NodeValueIndices[1];
    // A slot of -1 would mean that the node has no animated position. The check comes first
    // because the slot is used as an array index next.
    ASSERT_NE(slots.m_T, -1);
    EXPECT_EQ(Values(animator).m_PositionValues[slots.m_T].x, 1.0f);

    SkeletonPose& pose = *animator.GetAvatarOutput()->m_SkeletonPose;
    pose.m_X[1].t = math::float4(0, 5, 0, 0);
    pose.m_X[1].s = math::float4(2, 2, 2, 1);
    // The parent's scale makes the conversion from global to local visible. With it left at 1, the
    // global and local scales would be equal and the last check would prove nothing.
    root.GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    WriteGlobalPoseToExposedTransforms(exposed, binding, pose);
    // The pose is global: the arm lands at world (0, 5, 0), and its scale of (2, 2, 2) is divided
    // by the root's (2, 1, 1), giving a local (1, 2, 2).
    EXPECT_EQ(arm.GetPosition(), Vector3f(0, 5, 0));
    EXPECT_EQ(arm.GetLocalScale(), Vector3f(1, 2, 2));
}

TEST_F(AnimatorValueBindingTest, ALayerMovesTheRootWhenItsMaskLetsTheRootMotionBoneThrough)
{
    // The screen layer's mask: "Panel" at weight 1, "Panel/Title" at 0.5.
    memory::ChainedAllocator data(4096);
    Skeleton* skeleton = Chain(data, 4);
    const uint32_t ids[] = {0, PathID("Panel"), PathID("Panel/Title"), PathID("Other")};
    for (uint32_t i = 0; i < 4; ++i)
        skeleton->m_ID[i] = ids[i];
    SkeletonPose* pose = ChainPose(data, *skeleton);
    GameObject& root = NewGameObject("screen");
    AnimatorController* controller =
        Controller({TransformClipCurve(PathID("Panel"), kBindPosition)});
    memory::MoviraAllocator heap(kMemAnimation);
    // Pairs of root-motion bone and expected flag. Without a bone (-1) the flag is 0, and so it is
    // for node 3, "Other", which the mask doesn't list. Nodes 1 and 2 have weights 1 and 0.5, and
    // both give 1, so a partial weight is enough.
    for (const auto& [bone, flag] : {std::pair{-1, 0}, {1, 1}, {2, 1}, {3, 0}})
    {
        // The root-motion bone is fixed when the avatar constant is made, so each case needs a new
        // avatar and a new binding. The skeleton and pose belong to data and are shared by all
        // cases.
        AvatarConstant* avatar =
            CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, bone, math::xform(), heap);
        ControllerValueBinding* binding =
            CreateControllerValueBinding(*controller->GetClipBindingSet(), *root.GetTransform(),
                                         *avatar, *controller->GetControllerConstant(), true, heap);
        EXPECT_EQ(binding->m_ValueSet->m_LayerRootMotionFlags[0], flag) << bone;
        DestroyControllerValueBinding(binding, heap);
        DestroyAvatarConstant(avatar, heap);
    }
}

TEST_F(AnimatorValueBindingTest, AFrameOnARootMotionBoneTakesTheGravityWeightFromTheClip)
{
    // A bone's motion weights gravity by the clip's loop-blend-Y flag, where
    // no motion at all leaves the weight at 0.
    Avatar* avatar = NewAvatar({"", "Hips"}, {-1, 0}, {}, 1);
    GameObject& root = NewGameObject("model");
    NewChild("Hips", *root.GetTransform());
    AnimatorController* controller =
        Controller({TransformClipCurve(PathID("Hips"), kBindPosition)});
    AnimationClip* clip = controller->GetAnimationClips()[0];
    // Set on the clip itself, before the animator is added and the frame is evaluated, so the
    // update sees the flag.
    clip->GetStoredMuscleClip()->m_LoopBlendPositionY = true;
    Animator& animator = AddAnimator(root, controller, avatar);
    ASSERT_TRUE(animator.IsInitialized());
    Animator* list[] = {&animator};
    UpdateAnimatorBatch(list, 1, true, true, 0.1f, 0.1f);
    const MotionOutput* motion = animator.GetAvatarOutput()->m_MotionOutput;
    ASSERT_NE(motion, nullptr);
    // A weight of 1 can come only from the flag set above. It also proves that the bone counts as
    // a source of motion, since otherwise the weight would have stayed at 0.
    EXPECT_EQ(motion->m_GravityWeight, 1.0f);
}

TEST_F(AnimatorValueBindingTest, AParameterDrivenByACurveStartsAtItsDefault)
{
    const uint32_t speed = NameHash("Speed");
    MachineDesc machine;
    machine.states = {OneClipState(1, 0)};
    AnimatorController* controller = New<AnimatorController>("driven");
    controller->SetControllerConstant(
        BuildController(SingleMachine({{speed, kFloatType, 0.75f}}, machine),
                        controller->GetAllocator()),
        4096);
    controller->GetAnimationClips().push_back(
        PPtr<AnimationClip>(Clip({PropertyClipCurve(0, ClassID(Animator), speed)})));
    // The curve targets the root (path 0) with the Animator class and the hash of "Speed" as its
    // attribute, which ties it to the controller's parameter. There is no scene value to read, so
    // the default is the parameter's own 0.75, in the bound values and in the output alike.
    Animator& animator = AddAnimator(NewGameObject("screen"), controller);
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_EQ(Values(animator).m_FloatCount, 1u);
    EXPECT_EQ(Values(animator).m_FloatValues[0], 0.75f);
    EXPECT_EQ(animator.GetAvatarOutput()->m_DynamicValues->m_FloatValues[0], 0.75f);
}
}  // namespace
