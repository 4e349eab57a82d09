// Controller assets: the stored form, building the clip binding set once,
// the messages to users when clips or the controller change, and override
// controllers playing another controller with clips replaced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Testing/LogCapture.h"

using namespace movira;
using Lines = std::vector<std::string>;

namespace
{
// Compares by instance ID and not by pointer, so an entry whose ID has no object behind it still
// shows in the result.
std::vector<int> Ids(const AnimationClipList& list)
{
    std::vector<int> ids;
    for (const PPtr<AnimationClip>& clip : list)
        ids.push_back(clip.GetInstanceID());
    return ids;
}

// Parameters and nothing else: no layer plays a clip.
ControllerConstant* BuildEmptyController(memory::Allocator& allocator)
{
    // The value table and its defaults are both set, so those pointers are not null. The layers
    // stay as Construct leaves them, which makes this a constant that asks for no clip slots.
    ControllerConstant* constant = allocator.Construct<ControllerConstant>();
    constant->m_Values.Set(allocator.Construct<ValueArrayConstant>());
    constant->m_DefaultValues.Set(allocator.Construct<ValueArray>());
    return constant;
}

class AnimatorControllerTest : public AnimationAssetTest
{
protected:
    // A clip with a muscle clip of no curves.
    AnimationClip* Clip(const char* name)
    {
        // The bytes WriteObject returns are dropped. The call is made for its effect on the clip
        // itself, whose GetMuscleClip() the tests compare with the slots of a binding set.
        AnimationClip* clip = New<AnimationClip>(name);
        clip->SetMuscleClipSize(1024);
        WriteObject(*clip);
        return clip;
    }
    // The screen controller playing the clips (it has four clip slots).
    AnimatorController* Controller(std::vector<AnimationClip*> clips, const char* name = "screen")
    {
        // The constant comes from the controller's own allocator, not from one owned by the test.
        // Nothing is loaded here: a test that wants the load step calls OnAfterLoad itself. A null
        // in the clips becomes an empty entry, so the entries after it keep their slot numbers.
        AnimatorController* controller = New<AnimatorController>(name);
        controller->SetControllerConstant(BuildScreenController(controller->GetAllocator()), 4096);
        for (AnimationClip* clip : clips)
            controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        return controller;
    }
    // Links the user's node into the controller's user list. The order of these calls matters to
    // the tests, because the user linked last is told first.
    TestAnimationUser* User(RuntimeAnimatorController& controller, const char* name)
    {
        TestAnimationUser* user = New<TestAnimationUser>(name);
        controller.GetUserList().AddUser(user->node);
        return user;
    }
    AnimatorOverrideController* Override(RuntimeAnimatorController* base,
                                         std::vector<AnimationClipOverride> overrides)
    {
        // The entries go in before the base, so the list is complete when SetController hands over
        // the controller they apply to. With a null base SetController is not called at all, which
        // lets a test set the base later.
        AnimatorOverrideController* controller = New<AnimatorOverrideController>("override");
        for (const AnimationClipOverride& entry : overrides)
            controller->GetClips().push_back(entry);
        if (base != nullptr)
            controller->SetController(PPtr<RuntimeAnimatorController>(base));
        return controller;
    }
    // Takes the replacement as an instance ID, so an override can name a clip that does not exist.
    // The original comes first in the pair and the replacement second.
    static AnimationClipOverride Replace(AnimationClip* original, int replacement)
    {
        return {PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)};
    }
    // The replacement's ID is read here, so it must not be null. The original may be any clip,
    // whether or not the base plays it.
    static AnimationClipOverride Replace(AnimationClip* original, AnimationClip* replacement)
    {
        return Replace(original, replacement->GetInstanceID());
    }
    // The clips in the set's slots, 0 for an empty slot.
    static std::vector<const ClipMuscleConstant*> Slots(const ClipBindingSet& set)
    {
        // The pointers belong to the clips and are compared by identity with GetMuscleClip(), so a
        // slot matches when it refers to that clip's own data and not to an equal copy.
        std::vector<const ClipMuscleConstant*> slots;
        for (uint32_t i = 0; i < set.m_AnimationSet->m_ClipCount; ++i)
            slots.push_back(set.m_AnimationSet->m_Clips[i].m_Clip);
        return slots;
    }
};

