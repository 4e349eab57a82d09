// The line renderer: its values from code, visibility after load, the strip it
// draws in world or local space, its bounds and its stored form.

#include <gtest/gtest.h>

#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Tests/LineTrailTestScene.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Each line gets a game object of its own, which the scene fixture keeps and destroys, so tests
// can make several lines without cleaning up.
class LineRendererTest : public LineTrailScene
{
protected:
    LineRenderer& NewLine(const Vector3f& position = Vector3f(0, 0, 0))
    {
        return NewRendererObject<LineRenderer>("LineRenderer", position);
    }
};

// A renderer as older files stored it: the game object and "m_WorldSpace".
struct FormerLineForm
{
    // Only the fields this form transfers end up in its type tree and bytes; all other fields of
    // the renderer are absent when it is read back.
    bool worldSpace;
    static const char* GetTypeString() { return "LineRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<GameObject> gameObject;
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(worldSpace, "m_WorldSpace");
    }
};
}  // namespace

TEST_F(LineRendererTest, ALineFromCodeIsAVisibleWhiteUnitLineAlongZ)
{
    // Fresh line parameters have zero colours, so the opaque white seen here is set by the
    // renderer and does not come from the parameter defaults.
    LineRenderer& line = NewLine();
    EXPECT_TRUE(line.GetUseWorldSpace());
    ASSERT_EQ(line.GetPositions().size(), 2u);
    EXPECT_EQ(line.GetPositions()[0], Vector3f(0, 0, 0));
    EXPECT_EQ(line.GetPositions()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(line.GetParameters().startWidth, 1.0f);
    EXPECT_EQ(line.GetParameters().endWidth, 1.0f);
    EXPECT_EQ(line.GetParameters().startColor.AsUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(line.GetParameters().endColor.AsUInt32(), 0xFFFFFFFFu);
    EXPECT_TRUE(line.GetVisibleRequest());
}

TEST_F(LineRendererTest, VisibleAfterLoadExactlyWithTwoPointsAndOnlyThenDrawn)
{
    // One line goes through all four counts, so its visible request has to change from false to
    // true when the second point arrives. Each point adds two vertices, so 2 points give 4 and 3
    // give 6.
    const Vector3f points[] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)};
    struct Case
    {
        size_t count;
        bool visible;
        size_t vertices;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 4}, {3, true, 6}};
    LineRenderer& line = NewLine();
    for (const Case& c : cases)
    {
        line.SetPositions(points, c.count);
        line.OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(line.GetVisibleRequest(), c.visible) << c.count;
        // The recorded calls are cleared before each render, since the vertices are read from the
        // last recorded draw and an earlier one would otherwise be counted for a line that draws
        // nothing.
        m_Device.ClearCalls();
        line.Render(0, m_Channels);
        EXPECT_EQ(DrawnVertices().size(), c.vertices) << c.count;
        if (c.vertices > 0)
        {
            const auto draws = m_Device.GetCalls("DrawBuffers");
            EXPECT_NE(std::string(draws.back().c_str()).find("topology 1"), std::string::npos);
        }
    }
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectAndWorldPointsStay)
{
    // The object moves only along x, by 3, after the first draw. The second draw of the local line
    // must be shifted by exactly 3, and that of the world line by 0, although neither got new
    // points.
    const Vector3f points[] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    for (bool world : {true, false})
    {
        LineRenderer& line = NewLine();
        line.SetUseWorldSpace(world);
        line.SetPositions(points, 2);
        line.Render(0, m_Channels);
        const std::vector<LineStripVertex> before = DrawnVertices();
        line.GetGameObject().GetTransform()->SetPosition(Vector3f(3, 0, 0));
        line.Render(0, m_Channels);
        const std::vector<LineStripVertex> after = DrawnVertices();
        ASSERT_EQ(after.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(after[i].position.x, before[i].position.x + (world ? 0.0f : 3.0f))
                << world << " " << i;
    }
}

TEST_F(LineRendererTest, BoundsAreThePointsBoxInTheLinesSpace)
{
    const Vector3f points[] = {Vector3f(-1, 0, 2), Vector3f(3, 4, 2)};
    // The points span (-1, 0, 2) to (3, 4, 2), so the centre is (1, 2, 2) and the half size (2, 2,
    // 0). A flat axis keeps a zero extent. In local space the object's offset of 10 moves the
    // centre and leaves the extent alone.
    const AABB box(Vector3f(1, 2, 2), Vector3f(2, 2, 0));
    for (bool world : {true, false})
    {
        LineRenderer& line = NewLine(Vector3f(10, 0, 0));
        line.SetUseWorldSpace(world);
        line.SetPositions(points, 2);
        AABB bounds;
        line.GetWorldAABB(bounds);
        EXPECT_EQ(bounds.m_Center, box.m_Center + (world ? Vector3f(0, 0, 0) : Vector3f(10, 0, 0)))
            << world;
        EXPECT_EQ(bounds.m_Extent, box.m_Extent) << world;

        // A move brings the world matrix along.
        line.GetGameObject().GetTransform()->SetPosition(Vector3f(20, 0, 0));
        // The update works from the dirty flag, so the transform is marked dirty before the world
        // matrix is read.
        line.SetTransformDirty();
        line.UpdateTransformInfo();
        EXPECT_EQ(line.GetTransformInfo().worldMatrix.GetPosition(), Vector3f(20, 0, 0));
    }
}

TEST_F(LineRendererTest, AStoredWorldSpaceFieldLoadsUnderItsNewName)
{
    LineRenderer& line = NewLine();
    // False is the telling value: a new line uses world space, so a loader that ignored the former
    // field would leave true and fail the check.
    FormerLineForm form{false};
    TypeTree tree;
    // The tree and the bytes come from the same form, so the tree describes exactly the layout of
    // the data. Reading by that tree lets fields be matched by name and not by position.
    TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
    generate.Transfer(form, "Base");
    const StreamBytes bytes = WriteStreamBytes([&](BinaryWriteTransfer& t) { form.Transfer(t); });
    ReadObjectByTypeTree(tree, bytes, line);
    EXPECT_FALSE(line.GetUseWorldSpace());
}

TEST_F(LineRendererTest, StoredFormEndsWithTheWidthsColoursAndTheSpaceByte)
{
    // This line is made without a game object and is not in the fixture's list, so the test has to
    // destroy it itself at the end.
    LineRenderer& line = *NewObjectOfClass<LineRenderer>();
    SetUpStoredFormRenderer(line);
    line.Reset();
    line.GetParameters().startWidth = 0.25f;
    line.GetParameters().endWidth = 2.0f;
    // The components are stored in the order red, green, blue, alpha, so (1, 2, 3, 4) reads as
    // 0x04030201 in a little-endian word. The end colour is not set and keeps the white that the
    // reset gave it.
    line.GetParameters().startColor = ColorRGBA32(1, 2, 3, 4);
    line.SetUseWorldSpace(false);
    // The reset line has two points. Clearing them reduces the position array to its count, so the
    // fixed part behind it can be measured alone.
    line.SetPositions(nullptr, 0);
    CheckObjectStoredForm(line,
                          [](ByteBuilder& b)
                          {
                              RendererFields(b, true);
                              b.U32(0);  // no positions
                              b.F32(0.25f).F32(2.0f).U32(0x04030201u).U32(0xFFFFFFFFu).U8(0);
                          });
    // After the renderer part: 4 + 4 + 4 + 4 + 4 + 1 bytes, no padding.
    ByteBuilder rendererPart;
    RendererFields(rendererPart, true);
    EXPECT_EQ(WriteObjectStream(line).size(), rendererPart.Get().size() + 21);

    const Vector3f points[] = {Vector3f(1, 2, 3), Vector3f(-4, 5, -6)};
    line.SetPositions(points, 2);
    CheckObjectStoredForm(line,
                          [](ByteBuilder& b)
                          {
                              RendererFields(b, true);
                              // The array is its count followed by x, y and z of each point, 4 + 2
                              // * 12 = 28 bytes, and the widths, colours and space byte follow
                              // unchanged.
                              b.U32(2).F32(1).F32(2).F32(3).F32(-4).F32(5).F32(-6);
                              b.F32(0.25f).F32(2.0f).U32(0x04030201u).U32(0xFFFFFFFFu).U8(0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(line, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Parameters"), "LineParameters");
    EXPECT_EQ(NodeAt(tree, "m_Parameters.m_StartColor"), "ColorRGBA");
    EXPECT_EQ(NodeAt(tree, "m_UseWorldSpace"), "bool");
    DestroySingleObject(&line);
}
