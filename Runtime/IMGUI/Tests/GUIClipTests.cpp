/*
 * Checks how the clip stack turns pointer positions into group coordinates, clips nested groups,
 * filters event types and reports misuse. A test builds an event, opens the stack with BeginOnGUI,
 * pushes groups and then compares the stack's entries with the event, whose pointer the stack
 * rewrites in place. Pop and EndOnGUI undo those rewrites, so many tests end by looking for the
 * original position. The stack and the enabled flag live in the shared GUIState, not in the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/IMGUI/Tests/GUITestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
class GUIClipTest : public GUITest
{
protected:
    GUIClipState& Clip() { return GetGUIState().clipState; }
    static InputEvent Pointer(int type, Vector2f position, Vector2f delta = Vector2f(0, 0))
    {
        InputEvent e = Event(type, position.x, position.y);
        e.delta = delta;
        return e;
    }
};

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(GUIClipTest, TheTopLevelIsTheAbsoluteSpace)
{
    InputEvent e = Pointer(InputEvent::kMouseDown, Vector2f(30, 40), Vector2f(2, 3));
    Clip().BeginOnGUI(e);
    EXPECT_EQ(e.mousePosition, Vector2f(30, 40));
    EXPECT_EQ(e.delta, Vector2f(2, 3));
    EXPECT_TRUE(Clip().IsMouseInside());
    // The top level reaches from -10000 to 30000 on both axes, far beyond a screen, so that it
    // cuts nothing off ordinary groups.
    ExpectRect(Clip().GetVisibleRect(), -10000, -10000, 40000, 40000);
    Clip().EndOnGUI(e);
    EXPECT_TRUE(Clip().GetStack().empty());
}

// Pushes into a parent group at (100, 50) of 200 x 100 with the pointer at
// (110, 60) moved by (4, 0).
struct PushCase
{
    const char* name;
    Rectf rect;
    Vector2f scroll;
    // The part of the group left after clipping, in absolute coordinates.
    Rectf physical;
    // The scroll passed in plus whatever was cut off at the left and top, which keeps the group's
    // origin where it was.
    Vector2f scrollOffset;
    Vector2f local;  // the pointer in the group's coordinates
    bool inside;
};

TEST_F(GUIClipTest, GroupsClipToTheirParentAndKeepTheirOrigin)
{
    // The parent ends at (300, 150). Traced for "partly left": the group starts at 100 - 30 = 70
    // and is cut at 100, so 30 of its 50 units go and 20 stay. The cut becomes a scroll offset of
    // -30, and the pointer reads 110 - 100 + 30 = 40 from the uncut origin. A group wholly outside
    // keeps its corner but has size zero.
    const PushCase cases[] = {
        {"inside", Rectf(10, 5, 50, 20), Vector2f(0, 0), Rectf(110, 55, 50, 20), Vector2f(0, 0),
         Vector2f(0, 5), true},
        {"scrolled", Rectf(10, 5, 50, 20), Vector2f(-3, -2), Rectf(110, 55, 50, 20),
         Vector2f(-3, -2), Vector2f(3, 7), true},
        {"partly left", Rectf(-30, 0, 50, 20), Vector2f(0, 0), Rectf(100, 50, 20, 20),
         Vector2f(-30, 0), Vector2f(40, 10), true},
        {"partly above and right", Rectf(180, -10, 50, 20), Vector2f(0, 0), Rectf(280, 50, 20, 10),
         Vector2f(0, -10), Vector2f(-170, 20), false},
        {"outside", Rectf(300, 200, 50, 20), Vector2f(0, 0), Rectf(400, 250, 0, 0), Vector2f(0, 0),
         Vector2f(-290, -190), false},
    };
    for (const PushCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputEvent e = Pointer(InputEvent::kMouseDrag, Vector2f(110, 60), Vector2f(4, 0));
        Clip().BeginOnGUI(e);
        Clip().Push(e, Rectf(100, 50, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        Clip().Push(e, c.rect, c.scroll, Vector2f(0, 0), false);
        const GUIClipEntry& inner = Clip().GetStack().back();
        ExpectRect(inner.physicalRect, c.physical.x, c.physical.y, c.physical.width,
                   c.physical.height);
        EXPECT_EQ(inner.scrollOffset, c.scrollOffset);
        EXPECT_EQ(e.mousePosition, c.local);
        // A group only shifts the origin, so a movement keeps its length.
        EXPECT_EQ(e.delta, Vector2f(4, 0));
        EXPECT_EQ(Clip().IsMouseInside(), c.inside);
        // The visible rectangle is in the group's own coordinates: for "partly left" it starts at
        // x = 30, the first unit that was not cut off.
        ExpectRect(Clip().GetVisibleRect(), -c.scrollOffset.x, -c.scrollOffset.y, c.physical.width,
                   c.physical.height);
        Clip().Pop(e);
        Clip().Pop(e);
        // The pops have to bring back the absolute position exactly, or the error would add up
        // over sibling groups.
        EXPECT_EQ(e.mousePosition, Vector2f(110, 60));
        Clip().EndOnGUI(e);
    }
}

TEST_F(GUIClipTest, OffsetsAddUpAndAResetStartsTheRenderOffsetAfresh)
{
    InputEvent e = Pointer(InputEvent::kLayout, Vector2f(0, 0));
    Clip().BeginOnGUI(e);
    Clip().Push(e, Rectf(-10, 20, 100, 100), Vector2f(1, 2), Vector2f(5, 6), false);
    // Copied, so that the entry can still be read after the next Push changes the stack.
    const GUIClipEntry outer = Clip().GetStack().back();
    EXPECT_EQ(outer.scrollOffset, Vector2f(1, 2));
    EXPECT_EQ(outer.globalScrollOffset, Vector2f(1, 2));
    EXPECT_EQ(outer.renderOffset, Vector2f(5, 6));
    // The last argument asks for the reset: the outer render offset (5, 6) is missing from the sum
    // expected below, while the scroll offsets still add up to (1 + 7, 2 + 8).
    Clip().Push(e, Rectf(3, 4, 10, 10), Vector2f(7, 8), Vector2f(1, 1), true);
    const GUIClipEntry inner = Clip().GetStack().back();
    EXPECT_EQ(inner.globalScrollOffset, Vector2f(8, 10));
    // scrollOffset + clipped position + render offset.
    EXPECT_EQ(inner.renderOffset,
              Vector2f(7 + inner.physicalRect.x + 1, 8 + inner.physicalRect.y + 1));
    // The screen rectangle holds the rectangle as it was passed, relative to the parent.
    ExpectRect(inner.screenRect, 3, 4, 10, 10);
    Clip().Clear();
    EXPECT_TRUE(Clip().GetStack().empty());
}

TEST_F(GUIClipTest, MisusesAreReportedAndChangeNothing)
{
    InputEvent e = Pointer(InputEvent::kMouseDown, Vector2f(30, 40));
    // Each expected error is announced before the call that logs it. This Push comes without a
    // BeginOnGUI, so there is no parent to clip against, and neither stack nor pointer may change.
    TestLog::ExpectError("GUIClip pushing empty stack not allowed.");
    Clip().Push(e, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(Clip().GetStack().empty());
    EXPECT_EQ(e.mousePosition, Vector2f(30, 40));

    Clip().BeginOnGUI(e);
    TestLog::ExpectError("Invalid GUIClip stack popping");
    // The one entry left is the top level, which belongs to BeginOnGUI and EndOnGUI; Pop must
    // refuse to take it.
    Clip().Pop(e);
    EXPECT_EQ(Clip().GetStack().size(), 1u);

    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    Clip().SetMatrix(e, scale);
    // The pointer goes through the inverse of the matrix: at scale 2, (30, 40) becomes (15, 20).
    EXPECT_EQ(e.mousePosition, Vector2f(15, 20));
    Matrix4x4f flat;
    // A zero scale on Z leaves the matrix without an inverse, so the pointer could not be mapped;
    // the former matrix has to stay in force.
    flat.SetScale(Vector3f(1, 1, 0));
    TestLog::ExpectError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                         "invertible. Did you scale by 0 on Z-axis?");
    Clip().SetMatrix(e, flat);
    EXPECT_TRUE(Clip().GetMatrix().ApproxEqual(scale, 0.0f));
    EXPECT_EQ(e.mousePosition, Vector2f(15, 20));
    Clip().EndOnGUI(e);
}

TEST_F(GUIClipTest, ScrollWheelDeltasIgnoreMatricesAndGroups)
{
    InputEvent e = Pointer(InputEvent::kScrollWheel, Vector2f(30, 40), Vector2f(0, -3));
    Clip().BeginOnGUI(e);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    Clip().SetMatrix(e, scale);
    Clip().Push(e, Rectf(5, 5, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    // A wheel delta is no distance on the screen, so the scale of 2 must not halve the -3.
    EXPECT_EQ(e.delta, Vector2f(0, -3));
    // First the matrix, then the group: (30, 40) / 2 = (15, 20), less the group's corner (5, 5)
    // gives (10, 15).
    EXPECT_EQ(e.mousePosition, Vector2f(10, 15));
    Clip().Pop(e);
    Clip().EndOnGUI(e);
    EXPECT_EQ(e.mousePosition, Vector2f(30, 40));
}

TEST_F(GUIClipTest, TheTypeSeenIgnoresPointerEventsOutsideTheClipAndAllButThePassesWhileDisabled)
{
    // The type each event shows the GUI code in a group at (100, 50, 200, 100):
    // with the pointer inside it, outside it, and inside it with the GUI
    // disabled (outside and disabled reads as disabled).
    const int ignored = InputEvent::kIgnore;
    const struct
    {
        // The type put into the event, then the type that GetType must report in each situation.
        // Moves, drags, keys and the wheel still get through with the pointer outside, since only
        // some pointer types are tied to the clip.
        int type, inside, outside, disabled;
    } cases[] = {
        {InputEvent::kMouseDown, InputEvent::kMouseDown, ignored, ignored},
        {InputEvent::kMouseUp, InputEvent::kMouseUp, ignored, ignored},
        {InputEvent::kMouseMove, InputEvent::kMouseMove, InputEvent::kMouseMove, ignored},
        {InputEvent::kMouseDrag, InputEvent::kMouseDrag, InputEvent::kMouseDrag, ignored},
        {InputEvent::kKeyDown, InputEvent::kKeyDown, InputEvent::kKeyDown, ignored},
        {InputEvent::kScrollWheel, InputEvent::kScrollWheel, InputEvent::kScrollWheel, ignored},
        {InputEvent::kRepaint, InputEvent::kRepaint, InputEvent::kRepaint, InputEvent::kRepaint},
        {InputEvent::kLayout, InputEvent::kLayout, InputEvent::kLayout, InputEvent::kLayout},
        {9, 9, ignored, ignored},
        {10, 10, ignored, ignored},
        {InputEvent::kUsed, InputEvent::kUsed, InputEvent::kUsed, InputEvent::kUsed},
        {InputEvent::kRefusedPointerEvent, InputEvent::kRefusedPointerEvent, ignored, ignored},
    };
    GUIState& gui = GetGUIState();
    for (const auto& c : cases)
    {
        const struct
        {
            const char* name;
            Vector2f pointer;
            int enabled, expected;
        } states[] = {{"inside", Vector2f(150, 80), 1, c.inside},
                      {"outside", Vector2f(20, 20), 1, c.outside},
                      {"disabled", Vector2f(150, 80), 0, c.disabled},
                      {"disabled outside", Vector2f(20, 20), 0, c.disabled}};
        // Each state gets a fresh event and a balanced pass, so no pointer rewrite carries over to
        // the next one.
        for (const auto& state : states)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << state.name);
            InputEvent e = Pointer(c.type, state.pointer);
            Clip().BeginOnGUI(e);
            Clip().Push(e, Rectf(100, 50, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
            gui.enabled = state.enabled;
            // GetType depends on the shared clip stack and enabled flag, so it has to be asked
            // while the group is still pushed.
            EXPECT_EQ(e.GetType(), state.expected);
            // The flag is shared state and would otherwise disable the GUI for the cases that
            // follow.
            gui.enabled = 1;
            Clip().Pop(e);
            Clip().EndOnGUI(e);
        }
    }
}

TEST_F(GUIClipTest, AnUnbalancedPassIsReportedUnlessItsEventWasIgnoredOrUsed)
{
    struct Case
    {
        // The event's type when the pass ends, which decides whether leftover entries are
        // reported.
        int type;
        int extraPushes;
        int pops;
        const char* error;
        // Entries still on the stack after EndOnGUI, which takes one entry off and leaves the
        // surplus.
        size_t left;
    };
    const Case cases[] = {
        {InputEvent::kRepaint, 1, 0,
         "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are "
         "balanced)",
         1},
        {InputEvent::kUsed, 1, 0, nullptr, 1},
        {InputEvent::kIgnore, 2, 0, nullptr, 2},
        {InputEvent::kRepaint, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        InputEvent e = Pointer(InputEvent::kRepaint, Vector2f(7, 8));
        // The case before may have left entries behind; they must not count in this pass, as the
        // last case shows by ending with none after one that left two.
        Clip().BeginOnGUI(e);
        for (int i = 0; i < c.extraPushes; ++i)
            Clip().Push(e, Rectf(1, 1, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false);
        // Changed after the pushes, as when a control uses the event in the middle of a group and
        // the pops are skipped.
        e.type = c.type;
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        Clip().EndOnGUI(e);
        EXPECT_EQ(Clip().GetStack().size(), c.left);
        // The pointer comes back even when groups were left open.
        EXPECT_EQ(e.mousePosition, Vector2f(7, 8));
    }
    // A pass that popped its top entry itself.
    InputEvent e = Pointer(InputEvent::kRepaint, Vector2f(7, 8));
    Clip().BeginOnGUI(e);
    Clip().Clear();
    e.mousePosition = Vector2f(1, 1);
    TestLog::ExpectError(
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
        "balanced)");
    Clip().EndOnGUI(e);
    // With the stack empty there is no entry to restore from, so the pointer keeps the value set
    // above.
    EXPECT_EQ(e.mousePosition, Vector2f(1, 1));
}

TEST_F(GUIClipTest, TheClipTextureMatrixMapsTheVisibleRectangleInside)
{
    struct Case
    {
        Rectf rect;
        Vector2f point;
        Vector2f uv;
    };
    // The rectangle lands on the range from 1/16 to 15/16, leaving a margin on each side. For a
    // width of 14 the scale is 0.875 / 14 = 0.0625, so x = 14 gives 0.0625 + 0.875 = 0.9375. The
    // third rectangle spans -10 to 60 and 20 to 55, and its centre (25, 37.5) gives 0.5.
    const Case cases[] = {
        {Rectf(0, 0, 14, 7), Vector2f(0, 0), Vector2f(0.0625f, 0.0625f)},
        {Rectf(0, 0, 14, 7), Vector2f(14, 7), Vector2f(0.9375f, 0.9375f)},
        {Rectf(-10, 20, 70, 35), Vector2f(25, 37.5f), Vector2f(0.5f, 0.5f)},
        // Without area, everything lands on the transparent corner.
        {Rectf(0, 0, 0, 10), Vector2f(5, 5), Vector2f(0, 0)},
        {Rectf(3, 4, 10, -1), Vector2f(5, 5), Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        const Matrix4x4f m = GUIClipTextureMatrix(c.rect);
        const Vector3f uv = m.MultiplyPoint3(Vector3f(c.point.x, c.point.y, 0));
        EXPECT_FLOAT_EQ(uv.x, c.uv.x);
        EXPECT_FLOAT_EQ(uv.y, c.uv.y);
        EXPECT_EQ(uv.z, 1.0f);
        // Dividing by a width of zero would put infinities into the matrix; the rectangles without
        // area check that this is avoided.
        EXPECT_TRUE(std::isfinite(m.Get(0, 0)) && std::isfinite(m.Get(0, 3)));
    }
}

TEST_F(GUIClipTest, ARepaintSetsTheViewportProjectionAndClipMatrix)
{
    // The half sizes 100 and 50 are the divisors in the expected clip coordinates below.
    GetScreenManager().SetScreenSize(200, 100);
    InputEvent e = Pointer(InputEvent::kRepaint, Vector2f(0, 0));
    Clip().BeginOnGUI(e);
    Clip().Push(e, Rectf(20, 10, 50, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    // Local (0, 0) is pixel (20, 10) of the 200 x 100 target, y downwards.
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    const Vector3f corner = projection.MultiplyPoint3(Vector3f(0, 0, 0));
    // Clip space runs from -1 to 1 with y upwards, so pixel (20, 10) becomes (-0.8, 0.8).
    EXPECT_FLOAT_EQ(corner.x, 20.0f / 100.0f - 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f - 10.0f / 50.0f);
    const Vector3f far =
        GUIClipTextureMatrix(Clip().GetVisibleRect()).MultiplyPoint3(Vector3f(50, 40, 0));
    EXPECT_FLOAT_EQ(far.x, 0.9375f);
    // The device must hold the matrix for the visible rectangle in group coordinates, which starts
    // at (0, 0) and not at the group's corner (20, 10).
    EXPECT_TRUE(device.GetBuiltinMatrix(kShaderMatGUIClipTextureMatrix)
                    .ApproxEqual(GUIClipTextureMatrix(Rectf(0, 0, 50, 40)), 0.0f));
    Clip().Pop(e);
    Clip().EndOnGUI(e);
}
}  // namespace