// Top-level fields of the object's type tree, in order.
std::vector<std::string> TopLevelFields(const TypeTree& tree)
{
    // Node 0 is the object itself, so the walk starts at 1. Level 1 holds its direct fields;
    // deeper nodes, such as the ranges inside the behaviour description, are passed over.
    std::vector<std::string> names;
    for (int node = 1; node < tree.GetNodeCount(); ++node)
        if (tree.GetNode(node).level == 1)
            names.push_back(tree.GetFieldName(node));
    return names;
}

TEST_F(AnimatorControllerTest, TypeTreeHasVersionFiveWithTheSizeBeforeTheConstant)
{
    AnimatorController* controller = New<AnimatorController>("empty");
    const TypeTree tree = ObjectTree(*controller);
    EXPECT_EQ(tree.GetNode(0).version, 5);
    EXPECT_EQ(std::string(tree.GetTypeName(0)), "AnimatorController");
    // The order is part of the stored form: m_ControllerSize stands before m_Controller, so a
    // reader knows the size by the time it reaches the constant.
    EXPECT_EQ(
        TopLevelFields(tree),
        (std::vector<std::string>{"m_Name", "m_ControllerSize", "m_Controller", "m_TOS",
                                  "m_AnimationClips", "m_StateMachineBehaviourVectorDescription",
                                  "m_StateMachineBehaviours", "m_MultiThreadedStateMachine"}));
    // The ranges are a map of (StateKey, StateRange) pairs.
    for (int node = 0; node < tree.GetNodeCount(); ++node)
        if (std::string(tree.GetFieldName(node)) == "m_StateMachineBehaviourRanges")
        {
            // The offsets rest on the nodes being laid out parent first: the pair comes three
            // nodes after its map, and the key follows the pair directly.
            EXPECT_EQ(std::string(tree.GetTypeName(node)), "map");
            EXPECT_EQ(std::string(tree.GetTypeName(node + 3)), "pair");
            EXPECT_EQ(std::string(tree.GetTypeName(node + 4)), "StateKey");
        }
    // Saving a new controller makes it no constant.
    WriteObject(*controller);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    // A new controller is multithreaded by default, and saving it without a constant does not
    // change that.
    EXPECT_TRUE(controller->IsMultiThreadedStateMachine());
}

TEST_F(AnimatorControllerTest, StoredFormRoundTripsThroughEveryBackendKeepingRangeOrder)
{
    AnimationClip* walk = Clip("walk");
    AnimatorController* controller = Controller({walk, walk, walk, walk});
    // One name is entered in the hash table. Below, the hash of "Show" must give it back, while
    // "Hide", which was not entered, must give an empty string.
    controller->GetTOS()[NameHash("Show")] = "Show";
    // The getter is const, so the cast is what lets the test fill the description in place.
    StateMachineBehaviourVectorDescription& description =
        const_cast<StateMachineBehaviourVectorDescription&>(
            controller->GetStateMachineBehaviourVectorDescription());
    // A key is a state ID followed by a layer index. State 9 is pushed before state 5; a reader
    // that sorted its keys would swap them, and both the byte comparison and the checks by
    // position would fail.
    description.m_StateMachineBehaviourRanges.push_back({{9, 0}, {1, 1}});
    description.m_StateMachineBehaviourRanges.push_back({{5, 1}, {0, 1}});  // not sorted
    description.m_StateMachineBehaviourIndices.push_back(0);
    description.m_StateMachineBehaviourIndices.push_back(0);
    const Bytes bytes = WriteObject(*controller);

    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        // Each backend fills a fresh controller from the same bytes. Writing that controller again
        // must give those bytes back, which also covers the fields not checked one by one.
        AnimatorController* back = New<AnimatorController>("");
        ASSERT_TRUE(ReadObject(backend, bytes, *back)) << int(backend);
        EXPECT_EQ(WriteObject(*back), bytes) << int(backend);
        EXPECT_EQ(back->GetNameFromHash(NameHash("Show")), "Show");
        EXPECT_EQ(back->GetNameFromHash(NameHash("Hide")), "");
        EXPECT_EQ(Ids(back->GetAnimationClipList()), std::vector<int>(4, walk->GetInstanceID()));
        const auto& ranges =
            back->GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourRanges;
        ASSERT_EQ(ranges.size(), 2u);
        EXPECT_EQ(ranges[0].m_Key.m_StateID, 9u);
        EXPECT_EQ(ranges[1].m_Key.m_LayerIndex, 1);
        back->OnAfterLoad(kDidLoadFromDisk);
        ASSERT_NE(back->GetClipBindingSet(), nullptr);
        // Four entries of one clip give four slots: equal entries are not merged, since a slot is
        // found by its position in the list.
        EXPECT_EQ(back->GetClipBindingSet()->m_AnimationSet->m_ClipCount, 4u);
    }
}

