// The Animator component: its manager lists, stored form and older data,
// Reset, transform changes and keeping or releasing its records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

using namespace movira;

namespace
{
// These tests drive an Animator through its setters, loads, enabling, messages and stored bytes,
// then read back its manager indices, settings or records. Settings are made first and OnAfterLoad
// follows, since the list checks look at the state after a load. Listed copies one of the
// manager's two lists, in the manager's own order, so a test can compare whole lists. The storage
// tests turn an object into a type tree and bytes and read these into a new Animator.
class AnimatorComponentTest : public AnimatorTest
{
protected:
    std::vector<Animator*> Listed(bool fixed) const
    {
        const AnimatorManager& manager = GetAnimatorManager();
        const auto& list = fixed ? manager.GetFixedAnimators() : manager.GetAnimators();
        return std::vector<Animator*>(list.begin(), list.end());
    }
};

TEST_F(AnimatorComponentTest, WithoutControllerItStaysOutOfTheListsUntilOneIsLoaded)
{
    Animator& animator = AddAnimator(NewGameObject("screen"));
    // Being added to the manager and being in a list are separate: the flag is already true here
    // while both indices are still -1.
    EXPECT_TRUE(animator.IsAddedToManager());
    EXPECT_EQ(animator.GetManagerIndex(), -1);
    EXPECT_EQ(animator.GetFixedManagerIndex(), -1);
    EXPECT_FALSE(animator.IsInitialized());

    // From here the controller is present at the load, which puts the animator at index 0 of the
    // normal list and builds its records.
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(Controller({})));
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Listed(false), std::vector<Animator*>{&animator});
    EXPECT_EQ(animator.GetManagerIndex(), 0);
    EXPECT_TRUE(animator.IsInitialized());

    // An empty pointer takes the controller away again. The load after it must undo both effects,
    // the list entry and the initialised state.
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>());
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(Listed(false).empty());
    EXPECT_FALSE(animator.IsInitialized());
}

TEST_F(AnimatorComponentTest, TheUpdateModeChoosesTheListAndALoadMovesIt)
{
    Animator& animator = AddAnimator(NewGameObject("tile"));
    // Set before the first load, so the animator goes straight into the fixed list and never has
    // to be moved there.
    animator.SetUpdateMode(kAnimatorUpdateFixedStep);
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(Controller({})));
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Listed(true), std::vector<Animator*>{&animator});
    EXPECT_TRUE(Listed(false).empty());

    // The second load has to take the animator out of the old list as well as add it to the new
    // one. Left in both, it would still show up in Listed(true).
    animator.SetUpdateMode(kAnimatorUpdateNormal);
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(Listed(true).empty());
    EXPECT_EQ(Listed(false), std::vector<Animator*>{&animator});
    EXPECT_EQ(animator.GetFixedManagerIndex(), -1);
    EXPECT_EQ(animator.GetManagerIndex(), 0);
}

TEST_F(AnimatorComponentTest, RemovingTheFirstOfThreeMovesTheLastIntoItsSlot)
{
    AnimatorController* controller = Controller({});
    Animator& first = AddAnimator(NewGameObject("a"), controller);
    Animator& second = AddAnimator(NewGameObject("b"), controller);
    Animator& third = AddAnimator(NewGameObject("c"), controller);
    // The order is a precondition for the rest: the swap below can only be told apart from a shift
    // when a, b and c start at 0, 1 and 2.
    ASSERT_EQ(Listed(false), (std::vector<Animator*>{&first, &second, &third}));

    // Removal fills the gap with the last entry: a leaves slot 0, c moves from 2 to 0 and b stays
    // at 1. A shift would give b, c instead. The moved animator's own index must change with it,
    // so list order is not the order of adding.
    first.SetEnabled(false);
    EXPECT_EQ(Listed(false), (std::vector<Animator*>{&third, &second}));
    EXPECT_EQ(third.GetManagerIndex(), 0);
    EXPECT_EQ(second.GetManagerIndex(), 1);
    EXPECT_EQ(first.GetManagerIndex(), -1);
    EXPECT_EQ(first.GetFixedManagerIndex(), -1);
}

// The animator as class version 2 stored it, with or without "m_AnimatePhysics".
struct OldAnimator
{
    // Decides whether the field exists at all, in the tree as well as in the bytes. It must not
    // change between the two passes, or the tree would no longer describe the data.
    bool hasAnimatePhysics = true;
    bool animatePhysics = false;

