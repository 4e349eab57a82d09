// Marking a rect queues one rebuild of its layout root, and the rebuild runs
// the four passes over the root's subtree.

#include <gtest/gtest.h>

#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

namespace
{
using namespace TavixEngine::UI;
using LayoutScripts::TestController;
using LayoutScripts::TestGroup;
using LayoutScripts::TestSelfController;
using LayoutScripts::TestSizeSource;

using LayoutRebuilderTest = LayoutTest;

TEST_F(LayoutRebuilderTest, MarkingARectQueuesTheHighestOfItsConsecutiveGroups)
{
    // Top carries no group, so the walk up from Item passes Inner and Outer and ends there,
    // leaving Outer as the highest group of the unbroken run.
    RectTransform* top = NewRect("Top");
    RectTransform* outer = NewRect("Outer", top);
    RectTransform* inner = NewRect("Inner", outer);
    RectTransform* item = NewRect("Item", inner);
    Add<TestGroup>(outer, "TestGroup");
    Add<TestGroup>(inner, "TestGroup");
    // The three marks start at different depths but resolve to the same root, and the queue holds
    // that root once.
    LayoutRebuilder::MarkLayoutForRebuild(item);
    LayoutRebuilder::MarkLayoutForRebuild(inner);
    LayoutRebuilder::MarkLayoutForRebuild(outer);
    EXPECT_EQ(QueuedRoots(), Lines{"Outer"});
}

TEST_F(LayoutRebuilderTest, ARectWithoutGroupAboveOrControllerQueuesOnlyWithAController)
{
    RectTransform* parent = NewRect("Parent");
    RectTransform* plain = NewRect("Plain", parent);
    // A size source alone doesn't make a rect a layout root: with no group on the parent and no
    // controller on the rect itself, the mark is dropped.
    AddSizeSource(plain, 10.0f, 20.0f);
    LayoutRebuilder::MarkLayoutForRebuild(plain);
    // Marking null is accepted and queues nothing.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_EQ(QueuedRoots(), Lines{});

    TestController* controller = Add<TestController>(plain, "TestController");
    // A disabled controller counts as none, so the same mark is still dropped. Once it is enabled,
    // the rect becomes its own root without any group above it.
    controller->set_enabled(false);
    LayoutRebuilder::MarkLayoutForRebuild(plain);
    EXPECT_EQ(QueuedRoots(), Lines{});
    controller->set_enabled(true);
    LayoutRebuilder::MarkLayoutForRebuild(plain);
    EXPECT_EQ(QueuedRoots(), Lines{"Plain"});
}

TEST_F(LayoutRebuilderTest, ADisabledGroupEndsTheWalkUpwards)
{
    RectTransform* top = NewRect("Top");
    RectTransform* off = NewRect("Off", top);
    RectTransform* low = NewRect("Low", off);
    RectTransform* item = NewRect("Item", low);
    Add<TestGroup>(top, "TestGroup");
    // From Item the walk finds Low's group and then meets the disabled one on Off. It stops there,
    // so Top isn't reached although its own group is enabled.
    Add<TestGroup>(off, "TestGroup")->set_enabled(false);
    Add<TestGroup>(low, "TestGroup");
    LayoutRebuilder::MarkLayoutForRebuild(item);
    EXPECT_EQ(QueuedRoots(), Lines{"Low"});
}

TEST_F(LayoutRebuilderTest, OneRootMarkedTwiceInAFrameIsRebuiltOnce)
{
    RectTransform* root = NewRect("Root");
    RectTransform* item = NewRect("Item", root);
    Add<TestGroup>(root, "TestGroup");
    LayoutRebuilder::MarkLayoutForRebuild(item);
    LayoutRebuilder::MarkLayoutForRebuild(root);
    EXPECT_EQ(QueuedRoots(), Lines{"Root"});
    Frame();
    // Each axis computes sizes and then sets rects, with x finished before y. Item has neither
    // source nor controller and so logs nothing.
    EXPECT_EQ(TakePasses(), (Lines{"group-size-x Root", "group-set-x Root", "group-size-y Root",
                                   "group-set-y Root"}));
    // The first frame emptied the queue, and a frame without a new mark runs no pass.
    Frame();
    EXPECT_EQ(TakePasses(), Lines{});

    // A rebuilder equals another of the same root, whatever made it.
    auto* a = New<LayoutRebuilder>(root);
    // Two separate objects are made for one root, so equality must rest on the root and not on the
    // identity of the rebuilder. The hash codes have to agree as well, since equal objects with
    // different hashes would be missed in a hashed lookup.
    auto* b = New<LayoutRebuilder>(root);
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // Item lies in the same layout as Root, but the rebuilder compares the rect it was given and
    // doesn't resolve it to a layout root first.
    EXPECT_FALSE(a->Equals(New<LayoutRebuilder>(item)));
    EXPECT_EQ(TavixEngine::ToUTF8(a->ToString()),
              "Layout rebuild of Root (TavixEngine.RectTransform)");
}

TEST_F(LayoutRebuilderTest, SizesAreComputedChildrenFirstAndRectsSetParentsFirstPerAxis)
{
    RectTransform* root = NewRect("Root");
    RectTransform* a = NewRect("A", root);
    RectTransform* b = NewRect("B", root);
    RectTransform* leaf = NewRect("Leaf", a);
    Add<TestGroup>(root, "TestGroup");
    Add<TestGroup>(a, "TestGroup");
    // B is given both a source and a controller, so it shows up in the size passes and the set
    // passes. Leaf has only a source and is absent from the set passes.
    AddSizeSource(b, 0.0f, 0.0f);
    AddSizeSource(leaf, 0.0f, 0.0f);
    Add<TestController>(b, "TestController");
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    Frame();
    // Sizes run from the bottom up because a group's size depends on its children: Leaf before A,
    // then A and B before Root. Rects are set from the top down because a child is placed within
    // its parent's new size. All of x is done before y starts, so a height can depend on a width
    // that is already set.
    EXPECT_EQ(TakePasses(), (Lines{
                                "size-x Leaf",
                                "group-size-x A",
                                "size-x B",
                                "group-size-x Root",
                                "group-set-x Root",
                                "group-set-x A",
                                "set-x B",
                                "size-y Leaf",
                                "group-size-y A",
                                "size-y B",
                                "group-size-y Root",
                                "group-set-y Root",
                                "group-set-y A",
                                "set-y B",
                            }));
}

TEST_F(LayoutRebuilderTest, ABranchWithoutSourceOrControllerAtItsTopIsNotVisited)
{
    // Bare has no layout component, so the passes turn back there and don't find the source and
    // controller on Deep below it.
    RectTransform* root = NewRect("Root");
    RectTransform* bare = NewRect("Bare", root);
    RectTransform* deep = NewRect("Deep", bare);
    Add<TestGroup>(root, "TestGroup");
    AddSizeSource(deep, 0.0f, 0.0f);
    Add<TestController>(deep, "TestController");
    TestSizeSource* off = AddSizeSource(NewRect("Off", root), 0.0f, 0.0f);
    // A disabled source is treated like a missing one, so Off contributes no entry either.
    off->set_enabled(false);
    LayoutRebuilder::MarkLayoutForRebuild(root);
    Frame();
    EXPECT_EQ(TakePasses(), (Lines{"group-size-x Root", "group-set-x Root", "group-size-y Root",
                                   "group-set-y Root"}));
}

TEST_F(LayoutRebuilderTest, SelfControllersRunBeforeTheOtherControllersOfTheirObject)
{
    RectTransform* root = NewRect("Root");
    // The group is added before the self controller, so plain component order would set the group
    // first. The expected lines have self-x ahead of group-set-x, and the same on y.
    Add<TestGroup>(root, "TestGroup");
    Add<TestSelfController>(root, "TestSelfController");
    LayoutRebuilder::MarkLayoutForRebuild(root);
    Frame();
    EXPECT_EQ(TakePasses(), (Lines{"group-size-x Root", "self-x Root", "group-set-x Root",
                                   "group-size-y Root", "self-y Root", "group-set-y Root"}));
}

TEST_F(LayoutRebuilderTest, DrivenValuesAppliedAgainMarkTheLayout)
{
    RectTransform* root = NewRect("Root");
    RectTransform* item = NewRect("Item", root);
    Add<TestGroup>(root, "TestGroup");
    // This must come before the send below. Marking null adds no root itself, so the one found in
    // the queue can only come from the reapplied driven values.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);  // the class is set up
    // The notice names Item, but what gets queued is Root: it goes through the same search for a
    // layout root as a direct mark.
    RectTransform::SendReapplyDrivenProperties(item);
    EXPECT_EQ(QueuedRoots(), Lines{"Root"});
}
}  // namespace