// Slots follow the clip list by position, while links are made per entry that has a clip. The list
// {walk, run, walk, none} gives four slots but three links, two of them to walk.
TEST_F(AnimatorControllerTest, LoadingBuildsTheSetOnceAndLinksTheClips)
{
    AnimationClip* walk = Clip("walk");
    AnimationClip* run = Clip("run");
    AnimatorController* controller = Controller({walk, run, walk, nullptr});
    controller->OnAfterLoad(kDidLoadFromDisk);
    const ClipBindingSet* set = controller->GetClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Slots(*set),
              (std::vector<const ClipMuscleConstant*>{walk->GetMuscleClip(), run->GetMuscleClip(),
                                                      walk->GetMuscleClip(), nullptr}));
    EXPECT_EQ(controller->GetDependencyList().GetSize(), 3);
    EXPECT_EQ(walk->GetUserList().GetSize(), 2);

    // A second load must return the same set. The pointers are compared, so a rebuilt set with
    // equal content at another address would fail.
    controller->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(controller->GetClipBindingSet(), set);

    AnimatorController* empty = New<AnimatorController>("empty");
    // A constant that plays no clip still gets a set, with a count of 0. A null set therefore
    // means there is nothing to play from, not that the controller has no clips.
    empty->SetControllerConstant(BuildEmptyController(empty->GetAllocator()), 64);
    empty->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(empty->GetClipBindingSet(), nullptr);
    EXPECT_EQ(empty->GetClipBindingSet()->m_AnimationSet->m_ClipCount, 0u);
    EXPECT_EQ(empty->GetDependencyList().GetSize(), 0);
}

// One clip is listed for a constant with four clip slots, so loading refuses the constant and
// drops it. No set is built and no clip is linked.
TEST_F(AnimatorControllerTest, AConstantTheCheckRefusesIsReportedOnceAndDropped)
{
    AnimatorController* controller = Controller({Clip("only")}, "short");
    // The reason has to be fetched before loading, because the constant it is worked out from is
    // gone afterwards. The 1 is the length of the clip list.
    const std::string reason = CheckControllerConstant(*controller->GetControllerConstant(), 1);
    // One expected error stands for both loads below: the second must not report the refusal
    // again.
    TestLog::ExpectError("Animator controller short is refused: " + reason);
    controller->OnAfterLoad(kDidLoadFromDisk);
    controller->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetClipBindingSet(), nullptr);
    EXPECT_EQ(controller->GetDependencyList().GetSize(), 0);
}

TEST_F(AnimatorControllerTest, DestroyingTellsEveryUserLaterLinkedFirstAndEmptiesBothLists)
{
    AnimationClip* walk = Clip("walk");
    // The test destroys this controller itself, so it comes from NewAnimationObject and not from
    // the fixture's New, and the helper's steps are repeated here by hand.
    AnimatorController* controller = NewAnimationObject<AnimatorController>("screen");
    controller->SetControllerConstant(BuildScreenController(controller->GetAllocator()), 4096);
    for (int i = 0; i < 4; ++i)
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(walk));
    controller->OnAfterLoad(kDidLoadFromDisk);
    TestAnimationUser* first = User(*controller, "first");
    TestAnimationUser* second = User(*controller, "second");

    DestroySingleObject(controller);
    EXPECT_EQ(TestAnimationUser::Log(), (Lines{"OnDidModifyAnimatorController second",
                                               "OnDidModifyAnimatorController first"}));
    // Destroying the controller has to unlink the users as well as tell them; a node left in the
    // list would point into a destroyed object. The four links to walk go the same way.
    EXPECT_FALSE(first->node.IsInList());
    EXPECT_FALSE(second->node.IsInList());
    EXPECT_EQ(walk->GetUserList().GetSize(), 0);
}