    static const char* GetTypeString() { return "Animator"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // One body serves both the tree and the bytes, so names, order and alignment agree between
        // them. The values are locals, as the test needs only the stored form.
        PPtr<GameObject> gameObject;
        uint8_t enabled = 1;
        PPtr<Avatar> avatar;
        PPtr<RuntimeAnimatorController> controller;
        // The stored update mode is 2, which no case expects. A reader that took it from this
        // field and not from "m_AnimatePhysics" would fail in every case.
        int32_t culling = 1, update = 2;
        bool root = true, blending = true, hierarchy = true, sampling = true;
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(avatar, "m_Avatar");
        transfer.Transfer(controller, "m_Controller");
        transfer.Transfer(culling, "m_CullingMode");
        transfer.Transfer(update, "m_UpdateMode");
        transfer.Transfer(root, "m_ApplyRootMotion");
        transfer.Transfer(blending, "m_LinearVelocityBlending");
        if (hasAnimatePhysics)
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        // Closes a run of three bools with "m_AnimatePhysics" and of two without it, so the
        // padding depends on the case.
        transfer.Align();
        transfer.Transfer(hierarchy, "m_HasTransformHierarchy");
        transfer.Transfer(sampling, "m_AllowConstantClipSamplingOptimization");
        transfer.Align();
    }
};

TEST_F(AnimatorComponentTest, VersionTwoDataTakesTheUpdateModeFromAnimatePhysics)
{
    struct Case
    {
        bool stored, value;
        int32_t mode;
    };
    // Stored true gives mode 1, stored false gives 0, and a missing field gives 0 too.
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, false, 0}})
    {
        OldAnimator old{c.stored, c.value};
        TypeTree tree;
        TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
        generate.Transfer(old, "Base");
        const StreamBytes bytes =
            WriteStreamBytes([&](BinaryWriteTransfer& t) { old.Transfer(t); });
        Animator* animator = New<Animator>("old");
        ReadObjectByTypeTree(tree, bytes, *animator);
        EXPECT_EQ(animator->GetUpdateMode(), c.mode) << c.stored << c.value;
        // The other fields come through as stored: culling 1 and blending true, the values
        // OldAnimator writes.
        EXPECT_EQ(animator->GetCullingMode(), 1);
        EXPECT_TRUE(animator->GetLinearVelocityBlending());
    }
}

TEST_F(AnimatorComponentTest, TheStoredFormHasVersionThreeAndRoundTripsInEveryBackend)
{
    Animator* animator = New<Animator>("stored");
    const TypeTree tree = ObjectTree(*animator);
    // Node 0 is the root, which carries the class version. OldAnimator writes 2 there, and that
    // difference lets a reader recognise the older form.
    EXPECT_EQ(tree.GetNode(0).version, 3);
    struct Field
    {
        const char* name;
        const char* type;
        bool notAnimatable;
    };
    // Type and flag are checked for each field. Of the four bools only the sampling one is
    // expected without the flag, so the flag does not simply follow from the type.
    for (const Field& f :
         {Field{"m_Avatar", "PPtr<Avatar>", false},
          Field{"m_Controller", "PPtr<RuntimeAnimatorController>", false},
          Field{"m_CullingMode", "int", false}, Field{"m_UpdateMode", "int", false},
          Field{"m_ApplyRootMotion", "bool", true}, Field{"m_LinearVelocityBlending", "bool", true},
          Field{"m_HasTransformHierarchy", "bool", true},
          Field{"m_AllowConstantClipSamplingOptimization", "bool", false}})
    {
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, f.name, &flags), f.type) << f.name;
        // The mask picks out one bit and the comparison with zero makes it a bool, so other flags
        // on the node do not matter.
        EXPECT_EQ((flags & 0x800000u) != 0, f.notAnimatable) << f.name;
    }

    Avatar* avatar = New<Avatar>("rig");
    AnimatorController* controller = Controller({});
    animator->SetAvatar(PPtr<Avatar>(avatar));
    animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
    animator->SetCullingMode(kAnimatorCullOnlyWhenVisible);
    animator->SetUpdateMode(kAnimatorUpdateUnscaled);
    animator->SetApplyRootMotion(true);
    animator->SetLinearVelocityBlending(true);
    animator->SetHasTransformHierarchy(false);
    animator->SetAllowConstantClipSamplingOptimization(false);
    const Bytes bytes = WriteObject(*animator);
    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        // A new object for each backend, so a field that one of them skips cannot be hidden by a
        // value left from the read before.
        Animator* back = New<Animator>("back");
        ASSERT_TRUE(ReadObject(backend, bytes, *back, kNoTransferOptions, &tree));
        EXPECT_EQ(back->GetAvatar().GetInstanceID(), avatar->GetInstanceID());
        EXPECT_EQ(back->GetRuntimeAnimatorController().GetInstanceID(),
                  controller->GetInstanceID());
        EXPECT_EQ(back->GetCullingMode(), kAnimatorCullOnlyWhenVisible);
        EXPECT_EQ(back->GetUpdateMode(), kAnimatorUpdateUnscaled);
        EXPECT_TRUE(back->GetApplyRootMotion());
        EXPECT_TRUE(back->GetLinearVelocityBlending());
        EXPECT_FALSE(back->GetHasTransformHierarchy());
        EXPECT_FALSE(back->GetAllowConstantClipSamplingOptimization());
        // Writing the object again must give the same bytes, which also covers stored data that no
        // getter above looks at.
        EXPECT_EQ(WriteObject(*back), bytes);
    }
}

