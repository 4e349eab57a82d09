/*
 * Checks how a rect transform gets its rectangle and position from anchors, pivot, size and
 * parent, and which messages follow a change. The geometry tests hang rects from NewRect below a
 * Screen and compare numbers and the scene log. That log is one shared list, so a test calls
 * TakeSceneLog to drop the entries of its setup before the step it measures. Screen destroys its
 * own hierarchy; roots made outside it are destroyed by the test itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Log = std::vector<std::string>;

// A game object with a rect transform and a TestComponent logging under its name.
RectTransform& NewRect(const char* name, Transform* parent = nullptr)
{
    // Passing this class ID makes the object's transform a RectTransform, which the static_cast
    // below relies on.
    GameObject& gameObject = NewGameObject(name, true, ClassID(RectTransform));
    AddTestComponent<TestComponent>(gameObject);
    auto& rect = static_cast<RectTransform&>(*gameObject.GetTransform());
    if (parent != nullptr)
    {
        EXPECT_TRUE(rect.SetParent(parent, kLocalPositionStays));
    }
    return rect;
}

// The log entries that name the message.
Log Only(const Log& log, const std::string& message)
{
    // A substring match, so the receiver's name in front does not matter. The order is kept,
    // because tests compare the order of delivery.
    Log kept;
    for (const std::string& entry : log)
        if (entry.find(message) != std::string::npos)
            kept.push_back(entry);
    return kept;
}

// The parent rectangle (0, 0, 800, 600): its pivot at the lower left corner.
struct Screen
{
    Screen() : root(NewRect("P"))
    {
        // With the default centred pivot the rectangle would start at (-400, -300) instead of the
        // origin.
        root.SetPivot(Vector2f(0, 0));
        root.SetSizeDelta(Vector2f(800, 600));
    }
    // Takes everything still below the root with it, so references to those children end here. A
    // rect moved to another root is not reached.
    ~Screen() { DestroyTestHierarchy(root.GetGameObject()); }
    RectTransform& root;
};

// The default anchors sit at the parent's centre, 0.5 * 800 and 0.5 * 600, which gives the
// position (400, 300). The default size is 100 by 100 around a centred pivot, so the rectangle
// starts at -50 in its own space and at 400 - 50 = 350 and 300 - 50 = 250 in the parent's.
TEST(RectTransform, DefaultsUnderAnEightHundredBySixHundredParent)
{
    Screen screen;
    EXPECT_EQ(screen.root.GetRect(), Rectf(0, 0, 800, 600));
    RectTransform& child = NewRect("C", &screen.root);
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(400, 300, 0));
    EXPECT_EQ(child.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_EQ(child.CalculateParentSpaceRect(), Rectf(350, 250, 100, 100));
    EXPECT_EQ(child.CalculatePivotPosition(), Vector3f(400, 300, 0));
}

// A size is the parent's size times the anchor span, plus the size delta. At 1000 by 500,
// Stretched spans all of it, and Inner gets 0.5 * 1000 = 500 by 500; centred pivots put their
// corners at (-500, -250) and (-250, -250).
TEST(RectTransform, ParentSizeChangesReachTheChildrenFirst)
{
    Screen screen;
    RectTransform& fixed = NewRect("Fixed", &screen.root);
    RectTransform& stretched = NewRect("Stretched", &screen.root);
    stretched.SetAnchorMin(Vector2f(0, 0));
    stretched.SetAnchorMax(Vector2f(1, 1));
    stretched.SetSizeDelta(Vector2f(0, 0));
    EXPECT_EQ(stretched.GetRect(), Rectf(-400, -300, 800, 600));
    // Below a plain transform the rectangle logic stops.
    Transform& plain = NewTransform("Plain", &stretched);
    RectTransform& belowPlain = NewRect("BelowPlain", &plain);
    RectTransform& inner = NewRect("Inner", &stretched);
    inner.SetAnchorMin(Vector2f(0, 0));
    inner.SetAnchorMax(Vector2f(0.5f, 1));
    inner.SetSizeDelta(Vector2f(0, 0));
    TakeSceneLog();

    // The comparison below is exact: an entry from Fixed or BelowPlain would fail it, as would a
    // parent told before its child.
    screen.root.SetSizeDelta(Vector2f(1000, 500));
    EXPECT_EQ(
        Only(TakeSceneLog(), "OnRectTransformDimensionsChange"),
        (Log{"Inner OnRectTransformDimensionsChange", "Stretched OnRectTransformDimensionsChange",
             "P OnRectTransformDimensionsChange"}));
    EXPECT_EQ(stretched.GetRect(), Rectf(-500, -250, 1000, 500));
    EXPECT_EQ(inner.GetRect(), Rectf(-250, -250, 500, 500));
    EXPECT_EQ(fixed.GetRect(), Rectf(-50, -50, 100, 100));       // same size: not told
    EXPECT_EQ(fixed.GetLocalPosition(), Vector3f(500, 250, 0));  // but moved with the centre
    EXPECT_EQ(belowPlain.GetRect(), Rectf(-50, -50, 100, 100));
}

// The anchored position is measured from the anchor point, here the parent's centre at (400, 300):
// 10 - 400 = -390 and 0 - 300 = -300.
TEST(RectTransform, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    Screen screen;
    RectTransform& child = NewRect("C", &screen.root);
    TakeSceneLog();
    child.SetLocalPosition(Vector3f(10, 0, 0));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(-390, -300));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(10, 0, 0));
    EXPECT_EQ(child.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_TRUE(Only(TakeSceneLog(), "OnRectTransformDimensionsChange").empty());

    // A sibling move carries no position change of its own.
    RectTransform& sibling = NewRect("S", &screen.root);
    (void)sibling;
    // The sibling was added after the child, so the child stands at index 0 and has an index 1 to
    // move to.
    child.SetSiblingIndex(1, true);
    EXPECT_EQ(&screen.root.GetChild(1), &child);
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(-390, -300));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(10, 0, 0));
}

TEST(RectTransform, KeepWorldReparentingKeepsSizeAndWorldPosition)
{
    Screen screen;
    RectTransform& other = NewRect("Other");
    other.SetSizeDelta(Vector2f(400, 300));
    other.SetLocalPosition(Vector3f(100, 50, 0));
    RectTransform& fixed = NewRect("Fixed", &screen.root);
    RectTransform& stretched = NewRect("Stretched", &screen.root);
    stretched.SetAnchorMin(Vector2f(0, 0));
    stretched.SetAnchorMax(Vector2f(1, 1));
    stretched.SetSizeDelta(Vector2f(0, 0));

    // Size and world position are read before the move, since SetParent recomputes both against
    // the new parent.
    for (RectTransform* rect : {&fixed, &stretched})
    {
        Rectf size = rect->GetRect();
        Vector3f world = rect->GetPosition();
        EXPECT_TRUE(rect->SetParent(&other, kWorldPositionStays));
        EXPECT_EQ(rect->GetParent(), &other);
        EXPECT_FLOAT_EQ(rect->GetRect().width, size.width);
        EXPECT_FLOAT_EQ(rect->GetRect().height, size.height);
        ExpectNear(rect->GetPosition(), world, 1e-3f);
    }
    // The full anchors already supply the new parent's 400 by 300, so the delta must make up the
    // rest of the old 800 by 600: 800 - 400 and 600 - 300.
    EXPECT_EQ(stretched.GetSizeDelta(), Vector2f(400, 300));
    // Both rects hang below Other by now, so Screen's destructor would not reach them.
    DestroyTestHierarchy(other.GetGameObject());
}

TEST(RectTransform, RemovalIsAnnouncedToTheWholeSubtree)
{
    Screen screen;
    RectTransform& child = NewRect("C", &screen.root);
    NewRect("G", &child);
    int reapplied = 0;
    // Being static, the pointer can be used in the lambda without a capture, and a lambda without
    // captures can become a plain function pointer.
    static int* s_Reapplied = nullptr;
    s_Reapplied = &reapplied;
    const auto installed =
        std::exchange(g_RectTransformScriptCalls.EntriesForTests().reapplyDrivenProperties,
                      [](RectTransform&) { ++*s_Reapplied; });
    TakeSceneLog();

    // Called on the rect transform directly, so the TestComponent beside it logs no deactivation
    // of its own. The parent is told before its child, the reverse of a size change.
    child.Deactivate(kWillDestroySingleComponentDeactivate);
    EXPECT_EQ(TakeSceneLog(), (Log{"C OnRectTransformRemoved", "G OnRectTransformRemoved"}));
    EXPECT_EQ(reapplied, 1);
    child.Deactivate(kNormalDeactivate);
    child.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(TakeSceneLog().empty());
    // Each of the three calls reapplies the driven properties once, but only the first, which
    // announces destruction, sends messages.
    EXPECT_EQ(reapplied, 3);
    // Must happen before the test returns, as the replacement counts into a local variable. The
    // checks above are EXPECTs, which do not leave the test early; an ASSERT could skip this line.
    g_RectTransformScriptCalls.EntriesForTests().reapplyDrivenProperties = installed;
}

TEST(RectTransform, TheAnchoredPositionWasOnceStoredAsThePosition)
{
    const RenamedFieldRegistry::OldNames* names =
        RenamedFieldRegistry::Global().Find("RectTransform", "m_AnchoredPosition");
    // Has to stop the test on failure, because the next line dereferences the pointer.
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(RenamedFieldRegistry::Contains(*names, "m_Position"));
}

// The cases bracket a tolerance of about a millionth of the value: near 100 a step of 0.00007 is
// dropped and 0.0002 is taken, near 1000000 a step of 0.5 is dropped and 2 is taken.
TEST(RectTransform, SettersIgnoreApproximatelyEqualValues)
{
    struct Case
    {
        Vector2f from;
        Vector2f to;
        bool changes;
    } cases[] = {
        {{100, 100}, {100.00007f, 100}, false},
        {{100, 100}, {100.0002f, 100}, true},
        {{100, 100}, {100, 99.9998f}, true},
        {{1000000, 100}, {1000000.5f, 100}, false},  // relative to the size of the values
        {{1000000, 100}, {1000002, 100}, true},
    };
    for (const Case& c : cases)
    {
        RectTransform& rect = NewRect("R");
        rect.SetSizeDelta(c.from);
        // Setting the start value may send a message too, which must not count in the check below.
        TakeSceneLog();
        rect.SetSizeDelta(c.to);
        EXPECT_EQ(rect.GetSizeDelta() == c.to, c.changes) << c.to.x << " " << c.to.y;
        EXPECT_EQ(Only(TakeSceneLog(), "OnRectTransformDimensionsChange").size(),
                  c.changes ? 1u : 0u);
        DestroyTestHierarchy(rect.GetGameObject());
    }
}
}  // namespace