TEST_F(AnimatorControllerTest, TheCopiedClipListIsIndependent)
{
    AnimationClip* walk = Clip("walk");
    AnimatorController* controller = Controller({walk, walk, walk, walk});
    AnimationClipList copy = controller->CopyAnimationClipList();
    EXPECT_EQ(Ids(copy), Ids(controller->GetAnimationClipList()));
    // Both kinds of change are tried on the copy, replacing an entry and growing the list. The
    // controller must still list walk four times.
    copy[0] = PPtr<AnimationClip>();
    copy.push_back(PPtr<AnimationClip>(walk));
    EXPECT_EQ(Ids(controller->GetAnimationClipList()), std::vector<int>(4, walk->GetInstanceID()));
}

// run fills entries 1 and 3, so the controller holds two links to it and passes on two messages.
// The next set keeps its four slots, with 1 and 3 empty, and the links fall from 4 to 2.
TEST_F(AnimatorControllerTest, ADestroyedClipLeavesAnEmptySlotInTheNextSet)
{
    AnimationClip* walk = Clip("walk");
    AnimationClip* run = NewAnimationObject<AnimationClip>("run");
    run->SetMuscleClipSize(1024);
    WriteObject(*run);
    AnimatorController* controller = Controller({walk, run, walk, run});
    controller->OnAfterLoad(kDidLoadFromDisk);
    TestAnimationUser* animator = User(*controller, "animator");

    // One link, and one message, per entry of the clip.
    DestroySingleObject(run);
    EXPECT_EQ(TestAnimationUser::Log(), (Lines{"OnDidModifyAnimatorController animator",
                                               "OnDidModifyAnimatorController animator"}));
    // The set is fetched after the clip is destroyed. A pointer taken earlier must not be used
    // across that change, since the old set referred to the data of run.
    const ClipBindingSet* set = controller->GetClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Slots(*set), (std::vector<const ClipMuscleConstant*>{
                               walk->GetMuscleClip(), nullptr, walk->GetMuscleClip(), nullptr}));
    EXPECT_EQ(controller->GetDependencyList().GetSize(), 2);
    // Losing a clip does not cut the users off: they stay linked to the controller and can hear
    // later changes.
    EXPECT_TRUE(animator->node.IsInList());
}

// Override controllers

TEST_F(AnimatorControllerTest, OverridesReplaceTheFirstMatchWhoseClipIsAlive)
{
    AnimationClip* a = Clip("a");
    AnimationClip* b = Clip("b");
    AnimationClip* c = Clip("c");
    AnimationClip* d = Clip("d");
    AnimationClip* unused = Clip("unused");
    AnimatorController* base = Controller({a, b, a, d});
    base->OnAfterLoad(kDidLoadFromDisk);
    // The last value is an ID that no clip of this test has. It stands for a replacement that
    // cannot be found.
    const int A = a->GetInstanceID(), B = b->GetInstanceID(), C = c->GetInstanceID(),
              D = d->GetInstanceID(), missing = 987654321;
    const struct
    {
        std::vector<AnimationClipOverride> overrides;
        // The two lists differ when a replacement is missing: the played list falls back to the
        // original, while the copied list keeps the replacement's ID. In the third row slot 0
        // plays a but is copied as the missing ID.
        std::vector<int> played, copied;
        // Counts the links to living clips in the copied list. For {missing, b, missing, d} that
        // is 2. The link to the base is not part of this count.
        int dependencies;
    } cases[] = {
        {{Replace(a, c)}, {C, B, C, D}, {C, B, C, D}, 4},
        {{Replace(a, c), Replace(a, d)}, {C, B, C, D}, {C, B, C, D}, 4},
        {{Replace(a, missing)}, {A, B, A, D}, {missing, B, missing, D}, 2},
        {{Replace(unused, c)}, {A, B, A, D}, {A, B, A, D}, 4},
    };
    for (const auto& test : cases)
    {
        AnimatorOverrideController* controller = Override(base, test.overrides);
        EXPECT_EQ(Ids(controller->GetAnimationClipList()), test.played);
        EXPECT_EQ(Ids(controller->CopyAnimationClipList()), test.copied);
        const ClipBindingSet* set = controller->GetClipBindingSet();
        ASSERT_NE(set, nullptr);
        // Slot 0 must hold the data of the clip played there, so the set agrees with the played
        // list and not with the copied one.
        EXPECT_EQ(Slots(*set)[0], PPtr<AnimationClip>(test.played[0])->GetMuscleClip());
        EXPECT_EQ(controller->GetDependencyList().GetSize(), test.dependencies);
        // The constant is the base's own, not a copy. It must not be used after the base is gone.
        EXPECT_EQ(controller->GetControllerConstant(), base->GetControllerConstant());
    }
}