TEST_F(AnimatorComponentTest, ResetKeepsVelocityBlendingAndConstantSampling)
{
    Animator* animator = New<Animator>("reset");
    animator->SetCullingMode(kAnimatorCullWritesOnlyWhenVisible);
    animator->SetUpdateMode(kAnimatorUpdateFixedStep);
    animator->SetApplyRootMotion(true);
    animator->SetHasTransformHierarchy(false);
    // These two are the settings that Reset must leave alone, while the four above go back to
    // their starting values.
    animator->SetLinearVelocityBlending(true);
    animator->SetAllowConstantClipSamplingOptimization(false);
    animator->Reset();
    EXPECT_EQ(animator->GetCullingMode(), kAnimatorCullNone);
    EXPECT_EQ(animator->GetUpdateMode(), kAnimatorUpdateNormal);
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());
    EXPECT_TRUE(animator->GetLinearVelocityBlending());
    EXPECT_FALSE(animator->GetAllowConstantClipSamplingOptimization());
}

TEST_F(AnimatorComponentTest, TransformChangedWithMaskTwoStoresOnlyTheRotation)
{
    GameObject& gameObject = NewGameObject("popup");
    Animator& animator = AddAnimator(gameObject);
    Transform& transform = *gameObject.GetTransform();
    // A copy, unlike the reference taken below, so it keeps the old translation and scale for the
    // comparison.
    const math::xform before = animator.GetAvatarMemory()->m_AvatarX;
    // All three parts change before the test sends a message, so the mask in the message alone
    // decides which of them reach m_AvatarX.
    transform.SetLocalScaleDeferred(Vector3f(2, 2, 2));
    transform.SetPositionAndRotationWithoutNotification(Vector3f(1, 2, 3), Quaternionf(0, 0, 1, 0));
    MessageData data;
    data.SetData<int>(kRotationChanged, kMessageParameterInt);
    gameObject.SendMessage(kOnTransformChanged, data);
    // A reference into the live record: the checks after the second message read the new values
    // through it without fetching it again.
    const math::xform& after = animator.GetAvatarMemory()->m_AvatarX;
    EXPECT_EQ(after.q, math::float4(0, 0, 1, 0));
    EXPECT_EQ(after.t, before.t);
    EXPECT_EQ(after.s, before.s);

    data.SetData<int>(kPositionChanged | kScaleChanged, kMessageParameterInt);
    gameObject.SendMessage(kOnTransformChanged, data);
    // The fourth component differs by part: the position 1, 2, 3 is stored with 0 and the scale 2,
    // 2, 2 with 1.
    EXPECT_EQ(after.t, math::float4(1, 2, 3, 0));
    EXPECT_EQ(after.s, math::float4(2, 2, 2, 1));
}

TEST_F(AnimatorComponentTest, DisablingKeepsTheRecordsAndDeactivatingReleasesThem)
{
    GameObject& gameObject = NewGameObject("screen");
    Animator& animator = AddAnimator(gameObject, Controller({}));
    ASSERT_TRUE(animator.IsInitialized());
    // A reference into the animator's own records, valid only as long as they live. It must not be
    // used after the object is deactivated below.
    ValueArray& parameters = *animator.GetAvatarMemory()->m_ControllerMemory.Get()->m_Values.Get();
    ASSERT_GT(parameters.m_BoolCount, 0u);
    // A mark in the records. An equal address alone could also come from a new block at the same
    // place, so the test checks that this value survives too.
    parameters.m_BoolValues[0] = true;
    const AvatarMemory* memory = animator.GetAvatarMemory();

    animator.SetEnabled(false);
    EXPECT_EQ(animator.GetManagerIndex(), -1);
    animator.SetEnabled(true);
    EXPECT_EQ(animator.GetManagerIndex(), 0);
    EXPECT_EQ(animator.GetAvatarMemory(), memory);
    EXPECT_TRUE(parameters.m_BoolValues[0]);

    // Deactivating goes further than disabling: besides leaving the list, the animator gives up
    // its memory, so both the pointer and the reference above are dead from here.
    gameObject.SetActive(false);
    EXPECT_FALSE(animator.IsInitialized());
    EXPECT_EQ(animator.GetAvatarMemory(), nullptr);
    EXPECT_EQ(animator.GetManagerIndex(), -1);
}
}  // namespace
