// Binding an animator and releasing it: generated avatars, the avatar root
// search, the release messages and event, renderer visibility, and repeated
// activation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

namespace
{
// Adds to the base fixture a way to attach mesh renderers and a listener that counts released
// bindings.
class AnimatorBindingTest : public AnimatorTest
{
protected:
    void TearDown() override
    {
        AnimatorTest::TearDown();
        Renderer::UpdateDirtyRenderers();
    }
    MeshRenderer& AddRenderer(GameObject& gameObject)
    {
        return *static_cast<MeshRenderer*>(
            AddComponent(gameObject, ClassID(MeshRenderer), nullptr));
    }
    // userData must point to an int that outlives the registration; events of other types leave it
    // unchanged.
    static void CountRelease(void* userData, Object*, int eventType)
    {
        if (eventType == kObjectEventAnimatorReleasedBindings)
            ++*static_cast<int*>(userData);
    }
};

TEST_F(AnimatorBindingTest, WithoutAvatarAnEmptyOneIsMadeAndFreedButAnAvatarsConstantIsKept)
{
    Animator& plain = AddAnimator(NewGameObject("plain"), Controller({}));
    ASSERT_NE(plain.GetAvatarConstant(), nullptr);
    // With no avatar set, the animator holds a constant of its own, one without a skeleton and
    // with no root motion bone (-1).
    EXPECT_TRUE(plain.OwnsAvatarConstant());
    EXPECT_EQ(plain.GetAvatarConstant()->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(plain.GetAvatarConstant()->m_AvatarSkeleton.Get(), nullptr);
    plain.ClearBindings();
    // Releasing drops both the ownership flag and the pointer, so a freed constant can't be
    // reached through the animator.
    EXPECT_FALSE(plain.OwnsAvatarConstant());
    EXPECT_EQ(plain.GetAvatarConstant(), nullptr);

    Avatar* avatar = NewAvatar({"", "Model"}, {-1, 0});
    Animator& rigged = AddAnimator(NewGameObject("rigged"), Controller({}), avatar);
    // The same pointer, not a copy: the avatar keeps ownership, and the animator only enters
    // itself in the avatar's user list.
    EXPECT_EQ(rigged.GetAvatarConstant(), avatar->GetAvatarConstant());
    EXPECT_FALSE(rigged.OwnsAvatarConstant());
    EXPECT_EQ(avatar->GetUserList().GetSize(), 1);
    rigged.ClearBindings();
    EXPECT_EQ(avatar->GetUserList().GetSize(), 0);
    // Reads the constant after the release to show that it outlived the binding, with both of its
    // skeleton nodes.
    EXPECT_EQ(avatar->GetAvatarConstant()->m_AvatarSkeleton.Get()->m_Count, 2u);
}

TEST_F(AnimatorBindingTest, TheAvatarRootIsTheBestScoringTransformMetFirst)
{
    // Skeleton: root, Hips, Hips/Spine.
    Avatar* avatar = NewAvatar({"", "Hips", "Hips/Spine"}, {-1, 0, 1});
    struct Case
    {
        const char* name;
        std::vector<const char*> layout;  // "parent>child" pairs under the game object "go"
        const char* root;
    };
    // In "first of two", A and B each have a Hips child and so match equally well; A, created
    // first, must win. In "no match" no transform fits the skeleton's names, and the search falls
    // back to the animator's own transform.
    const Case cases[] = {
        {"under a child", {"go>Model", "Model>Hips", "Hips>Spine"}, "Model"},
        {"first of two", {"go>A", "A>Hips", "go>B", "B>Hips"}, "A"},
        {"no match", {"go>Model", "Model>Legs"}, "go"},
        {"own children", {"go>Hips", "Hips>Spine"}, "go"},
    };
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject("go");
        std::vector<Transform*> made = {go.GetTransform()};
        for (const char* pair : c.layout)
        {
            const std::string text = pair;
            const std::string parent = text.substr(0, text.find('>'));
            const std::string child = text.substr(text.find('>') + 1);
            Transform* under = nullptr;
            // Searches from the newest transform back, so a repeated name means the one made last.
            // A layout must list a parent before its children, or under stays null and is
            // dereferenced below.
            for (auto it = made.rbegin(); it != made.rend() && under == nullptr; ++it)
                if (parent == (*it)->GetName())
                    under = *it;
            made.push_back(&NewChild(child.c_str(), *under));
        }
        Animator& animator = AddAnimator(go, nullptr, avatar);
        EXPECT_STREQ(animator.FindAvatarRoot().GetName(), c.root) << c.name;
        if (std::string(c.root) != "go")
        {
            EXPECT_NE(&animator.FindAvatarRoot(), go.GetTransform()) << c.name;
        }
        // Removes the whole hierarchy, so the next case starts with a new "go"; the pointers in
        // made are not used after this.
        DestroyObjectImmediate(&go);
    }
}

TEST_F(AnimatorBindingTest, EachModificationMessageReleasesAndListenersHearEveryRelease)
{
    Avatar* avatar = NewAvatar({"", "Hips"}, {-1, 0});
    GameObject& go = NewGameObject("go");
    // Builds go > Old > Hips. New stays without children for now, so Old is the only match for the
    // first avatar.
    NewChild("Hips", NewChild("Old", *go.GetTransform()));
    Transform& fresh = NewChild("New", *go.GetTransform());
    Animator& animator = AddAnimator(go, Controller({}), avatar);
    int releases = 0;
    animator.AddEvent(&CountRelease, &releases);
    EXPECT_STREQ(animator.FindAvatarRoot().GetName(), "Old");

    for (const MessageIdentifier* message :
         {&kOnDidModifyAvatar, &kOnDidModifyMotion, &kOnDidModifyAnimatorController})
    {
        animator.Rebind();
        // Read after Rebind, so that a release made by rebinding itself isn't counted as the
        // message's.
        const int before = releases;
        ASSERT_TRUE(animator.IsInitialized());
        MessageData data;
        go.SendMessage(*message, data);
        EXPECT_FALSE(animator.IsInitialized()) << message->name;
        EXPECT_EQ(animator.GetAvatarMemory(), nullptr) << message->name;
        // Exactly one more: a message must neither miss the listener nor reach it twice.
        EXPECT_EQ(releases, before + 1) << message->name;
    }

    // A new avatar whose skeleton lies under "New".
    NewChild("Spine", fresh);
    // Spine exists only under New, so the root has to move there from Old; a root remembered from
    // the first avatar would fail the check below.
    animator.SetAvatar(PPtr<Avatar>(NewAvatar({"", "Spine"}, {-1, 0})));
    animator.Rebind();
    EXPECT_EQ(animator.GetAvatarTransformBinding() != nullptr, true);
    EXPECT_EQ(&animator.FindAvatarRoot(), &fresh);
    // The listener holds the address of a local variable, so it has to go before the test returns;
    // a later release would write through a dangling pointer.
    animator.RemoveEvent(&CountRelease, &releases);
}

TEST_F(AnimatorBindingTest, VisibilityFollowsTheTrackedRenderers)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);  // renderers read their sorting layer
    GameObject& go = NewGameObject("tile");
    Animator& animator = AddAnimator(go);
    animator.SetCullingMode(kAnimatorCullWritesOnlyWhenVisible);
    // Starts from visible, so the check below proves that the update itself turns it off when
    // there are no renderers to track.
    animator.SetVisible(true);
    animator.UpdateVisibilityTracking();
    EXPECT_FALSE(animator.IsVisible());
    EXPECT_TRUE(animator.GetTrackedRenderers().empty());

    // A renderer on a child object does not refresh the tracking by itself, so the list is still
    // empty after this.
    MeshRenderer& child = AddRenderer(NewGameObject("glow", go.GetTransform()));
    EXPECT_TRUE(animator.GetTrackedRenderers().empty());
    // A renderer added to the animator's game object rebuilds the tracking.
    MeshRenderer& own = AddRenderer(go);
    // The rebuild covers the hierarchy: it picks up the earlier child renderer along with the new
    // one.
    EXPECT_EQ(animator.GetTrackedRenderers().size(), 2u);
    Renderer::UpdateDirtyRenderers();
    child.RendererBecameVisible();
    EXPECT_TRUE(animator.IsVisible());
    own.RendererBecameVisible();
    // One visible renderer is enough: own became visible before child went out of view, so the
    // animator stays visible.
    child.RendererBecameInvisible();
    EXPECT_TRUE(animator.IsVisible());

    // Destroying the only visible renderer must both drop it from the list and update the
    // visibility; child remains tracked but is invisible.
    DestroyObjectImmediate(&own);
    EXPECT_EQ(animator.GetTrackedRenderers().size(), 1u);
    EXPECT_FALSE(animator.IsVisible());

    // Without culling the animator counts as visible whatever its renderers do, and none are
    // tracked.
    animator.SetCullingMode(kAnimatorCullNone);
    animator.UpdateVisibilityTracking();
    EXPECT_TRUE(animator.IsVisible());
    EXPECT_TRUE(animator.GetTrackedRenderers().empty());
}