// Overrides apply from the inside out. Inner turns {a, b, a, b} into {c, b, c, b}, and outer then
// turns b into e. Outer's entry for a finds nothing, because a was already replaced, so the result
// is {c, e, c, e}.
TEST_F(AnimatorControllerTest, AnOverrideOfAnOverrideAppliesBothOverTheInnermostConstant)
{
    AnimationClip* a = Clip("a");
    AnimationClip* b = Clip("b");
    AnimationClip* c = Clip("c");
    AnimationClip* e = Clip("e");
    AnimatorController* base = Controller({a, b, a, b});
    AnimatorOverrideController* inner = Override(base, {Replace(a, c)});
    AnimatorOverrideController* outer = Override(inner, {Replace(b, e), Replace(a, e)});
    const int C = c->GetInstanceID(), E = e->GetInstanceID();
    EXPECT_EQ(Ids(outer->GetAnimationClipList()), (std::vector<int>{C, E, C, E}));
    EXPECT_EQ(outer->GetControllerConstant(), base->GetControllerConstant());
    ASSERT_NE(outer->GetClipBindingSet(), nullptr);
    EXPECT_EQ(outer->GetNameFromHash(NameHash("Show")), base->GetNameFromHash(NameHash("Show")));

    // A change of the inner one reaches the outer one's users.
    TestAnimationUser* animator = User(*outer, "animator");
    // The animator is linked to outer, not to inner. The message reaches it because outer is a
    // user of inner and passes the call on to its own users.
    inner->OnDidModifyAnimatorController();
    EXPECT_EQ(TestAnimationUser::Log(), (Lines{"OnDidModifyAnimatorController animator"}));
    EXPECT_TRUE(animator->node.IsInList());
}

// The base lists its clip four times, yet the animator hears one message, since the override is
// linked to the base once. What came from the base is gone afterwards: set, constant and names.
// The override's own entries and its users remain.
TEST_F(AnimatorControllerTest, DestroyingTheBaseReleasesTheSetAndTellsTheAnimators)
{
    AnimationClip* a = Clip("a");
    AnimationClip* c = Clip("c");
    AnimatorController* base = NewAnimationObject<AnimatorController>("base");
    base->SetControllerConstant(BuildScreenController(base->GetAllocator()), 4096);
    for (int i = 0; i < 4; ++i)
        base->GetAnimationClips().push_back(PPtr<AnimationClip>(a));
    AnimatorOverrideController* controller = Override(base, {Replace(a, c)});
    TestAnimationUser* animator = User(*controller, "animator");
    // Makes sure a set exists before the base goes, so the null check further down shows that it
    // was released and not that it was missing from the start.
    ASSERT_NE(controller->GetClipBindingSet(), nullptr);

    DestroySingleObject(base);
    EXPECT_EQ(TestAnimationUser::Log(), (Lines{"OnDidModifyAnimatorController animator"}));
    EXPECT_EQ(controller->GetClipBindingSet(), nullptr);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetNameFromHash(NameHash("Show")), "");
    EXPECT_EQ(controller->GetClips().size(), 1u);
    EXPECT_TRUE(animator->node.IsInList());
}

