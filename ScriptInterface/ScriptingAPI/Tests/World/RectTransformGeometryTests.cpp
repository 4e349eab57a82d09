// The script-side geometry of rect transforms: offsets, corners, edges and
// axes, screen points on rectangles, and mirrored or transposed layouts.

#include <gtest/gtest.h>

#include <array>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"

namespace
{
using TavixEngine::RectTransformUtility;
using TavixEngine::Vector2;
using TavixEngine::Vector3;
using ManagedRect = TavixEngine::RectTransform;
using Edge = ManagedRect::Edge;
using Axis = ManagedRect::Axis;

// Arrays compare as a whole and gtest prints their elements, so a failed check shows the
// coordinates.
std::array<float, 2> XY(Vector2 v)
{
    return {v.x, v.y};
}
std::array<float, 3> XYZ(Vector3 v)
{
    return {v.x, v.y, v.z};
}

class RectTransformGeometry : public ScriptComponentTest
{
protected:
    ManagedRect* NewRect(const char* name, ManagedRect* parent = nullptr)
    {
        const char* rectTransform = "RectTransform";
        ::GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &rectTransform, 1);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        auto* rect =
            static_cast<ManagedRect*>(GetOrCreateScriptingObject(gameObject.GetTransform()));
        // Attached with false, so the layout values are kept rather than recomputed from the world
        // position.
        if (parent != nullptr)
            rect->SetParent(parent, false);
        return rect;
    }
    // Pivot in the middle, anchored at the parent's centre, 100 by 50.
    ManagedRect* NewPanel(const char* name, ManagedRect* parent = nullptr)
    {
        // Each layout value is written out, so the tests do not rest on the defaults of a new rect
        // transform. The rectangle then runs from (-50, -25) to (50, 25) around its pivot.
        ManagedRect* rect = NewRect(name, parent);
        rect->set_anchorMin(Vector2{0.5f, 0.5f});
        rect->set_anchorMax(Vector2{0.5f, 0.5f});
        rect->set_pivot(Vector2{0.5f, 0.5f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        rect->set_sizeDelta(Vector2{100.0f, 50.0f});
        return rect;
    }
};

TEST_F(RectTransformGeometry, OffsetsMoveOneCornerOntoItsAnchor)
{
    ManagedRect* rect = NewPanel("Panel");
    // The lower left offset starts at (-50, -25). Moving it to zero takes 50 by 25 off the size,
    // and the position follows by half of that because the pivot is in the middle: (25, 12.5). The
    // upper right corner stays where it was.
    rect->set_offsetMin(Vector2{0.0f, 0.0f});
    EXPECT_EQ(XY(rect->get_sizeDelta()), (std::array<float, 2>{50.0f, 25.0f}));
    EXPECT_EQ(XY(rect->get_anchoredPosition()), (std::array<float, 2>{25.0f, 12.5f}));
    // The left edge measured from the anchor: -25 + 25 = 0.
    EXPECT_EQ(rect->get_rect().m_XMin + rect->get_anchoredPosition().x, 0.0f);

    rect = NewPanel("Other");
    // The upper right offset goes from (50, 25) to (10, 5), a change of (-40, -20). The size
    // becomes 60 by 30, and the position moves by half the change, to (-20, -10).
    rect->set_offsetMax(Vector2{10.0f, 5.0f});
    EXPECT_EQ(XY(rect->get_sizeDelta()), (std::array<float, 2>{60.0f, 30.0f}));
    EXPECT_EQ(XY(rect->get_anchoredPosition()), (std::array<float, 2>{-20.0f, -10.0f}));
}

TEST_F(RectTransformGeometry, CornersRunClockwiseFromTheBottomLeft)
{
    ManagedRect* rect = NewPanel("Panel");
    // Longer than needed, with a marker in the fifth element, to show that no more than four
    // corners are written.
    auto* corners = System::ArrayOf<Vector3>::New(6);
    corners->Data()[4] = Vector3{7.0f, 7.0f, 7.0f};
    rect->GetLocalCorners(corners);
    const std::array<float, 3> local[] = {
        {-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {7, 7, 7}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(XYZ(corners->Data()[i]), local[i]) << i;

    rect->set_position(Vector3{1000.0f, 0.0f, 3.0f});
    rect->GetWorldCorners(corners);
    // World corners add the position to the local ones: 1000 - 50 = 950, and z is taken from the
    // transform.
    EXPECT_EQ(XYZ(corners->Data()[0]), (std::array<float, 3>{950.0f, -25.0f, 3.0f}));
    EXPECT_EQ(XYZ(corners->Data()[2]), (std::array<float, 3>{1050.0f, 25.0f, 3.0f}));
}

TEST_F(RectTransformGeometry, ShortCornerArraysAreLoggedAndLeftAlone)
{
    ManagedRect* rect = NewPanel("Panel");
    auto* three = System::ArrayOf<Vector3>::New(3);
    // Expected errors are announced before the call that logs them.
    TestLog::ExpectError("GetLocalCorners needs an array of at least four elements.");
    rect->GetLocalCorners(three);
    TestLog::ExpectError("GetWorldCorners needs an array of at least four elements.");
    rect->GetWorldCorners(three);
    // A new array starts with zeros, so zeros here mean that not even the three corners that would
    // fit were written.
    for (const Vector3& v : *three)
        EXPECT_EQ(XYZ(v), (std::array<float, 3>{0, 0, 0}));
    TestLog::ExpectError("GetWorldCorners needs an array of at least four elements.");
    // Null is treated like a short array: logged with the same text, not raised.
    rect->GetWorldCorners(nullptr);
    EXPECT_EQ(TestLog::Reports().size(), 3u);
}

TEST_F(RectTransformGeometry, AttachingToAParentEdge)
{
    struct Case
    {
        Edge edge;
        int axis;
        float anchor;
        float position;
    };
    // The position leaves room for the inset and for the part of the size between the edge and the
    // pivot: 10 + 200 x 0.5 = 110. At the right and top edges the anchor is 1 and the sign turns
    // around, giving -110.
    const Case cases[] = {
        {Edge::Left, 0, 0.0f, 110.0f},           {Edge::Right, 0, 1.0f, -110.0f},
        {Edge::Top, 1, 1.0f, -110.0f},           {Edge::Bottom, 1, 0.0f, 110.0f},
        {static_cast<Edge>(7), 0, 0.0f, 110.0f},  // acts as Left
    };
    for (const Case& c : cases)
    {
        // A new panel for each case, so that the other axis still has its starting values when it
        // is checked.
        ManagedRect* rect = NewPanel("Panel");
        rect->AttachToParentEdge(c.edge, 10.0f, 200.0f);
        SCOPED_TRACE(static_cast<int>(c.edge));
        EXPECT_EQ(rect->get_anchorMin().get_Item(c.axis), c.anchor);
        EXPECT_EQ(rect->get_anchorMax().get_Item(c.axis), c.anchor);
        EXPECT_EQ(rect->get_sizeDelta().get_Item(c.axis), 200.0f);
        EXPECT_EQ(rect->get_anchoredPosition().get_Item(c.axis), c.position);
        // The other axis is untouched.
        EXPECT_EQ(rect->get_anchorMin().get_Item(1 - c.axis), 0.5f);
        // The panel is 100 by 50, so the untouched size is the height 50 after a horizontal edge
        // case and the width 100 after a vertical one.
        EXPECT_EQ(rect->get_sizeDelta().get_Item(1 - c.axis), c.axis == 0 ? 50.0f : 100.0f);
    }
}

TEST_F(RectTransformGeometry, SizeAlongAnAxisAllowsForStretchedAnchors)
{
    // Without a parent there is nothing to stretch over, so the size delta is the whole size.
    ManagedRect* alone = NewPanel("Alone");
    alone->SetSizeAlongAxis(Axis::Horizontal, 300.0f);
    EXPECT_EQ(alone->get_sizeDelta().x, 300.0f);

    ManagedRect* parent = NewRect("Parent");
    parent->set_sizeDelta(Vector2{200.0f, 80.0f});
    ManagedRect* child = NewPanel("Child", parent);
    child->set_anchorMin(Vector2{0.0f, 0.0f});
    child->set_anchorMax(Vector2{1.0f, 0.5f});
    // The part that the anchors already span is taken off. Horizontally they span all of 200, so
    // 300 - 200 = 100; vertically they span half of 80, so 100 - 40 = 60.
    child->SetSizeAlongAxis(Axis::Horizontal, 300.0f);
    child->SetSizeAlongAxis(Axis::Vertical, 100.0f);
    EXPECT_EQ(XY(child->get_sizeDelta()), (std::array<float, 2>{100.0f, 60.0f}));
}

TEST_F(RectTransformGeometry, WithoutACameraTheRayStartsInFrontOfTheScreen)
{
    // Without a camera, screen coordinates serve directly as world x and y, and the ray runs along
    // positive z.
    TavixEngine::Ray ray = RectTransformUtility::ScreenPointToRay(nullptr, Vector2{10.0f, 20.0f});
    EXPECT_EQ(XYZ(ray.m_Origin), (std::array<float, 3>{10.0f, 20.0f, -100.0f}));
    EXPECT_EQ(XYZ(ray.m_Direction), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
}

TEST_F(RectTransformGeometry, ScreenPointsOnARectangle)
{
    ManagedRect* rect = NewPanel("Panel");
    // The ray starts at z -100 and meets the panel's plane at z 5 with x and y unchanged. The
    // local point is measured from the pivot: 110 - 100 = 10 and 40 - 50 = -10.
    rect->set_position(Vector3{100.0f, 50.0f, 5.0f});
    Vector3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldInRectangle(rect, Vector2{110.0f, 40.0f},
                                                                    nullptr, world));
    EXPECT_EQ(XYZ(world), (std::array<float, 3>{110.0f, 40.0f, 5.0f}));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalInRectangle(rect, Vector2{110.0f, 40.0f},
                                                                    nullptr, local));
    EXPECT_EQ(XY(local), (std::array<float, 2>{10.0f, -10.0f}));

    // Turned edge-on to the screen, the plane is never met.
    rect->set_rotation(TavixEngine::Quaternion{0.0f, 0.70710677f, 0.0f, 0.70710677f});
    // Filled with ones first, so the zeros below show that the output is written even when the
    // call returns false.
    local = Vector2{1.0f, 1.0f};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalInRectangle(rect, Vector2{0.0f, 0.0f},
                                                                     nullptr, local));
    EXPECT_EQ(XY(local), (std::array<float, 2>{0.0f, 0.0f}));
}

TEST_F(RectTransformGeometry, MirroringKeepsOrFlipsThePosition)
{
    ManagedRect* rect = NewPanel("Panel");
    // The values are lopsided along the horizontal axis, so a mirrored one cannot be mistaken for
    // the original.
    rect->set_pivot(Vector2{0.25f, 0.5f});
    rect->set_anchorMin(Vector2{0.2f, 0.5f});
    rect->set_anchorMax(Vector2{0.6f, 0.5f});
    rect->set_anchoredPosition(Vector2{30.0f, 4.0f});
    // Keeping the position changes the pivot alone, 1 - 0.25 = 0.75; the anchors and the anchored
    // position stay.
    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, true, false);
    EXPECT_EQ(XY(rect->get_pivot()), (std::array<float, 2>{0.75f, 0.5f}));
    EXPECT_EQ(XY(rect->get_anchoredPosition()), (std::array<float, 2>{30.0f, 4.0f}));
    EXPECT_EQ(XY(rect->get_anchorMin()), (std::array<float, 2>{0.2f, 0.5f}));

    // Without keeping, the position changes sign and the anchors are mirrored and trade places:
    // the new minimum is 1 - 0.6 = 0.4 and the new maximum 1 - 0.2 = 0.8.
    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, false, false);
    EXPECT_EQ(XY(rect->get_pivot()), (std::array<float, 2>{0.25f, 0.5f}));
    EXPECT_EQ(XY(rect->get_anchoredPosition()), (std::array<float, 2>{-30.0f, 4.0f}));
    // Compared with a margin, since 0.2 and 0.6 have no exact float form and the subtraction may
    // be off in the last bits.
    EXPECT_NEAR(rect->get_anchorMin().x, 0.4f, 1e-6f);
    EXPECT_NEAR(rect->get_anchorMax().x, 0.8f, 1e-6f);
}