TEST_F(AnimatorBindingTest, ActivatingAndDeactivatingAScreenLeavesNoObjectBehind)
{
    GameObject& screen = NewGameObject("screen");
    NewChild("Panel", *screen.GetTransform());
    AnimatorController* controller =
        Controller({TransformClipCurve(PathID("Panel"), kBindPosition),
                    TransformClipCurve(PathID("Panel"), kBindScale, {1, 1, 1})});
    Animator& animator = AddAnimator(screen, controller);
    animator.SetCullingMode(kAnimatorCullWritesOnlyWhenVisible);
    // Deactivated before the count is taken, so the baseline is the released state that each round
    // returns to.
    screen.SetActive(false);
    const int live = Object::GetLoadedObjectCount();
    // Repeating makes a small leak plain: one object left behind per round would raise the count
    // by 100.
    for (int i = 0; i < 100; ++i)
    {
        screen.SetActive(true);
        ASSERT_TRUE(animator.IsInitialized());
        screen.SetActive(false);
        ASSERT_FALSE(animator.IsInitialized());
    }
    EXPECT_EQ(Object::GetLoadedObjectCount(), live);
    // The animator must also have left the controller's user list; an entry kept per activation
    // would not show in the object count.
    EXPECT_EQ(controller->GetUserList().GetSize(), 0);
}
}  // namespace