TEST_F(AnimatorControllerTest, LoadingTellsTheUsersAndABaseSetLaterGetsTheOverrides)
{
    AnimationClip* a = Clip("a");
    AnimationClip* c = Clip("c");
    AnimatorOverrideController* controller = Override(nullptr, {Replace(a, c)});
    User(*controller, "animator");
    // Loading tells the users even though there is no base yet.
    controller->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(TestAnimationUser::Log(), (Lines{"OnDidModifyAnimatorController animator"}));

    // Without a base nothing is built and the overrides stay.
    EXPECT_EQ(controller->GetClipBindingSet(), nullptr);
    EXPECT_TRUE(controller->GetAnimationClipList().empty());
    ASSERT_EQ(controller->GetClips().size(), 1u);

    AnimatorController* base = Controller({a, a, a, a});
    // The entry stored earlier takes effect once the base is set: the base plays a in its four
    // slots, and slot 3 now holds c.
    controller->SetController(PPtr<RuntimeAnimatorController>(base));
    const ClipBindingSet* set = controller->GetClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Slots(*set)[3], c->GetMuscleClip());
    // The one user of the base is the override itself. The animator is linked to the override, so
    // it does not appear here.
    EXPECT_EQ(base->GetUserList().GetSize(), 1);
}

// Three shapes are covered: a controller that is its own base, two that are each other's base, and
// one outside the loop whose chain leads into it. They all behave as if no base were set.
TEST_F(AnimatorControllerTest, OverridesWhoseBasesLoopHaveNoBase)
{
    AnimationClip* a = Clip("a");
    AnimatorController* base = Controller({a, a, a, a});
    AnimatorOverrideController* self = Override(nullptr, {});
    self->SetController(PPtr<RuntimeAnimatorController>(self));
    AnimatorOverrideController* first = Override(base, {});
    AnimatorOverrideController* second = Override(first, {});
    // This call closes the loop, moving first from the real base to second. The link to the real
    // base must be released on the way, which the last check of the test confirms.
    first->SetController(PPtr<RuntimeAnimatorController>(second));
    AnimatorOverrideController* outside = Override(second, {});
    for (AnimatorOverrideController* controller : {self, first, second, outside})
    {
        EXPECT_EQ(controller->GetClipBindingSet(), nullptr);
        EXPECT_EQ(controller->GetControllerConstant(), nullptr);
        EXPECT_TRUE(controller->GetAnimationClipList().empty());
        EXPECT_EQ(controller->GetNameFromHash(1), "");
        // The call has to return. Were the members of a loop linked as users of each other, the
        // message would go round without end.
        controller->OnDidModifyAnimatorController();
    }
    EXPECT_EQ(self->GetUserList().GetSize(), 0);
    EXPECT_EQ(base->GetUserList().GetSize(), 0);
}

TEST_F(AnimatorControllerTest, OverrideStoredFormHasNoVersionAndRoundTrips)
{
    AnimationClip* a = Clip("a");
    AnimationClip* c = Clip("c");
    AnimatorController* base = Controller({a, a, a, a});
    AnimatorOverrideController* controller = Override(base, {Replace(a, c), Replace(c, a)});
    const TypeTree tree = ObjectTree(*controller);
    // A version of 1 is what the tree shows for a type that sets none.
    EXPECT_EQ(tree.GetNode(0).version, 1);
    EXPECT_EQ(TopLevelFields(tree),
              (std::vector<std::string>{"m_Name", "m_Controller", "m_Clips"}));

    const Bytes bytes = WriteObject(*controller);
    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        AnimatorOverrideController* back = New<AnimatorOverrideController>("");
        ASSERT_TRUE(ReadObject(backend, bytes, *back)) << int(backend);
        EXPECT_EQ(WriteObject(*back), bytes) << int(backend);
        EXPECT_EQ(back->GetController().GetInstanceID(), base->GetInstanceID());
        ASSERT_EQ(back->GetClips().size(), 2u);
        // The second entry maps c back to a, the reverse of the first, so swapping the entries or
        // the two fields of one would be noticed.
        EXPECT_EQ(back->GetClips()[1].m_OverrideClip.GetInstanceID(), a->GetInstanceID());
    }
}
}  // namespace