TEST_F(RectTransformGeometry, ChildrenAreAlwaysChangedWithTheirPositions)
{
    ManagedRect* parent = NewPanel("Parent");
    ManagedRect* child = NewPanel("Child", parent);
    child->set_anchoredPosition(Vector2{30.0f, 4.0f});
    // The request to keep the position covers the rect passed in. Its child is mirrored in full,
    // so its y goes from 4 to -4.
    RectTransformUtility::MirrorLayoutOnAxis(parent, 1, true, true);
    EXPECT_EQ(XY(child->get_anchoredPosition()), (std::array<float, 2>{30.0f, -4.0f}));
    EXPECT_EQ(XY(parent->get_anchoredPosition()), (std::array<float, 2>{0.0f, 0.0f}));

    // Works on the result of the mirroring, so the child's (30, -4) becomes (-4, 30). Sizes of 100
    // by 50 become 50 by 100 for both.
    RectTransformUtility::SwapLayoutAxes(parent, true, true);
    EXPECT_EQ(XY(child->get_anchoredPosition()), (std::array<float, 2>{-4.0f, 30.0f}));
    EXPECT_EQ(XY(child->get_sizeDelta()), (std::array<float, 2>{50.0f, 100.0f}));
    EXPECT_EQ(XY(parent->get_sizeDelta()), (std::array<float, 2>{50.0f, 100.0f}));
    EXPECT_EQ(XY(parent->get_anchoredPosition()), (std::array<float, 2>{0.0f, 0.0f}));

    parent->set_anchorMin(Vector2{0.1f, 0.2f});
    // The last argument is false here, so the child keeps the size that the previous swap gave it.
    RectTransformUtility::SwapLayoutAxes(parent, false, false);
    EXPECT_EQ(XY(parent->get_anchorMin()), (std::array<float, 2>{0.2f, 0.1f}));
    EXPECT_EQ(XY(child->get_sizeDelta()), (std::array<float, 2>{50.0f, 100.0f}));
}

TEST_F(RectTransformGeometry, ANullOrDestroyedRectIsLeftAlone)
{
    RectTransformUtility::MirrorLayoutOnAxis(nullptr, 0, false, true);
    RectTransformUtility::SwapLayoutAxes(nullptr, false, true);
    ManagedRect* rect = NewPanel("Panel");
    DestroyObjectImmediate(Object::IDToPointer(m_GameObjects.back()));
    // The ID is dropped from the fixture's list, since its object has just been destroyed.
    m_GameObjects.pop_back();
    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, false, true);
    RectTransformUtility::SwapLayoutAxes(rect, false, true);
    // Unlike the short corner arrays, a missing rect is passed over without a log entry.
    EXPECT_TRUE(TestLog::Reports().empty());
}

// The handler is a plain function and cannot capture, so it leaves its result here.
ManagedRect* s_Driven;
void OnReapply(ManagedRect* driven)
{
    s_Driven = driven;
}

TEST_F(RectTransformGeometry, TheEngineAsksScriptsToReapplyDrivenValues)
{
    s_Driven = nullptr;
    auto* before = ManagedRect::s_ReapplyDrivenProperties;     // the UI library's may be there
    TavixEngine::InstallReapplyDrivenPropertiesHandler(true);  // as the runtime's start-up does
    ManagedRect* rect = NewPanel("Panel");
    // The instance ID leads from the managed object to the engine object, whose method sends the
    // event.
    auto& engineRect = static_cast<::RectTransform&>(*Object::IDToPointer(rect->GetInstanceID()));
    engineRect.SendReapplyDrivenProperties();  // no handler: nothing
    auto* handler = ManagedRect::ReapplyDrivenProperties::Bind<&OnReapply>();
    ManagedRect::add_reapplyDrivenProperties(handler);
    engineRect.SendReapplyDrivenProperties();
    // Takes off the same handler that was added, so that the event ends up as it was found. The
    // last check compares it with the value saved at the start.
    ManagedRect::remove_reapplyDrivenProperties(handler);
    TavixEngine::InstallReapplyDrivenPropertiesHandler(false);
    EXPECT_EQ(s_Driven, rect);
    EXPECT_EQ(ManagedRect::s_ReapplyDrivenProperties, before);
}
}  // namespace
