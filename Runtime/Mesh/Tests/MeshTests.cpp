/*
 * Checks how a mesh holds, edits and gives back its vertices, indices, sub-meshes and bounds on
 * the CPU side, and whom it tells about changes. The usual path is to set vertices, then indices,
 * which are checked against the vertex count, and then read the result back through the mesh's
 * getters or the helper functions. Tests of refused edits name the expected log message before the
 * call, then compare the mesh with its state before it. Parameterised suites run one body over a
 * table of cases. The mesh belongs to the fixture, so tests leave its destruction to the fixture
 * or use Destroy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Compares exactly, without a tolerance. That works because the boxes used here have values such
// as 0.5 and 10.5, which floats hold exactly.
bool SameBox(const AABB& a, const AABB& b)
{
    return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
}

// A quad mesh of two triangles.
void MakeQuad(Mesh& mesh)
{
    // Vertices go first, because indices are checked against the current vertex count and would be
    // refused on an empty mesh.
    mesh.SetVertices(kQuadVertices, 4);
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
    // A failed ASSERT returns from this helper only; the calling test goes on with a mesh that has
    // no triangles.
    ASSERT_TRUE(mesh.SetTrianglesChecked(triangles, 6, 0));
}

using MeshLife = MeshTest;

TEST_F(MeshLife, ANewMeshIsEmptyReadableAndHasOneUnsetSubMesh)
{
    Mesh& mesh = *NewMesh();
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    // A topology of -1 marks a sub-mesh that has not been given indices yet. It is no triangle
    // topology, which is why reading triangles below logs an error.
    EXPECT_EQ(mesh.GetSubMesh(0).topology, -1);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_TRUE(SameBox(mesh.GetBounds(), AABB::zero));
    EXPECT_TRUE(mesh.CanAccessFromScript());
    // Both halves start dirty, so the first upload has work to do even if nothing was edited.
    EXPECT_TRUE(mesh.GetVerticesDirty() && mesh.GetIndicesDirty());
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);

    // Its triangle list is empty and says why.
    TestLog::ExpectError("Failed getting triangles. Submesh topology is lines or points.");
    EXPECT_TRUE(MeshTriangles(mesh).empty());
}

// Covers copy on write: the mesh edits its data in place while it is the sole holder, and moves to
// a copy of its own when another holder exists.
TEST_F(MeshLife, EditingSharedDataCopiesOnceAndLeavesTheHoldersSnapshot)
{
    Mesh& mesh = *NewMesh();
    MakeQuad(mesh);
    // The reference taken here raises the count from 1 to 2, which is what forces the next edit to
    // copy. The test owns it and must release it.
    SharedMeshData* held = mesh.AcquireSharedMeshData();  // as a renderer would
    ASSERT_EQ(held->GetRefCount(), 2);

    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    // The mesh gives up its reference to the old data as it moves to the copy, so the count of 2
    // splits into 1 for each block.
    mesh.SetVertices(moved, 4);
    const SharedMeshData* own = &mesh.GetSharedMeshData();
    EXPECT_NE(own, held);
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(MeshPositions(mesh)[0], moved[0]);
    // Six indices of 2 bytes each make 12. An edit of the vertices alone must still carry them
    // into the copy.
    EXPECT_EQ(own->indexBuffer.size(), 12u);  // the indices came along
    // The holder still reads the old positions.
    const VertexData& old = held->vertexData;
    // Finds the first position by its stream's offset alone. This holds because positions are the
    // only channel in this mesh; with more channels, the channel's own place within the vertex
    // would matter too.
    const ChannelInfo& position = old.GetChannel(kShaderChannelVertex);
    Vector3f first;
    std::memcpy(&first, old.GetDataPtr() + old.GetStream(position.stream).offset, sizeof(first));
    EXPECT_EQ(first, kQuadVertices[0]);

    mesh.SetVertices(kQuadVertices, 4);
    EXPECT_EQ(&mesh.GetSharedMeshData(), own);  // not shared: no copy
    // Gives back the last reference to the old data. Without it the snapshot would leak.
    held->Release(kMemVertexData);
}

// The first three fields are set on the mesh before loading; the last two say which CPU copies
// must remain afterwards.
struct KeepCase
{
    bool readable;
    bool keepVertices;
    bool keepIndices;
    bool vertexBlockKept;
    bool indicesKept;
};

class MeshLoadKeeps : public MeshTest, public ::testing::WithParamInterface<KeepCase>
{
};

TEST_P(MeshLoadKeeps, AnUnreadableMeshFreesWhatItDoesNotKeep)
{
    const KeepCase& c = GetParam();
    Mesh& mesh = *NewMesh();
    MakeQuad(mesh);
    mesh.SetIsReadable(c.readable);
    mesh.SetKeepVertices(c.keepVertices);
    mesh.SetKeepIndices(c.keepIndices);
    // The load hook uploads first and frees afterwards, so the flags must be set before this call.
    mesh.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh.GetVertexData().GetDataPtr() != nullptr, c.vertexBlockKept);
    EXPECT_EQ(mesh.GetTotalIndexCount(), c.indicesKept ? 6u : 0u);
    // Uploaded either way.
    EXPECT_NE(mesh.GetIndexBuffer(), nullptr);
    EXPECT_NE(mesh.GetVertexStream(0).buffer, nullptr);
    // Clean flags matter most where a copy was freed: there is no longer any CPU data from which a
    // second upload could be made.
    EXPECT_FALSE(mesh.GetVerticesDirty() || mesh.GetIndicesDirty());
}

// A copy stays if the mesh is readable or its own keep flag is set. The first row keeps both with
// neither flag set; in the others, vertices and indices each follow their own flag.
INSTANTIATE_TEST_SUITE_P(Keeps, MeshLoadKeeps,
                         ::testing::Values(KeepCase{true, false, false, true, true},
                                           KeepCase{false, false, true, false, true},
                                           KeepCase{false, true, false, true, false},
                                           KeepCase{false, false, false, false, false},
                                           KeepCase{false, true, true, true, true}));

TEST_F(MeshLife, AnUnreadableMeshWithoutIndicesStillTakesNewOnes)
{
    // Its sub-mesh still names the freed range.
    Mesh& mesh = *NewMesh();
    // Vertices are kept and indices dropped, so the new indices can still be checked against four
    // vertices. Sub-mesh 0 goes on describing 6 indices, or 12 bytes, in an index buffer that is
    // now empty, and replacing it must cope with that.
    MakeQuad(mesh);
    mesh.SetIsReadable(false);
    mesh.SetKeepVertices(true);
    mesh.OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(mesh.GetTotalIndexCount(), 0u);
    const int32_t triangle[] = {0, 1, 2};
    EXPECT_TRUE(mesh.SetTrianglesChecked(triangle, 3, 0));
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(MeshLife, DestroyingTellsEveryUserOnceAndFreesTheSortKey)
{
    // The load hook is what gives the mesh its nonzero sort key here.
    Mesh& mesh = *NewMesh();
    mesh.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const uint32_t key = mesh.GetSortKey();
    EXPECT_NE(key, 0u);
    TestMeshUser& first = *NewUser();
    TestMeshUser& second = *NewUser();
    mesh.AddObjectUser(first.node);
    mesh.AddObjectUser(second.node);
    CountingRenderUser renderUser;
    mesh.AddRenderUser(renderUser.node);
    // The id is read now because the mesh reference is dangling after Destroy, while the expected
    // message needs the number.
    const int id = mesh.GetInstanceID();

    Destroy(&mesh);
    const std::vector<std::string> expected = {
        FormatString("OnDidModifyMeshDelete %d", id).c_str()};
    // Comparing whole lists proves both that the message came and that it came once, with no other
    // message beside it.
    EXPECT_EQ(first.messages, expected);
    EXPECT_EQ(second.messages, expected);
    // The mesh unlinks the nodes itself. A node left linked would tie a living user to a list
    // whose owner is gone.
    EXPECT_FALSE(first.node.IsLinked() || second.node.IsLinked() || renderUser.node.IsLinked());
    EXPECT_EQ(renderUser.meshChanged, 1);

    Mesh& next = *NewMesh();
    next.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The key returned by the destroyed mesh is handed to the next one that asks. No other mesh
    // may run its load hook in between, or it could take the key instead.
    EXPECT_EQ(next.GetSortKey(), key);
}

TEST_F(MeshLife, ChangesReachTheMessageAndRenderUsers)
{
    Mesh& mesh = *NewMesh();
    TestMeshUser& user = *NewUser();
    mesh.AddObjectUser(user.node);
    CountingRenderUser renderUser;
    mesh.AddRenderUser(renderUser.node);

    const std::string id = FormatString(" %d", mesh.GetInstanceID()).c_str();
    // The count goes from 0 to 4, so one call sends two messages, the mesh change before the
    // bounds change. The render user's bounds hook runs as well.
    mesh.SetVertices(kQuadVertices, 4);  // new count: bounds recomputed
    EXPECT_EQ(user.messages,
              (std::vector<std::string>{"OnDidModifyMesh" + id, "OnDidModifyMeshBounds" + id}));
    EXPECT_EQ(renderUser.boundsChanged, 1);
    user.messages.clear();
    mesh.SetVertices(kQuadVertices, 4);  // same count: bounds kept
    EXPECT_EQ(user.messages, (std::vector<std::string>{"OnDidModifyMesh" + id}));
    EXPECT_EQ(renderUser.boundsChanged, 1);

    // A user that leaves is no longer told.
    user.node.Unlink();
    // The list still holds its one earlier message, so a size of 1 means nothing was added. The
    // render user stays linked and its count goes from 1 to 2.
    mesh.RecalculateBounds();
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(renderUser.boundsChanged, 2);
}

// Editing

using MeshEditing = MeshTest;

// Pins the limit on both sides: 65535 vertices are taken and 65536 are refused.
TEST_F(MeshEditing, VertexCountsUpTo65535AreAccepted)
{
    Mesh& mesh = *NewMesh();
    std::vector<Vector3f> many(65536, Vector3f(1, 2, 3));
    mesh.SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);

    // Puts known contents in place first, so that the refused call can be shown to leave the four
    // positions untouched.
    mesh.SetVertices(kQuadVertices, 4);
    TestLog::ExpectError(
        "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    mesh.SetVertices(many.data(), 65536);
    EXPECT_EQ(MeshPositions(mesh), std::vector<Vector3f>(kQuadVertices, kQuadVertices + 4));
}

TEST_F(MeshEditing, ShrinkingBelowAUsedIndexIsRefusedUntilTheIndicesGo)
{
    Mesh& mesh = *NewMesh();
    // The quad uses index 3, so it needs at least four vertices. Cutting to three would leave that
    // index pointing past the end.
    MakeQuad(mesh);
    TestLog::ExpectError("Mesh.vertices is too small. The supplied vertex array has less vertices "
                         "than are referenced by the triangles array.");
    mesh.SetVertices(kQuadVertices, 3);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);

    // Removing the sub-meshes removes their indices, and with no index left to protect the same
    // call succeeds.
    mesh.SetSubMeshCount(0, false);
    mesh.SetVertices(kQuadVertices, 3);
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
}

TEST_F(MeshEditing, GrowingGivesNewVerticesWhiteColoursAndZeroedChannels)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    // The starting values differ from what new vertices receive: red against white, and nonzero
    // normals and coordinates against zero. A value copied from an old vertex into a new one would
    // therefore show.
    const ColorRGBA32 red[4] = {
        {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    mesh.SetColors32(red, 4);
    const Vector3f up[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.SetNormals(up, 4);
    const Vector2f uv[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    mesh.SetUVChannel(0, uv, 4);

    const Vector3f six[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    mesh.SetVertices(six, 6);
    ASSERT_EQ(mesh.GetVertexCount(), 6u);
    ColorRGBA32 colors[6];
    mesh.GetColors32(colors);
    std::vector<Vector3f> normals(6);
    // The iterator is taken after the mesh has grown, so it walks the new layout and not the one
    // for four vertices.
    auto normal = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    float uvs[12];
    mesh.CopyUVChannelAsFloats(0, uvs, 2);
    for (int v = 0; v < 6; ++v)
    {
        const bool added = v >= 4;
        EXPECT_EQ(colors[v].AsUInt32(),
                  (added ? ColorRGBA32(255, 255, 255, 255) : red[v]).AsUInt32());
        EXPECT_EQ(normal[v], added ? Vector3f(0, 0, 0) : up[v]);
        // Checks the first of each vertex's two coordinates, which is why the index is 2 * v.
        EXPECT_EQ(uvs[2 * v], added ? 0.0f : 1.0f);
    }
    EXPECT_EQ(MeshPositions(mesh), std::vector<Vector3f>(six, six + 6));
}

TEST_F(MeshEditing, BoundsFollowTheVertexCountOnlyWhenItChanges)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    EXPECT_TRUE(SameBox(mesh.GetBounds(), AABB({0.5f, 0.5f, 0}, {0.5f, 0.5f, 0})));
    const AABB custom({9, 9, 9}, {1, 1, 1});
    // A box that fits neither vertex set, so keeping it and recomputing it cannot be confused.
    mesh.SetBounds(custom);
    const Vector3f far[4] = {{10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
    mesh.SetVertices(far, 4);
    EXPECT_TRUE(SameBox(mesh.GetBounds(), custom));
    // The count goes from 4 to 3 and the box is recomputed. The remaining vertices span x from 10
    // to 11 and y from 0 to 1, giving centre (10.5, 0.5, 0) and extent (0.5, 0.5, 0). The mesh has
    // no indices, so shrinking is allowed.
    mesh.SetVertices(far, 3);
    EXPECT_TRUE(SameBox(mesh.GetBounds(), AABB({10.5f, 0.5f, 0}, {0.5f, 0.5f, 0})));
}

// The message field is the channel name inside the error text. The setter is a plain function
// pointer, so the lambdas in the table must not capture anything.
struct ChannelCountCase
{
    const char* message;
    void (*set)(Mesh& mesh);
};

class MeshChannelCounts : public MeshTest, public ::testing::WithParamInterface<ChannelCountCase>
{
};

TEST_P(MeshChannelCounts, AWrongCountIsReportedAndChangesNothing)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    // The mask shows which channels exist. If it is unchanged, the refused setter did not add its
    // channel before it looked at the count.
    const uint32_t mask = mesh.GetChannelMask();
    TestLog::ExpectError(FormatString("Mesh.%s is out of bounds. The supplied array needs to be "
                                      "the same size as the Mesh.vertices array.",
                                      GetParam().message)
                             .c_str());
    GetParam().set(mesh);
    EXPECT_EQ(mesh.GetChannelMask(), mask);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
}

// Three elements against four vertices is the mismatch under test. The contents are zero and play
// no part.
const Vector4f kFour[3] = {};
const Vector3f kThree[3] = {};
const Vector2f kTwo[3] = {};
const ColorRGBA kColors[3] = {};
const ColorRGBA32 kColors32[3] = {};

// The reported name does not follow the set number: set 1 is reported as uv2, while set 3 is
// reported as uv, just like set 0.
INSTANTIATE_TEST_SUITE_P(
    Channels, MeshChannelCounts,
    ::testing::Values(ChannelCountCase{"normals", [](Mesh& m) { m.SetNormals(kThree, 3); }},
                      ChannelCountCase{"tangents", [](Mesh& m) { m.SetTangents(kFour, 3); }},
                      ChannelCountCase{"uv", [](Mesh& m) { m.SetUVChannel(0, kTwo, 3); }},
                      ChannelCountCase{"uv2", [](Mesh& m) { m.SetUVChannel(1, kTwo, 3); }},
                      ChannelCountCase{"uv", [](Mesh& m) { m.SetUVChannel(3, kTwo, 3); }},
                      ChannelCountCase{"colors", [](Mesh& m) { m.SetColors(kColors, 3); }},
                      ChannelCountCase{"colors", [](Mesh& m) { m.SetColors32(kColors32, 3); }}));

TEST_F(MeshEditing, ColoursAsFloatsAreAlwaysFourFloatsAndReadBackAsBytes)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 2);
    // The second colour lies outside 0 to 1 on purpose. Floats keep 2 and -1 as they are, and the
    // limits apply when the colour is read as bytes.
    const ColorRGBA colors[2] = {{1, 0, 0.5f, 1}, {2, -1, 0, 0}};
    mesh.SetColors(colors, 2);
    const ChannelInfo& info = mesh.GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(info.format, kChannelFormatFloat);
    EXPECT_EQ(info.dimension, 4);
    ColorRGBA back[2];
    mesh.GetColors(back);
    EXPECT_EQ(back[1], colors[1]);
    ColorRGBA32 bytes[2];
    mesh.GetColors32(bytes);  // clamped, x 255 + 0.5
    // For the half value, 0.5 x 255 + 0.5 is 128, so it rounds up and not down to 127.
    EXPECT_EQ(bytes[0].AsUInt32(), ColorRGBA32(255, 0, 128, 255).AsUInt32());
    EXPECT_EQ(bytes[1].AsUInt32(), ColorRGBA32(255, 0, 0, 0).AsUInt32());

    // Removing with an empty array.
    mesh.SetColors(nullptr, 0);
    // A count of zero means removal, so it is not reported as a mismatch with the two vertices.
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelColor));
}

TEST_F(MeshEditing, AnInvalidUVSetOrDimensionIsIgnoredSilently)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const float uvs[16] = {};
    // Sets 4 and -1 lie outside 0 to 3, and dimensions 0 and 5 outside 1 to 4. The array has 16
    // floats while dimension 5 would need 20 for four vertices, so that call must be turned away
    // before it reads anything.
    for (auto [set, dimension] : {std::pair{4, 2}, {-1, 2}, {0, 0}, {0, 5}})
        mesh.SetUV(set, uvs, dimension, 4);
    // Bit 0 stands for positions, so a mask of 1 means no coordinate channel was added.
    EXPECT_EQ(mesh.GetChannelMask(), 1u);
    mesh.SetUV(2, uvs, 3, 4);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord2).dimension, 3);
}

TEST_F(MeshEditing, TriangleIndicesComeInThreesWhileQuadsTakeFour)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const int32_t quad[] = {0, 1, 2, 3};
    TestLog::ExpectError("Failed setting triangles. The number of supplied triangle indices must "
                         "be a multiple of 3.");
    // Four is not a multiple of three, so the call fails before it stores anything. With flags of
    // 0 the array is read as 32-bit indices.
    EXPECT_FALSE(mesh.SetIndices(quad, 4, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(mesh.GetTotalIndexCount(), 0u);
    EXPECT_TRUE(mesh.SetIndices(quad, 4, 0, kPrimitiveQuads, 0));
    // Primitives are counted as triangles, so one quad counts as two. Quad a, b, c, d is read back
    // as a, b, c and a, c, d.
    EXPECT_EQ(mesh.GetPrimitiveCount(), 2u);
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

struct IndexErrorCase
{
    const char* message;
    const void* indices;
    uint32_t count;
    uint32_t subMesh;
};

// With four vertices the highest valid index is 3, so 4 is the first one outside.
const int32_t kOutside[] = {0, 1, 4};

class MeshIndexErrors : public MeshTest, public ::testing::WithParamInterface<IndexErrorCase>
{
};

TEST_P(MeshIndexErrors, AreReportedAndLeaveTheIndices)
{
    Mesh& mesh = *NewMesh();
    MakeQuad(mesh);
    TestLog::ExpectError(GetParam().message);
    EXPECT_FALSE(mesh.SetIndices(GetParam().indices, GetParam().count, GetParam().subMesh,
                                 kPrimitiveTriangles, 0));
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

// Each row breaks one rule. The null array comes with a valid count and sub-mesh, the bad sub-mesh
// comes with a count of 0 so that no index is at fault, and the last row fails by its index 4
// alone.
INSTANTIATE_TEST_SUITE_P(
    Errors, MeshIndexErrors,
    ::testing::Values(
        IndexErrorCase{"failed setting triangles. triangles is NULL", nullptr, 3, 0},
        IndexErrorCase{"Failed setting triangles. Submesh index is out of bounds.", kOutside, 0, 1},
        IndexErrorCase{"Failed setting triangles. Some indices are referencing out of bounds "
                       "vertices. IndexCount: 3, VertexCount: 4",
                       kOutside, 3, 0}));

TEST_F(MeshEditing, SettingOneSubMeshMovesTheLaterOnesAndKeepsTheirIndices)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    mesh.SetSubMeshCount(2, false);
    const int32_t first[] = {0, 1, 2};
    const int32_t second[] = {0, 2, 3};
    ASSERT_TRUE(mesh.SetTrianglesChecked(first, 3, 0));
    ASSERT_TRUE(mesh.SetTrianglesChecked(second, 3, 1));
    // Indices are stored in 2 bytes each, so the second sub-mesh starts after 3 x 2 = 6 bytes.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);

    const int32_t longer[] = {0, 1, 2, 1, 2, 3, 0, 1, 3};
    // Growing from 3 to 9 indices pushes the second sub-mesh to byte 18. Its indices move with it
    // and keep their values.
    ASSERT_TRUE(mesh.SetTrianglesChecked(longer, 9, 0));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 18u);
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 0, 1, 3, 0, 2, 3}));
    // A count of 0 empties the sub-mesh but keeps it in the list. The second one then moves down
    // to byte 0 and is still number 1.
    ASSERT_TRUE(mesh.SetTrianglesChecked(longer, 0, 0));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 0u);
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 2, 3}));
}

TEST_F(MeshEditing, SubMeshesKeepTheirVertexRangeAndBounds)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const uint16_t indices[] = {1, 2, 3};
    // The flag must match the array's element type, since the indices are passed without a type.
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles, kMeshIndices16Bit));
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    // The range runs from the lowest used index, 1, to the highest, 3, which makes three vertices.
    // Those three corners already span the whole quad, hence the same box.
    EXPECT_EQ(subMesh.firstVertex, 1u);
    EXPECT_EQ(subMesh.vertexCount, 3u);
    EXPECT_TRUE(SameBox(subMesh.localAABB, AABB({0.5f, 0.5f, 0}, {0.5f, 0.5f, 0})));

    // The whole-mesh flag takes the mesh's range and bounds.
    mesh.SetBounds(AABB({1, 1, 1}, {2, 2, 2}));
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles,
                                kMeshIndices16Bit | kMeshIndicesWholeMeshRange));
    EXPECT_EQ(mesh.GetSubMesh(0).firstVertex, 0u);
    EXPECT_EQ(mesh.GetSubMesh(0).vertexCount, 4u);
    EXPECT_TRUE(SameBox(mesh.GetSubMesh(0).localAABB, AABB({1, 1, 1}, {2, 2, 2})));
}

TEST_F(MeshEditing, TrianglesOfAllSubMeshesComeInOrderWithQuadsSplit)
{
    Mesh& mesh = *NewMesh();
    const Vector3f eight[8] = {};
    mesh.SetVertices(eight, 8);
    mesh.SetSubMeshCount(3, false);
    const int32_t triangles[] = {0, 1, 2};
    // Nine indices make two quads with one left over.
    const int32_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 1};  // the remainder is ignored
    const int32_t strip[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(triangles, 3, 0, kPrimitiveTriangles, 0));
    ASSERT_TRUE(mesh.SetIndices(quads, 9, 1, kPrimitiveQuads, 0));
    ASSERT_TRUE(mesh.SetIndices(strip, 4, 2, kPrimitiveTriangleStrip, 0));
    // The strip's second triangle comes out as 2, 1, 3 and not 1, 2, 3. Every other triangle of a
    // strip has its first two corners swapped to keep the same facing.
    EXPECT_EQ(MeshTriangles(mesh), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3, 4, 5,
                                                          6, 4, 6, 7, 0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh.GetPrimitiveCount(), 1u + 4u + 2u);

    const int32_t lines[] = {0, 1};
    ASSERT_TRUE(mesh.SetIndices(lines, 2, 2, kPrimitiveLines, 0));
    TestLog::ExpectError("Failed getting triangles. Submesh topology is lines or points.");
    // The error does not discard the rest: the 3 triangle indices and 12 quad indices of the first
    // two sub-meshes are still returned.
    EXPECT_EQ(MeshTriangles(mesh).size(), 15u);
    dynamic_array<uint32_t> out(kMemTempAlloc);
    TestLog::ExpectError("Failed getting triangles. Submesh index is out of bounds.");
    mesh.GetTriangles(out, 3);
}

TEST_F(MeshEditing, SubMeshCountAppendsEmptyTriangleListsAndCutsIndices)
{
    Mesh& mesh = *NewMesh();
    MakeQuad(mesh);
    mesh.SetSubMeshCount(3, true);
    ASSERT_EQ(mesh.GetSubMeshCount(), 3);
    for (int k = 1; k < 3; ++k)
    {
        EXPECT_EQ(mesh.GetSubMesh(k).topology, kPrimitiveTriangles);
        // The added sub-meshes start where the existing data ends, after 6 indices of 2 bytes.
        EXPECT_EQ(mesh.GetSubMesh(k).firstByte, 12u);
        EXPECT_EQ(mesh.GetSubMesh(k).indexCount, 0u);
    }
    EXPECT_EQ(mesh.GetSubMeshIndexPointer(1), nullptr);
    const int32_t triangle[] = {1, 2, 3};
    ASSERT_TRUE(mesh.SetTrianglesChecked(triangle, 3, 2));
    EXPECT_EQ(mesh.GetSubMeshIndexPointer(2)[0], 1);

    // Cuts the data from 9 indices to 6, because the three of the last sub-mesh go with it.
    mesh.SetSubMeshCount(1, false);
    EXPECT_EQ(mesh.GetTotalIndexCount(), 6u);
    mesh.SetSubMeshCount(0, false);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0);
    EXPECT_EQ(mesh.GetTotalIndexCount(), 0u);
}

TEST_F(MeshEditing, RecalculatedNormalsWeighTrianglesByArea)
{
    // Triangles (0, 1, 2) and (1, 0, 3) share the edge 0-1; the second has
    // twice the area. Vertex 4 is in no triangle.
    Mesh& mesh = *NewMesh();
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {3, 3, 3}};
    mesh.SetVertices(positions, 5);
    const int32_t triangles[] = {0, 1, 2, 1, 0, 3};
    ASSERT_TRUE(mesh.SetTrianglesChecked(triangles, 6, 0));
    mesh.RecalculateNormals();
    auto normal = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    ASSERT_FALSE(normal.IsNull());
    // The cross products are (0, 0, 1) for the first triangle and (0, 2, 0) for the second, so
    // area acts as the weight. The shared vertices sum to (0, 2, 1), whose length is the square
    // root of 5.
    const float s = 1.0f / std::sqrt(5.0f);
    EXPECT_FLOAT_EQ(normal[0].y, 2 * s);
    EXPECT_FLOAT_EQ(normal[0].z, s);
    EXPECT_EQ(normal[2], Vector3f(0, 0, 1));
    // A vertex without triangles has a zero sum, which must stay zero and not become a division by
    // zero.
    EXPECT_EQ(normal[4], Vector3f(0, 0, 0));
}

TEST_F(MeshEditing, ChannelIteratorsAreEmptyForAnotherFormatOrASmallerDimension)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const ColorRGBA32 colors[4] = {};
    mesh.SetColors32(colors, 4);
    auto asFloat = mesh.GetChannelIterator<Vector4f>(kShaderChannelColor, kChannelFormatFloat, 4);
    EXPECT_TRUE(asFloat.IsNull());
    // The stride tells two empty results apart: it is 0 when the format differs and 1, as below,
    // when the channel is absent.
    EXPECT_EQ(asFloat.GetStride(), 0u);
    auto tooWide = mesh.GetChannelIterator<Vector4f>(kShaderChannelVertex, kChannelFormatFloat, 4);
    EXPECT_TRUE(tooWide.IsNull());
    auto absent = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    EXPECT_TRUE(absent.IsNull());
    EXPECT_EQ(absent.GetStride(), 1u);
    auto begin = mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    auto end = mesh.GetChannelEndIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    int count = 0;
    for (auto it = begin; it != end; ++it)
        ++count;
    EXPECT_EQ(count, 4);
}

TEST_F(MeshEditing, ClearKeepsTheLayoutOnlyWhenAsked)
{
    Mesh& mesh = *NewMesh();
    MakeQuad(mesh);
    const Vector3f up[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.SetNormals(up, 4);
    mesh.Clear(true);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // Bits 0 and 1, positions and normals, stay although there are no vertices left.
    EXPECT_EQ(mesh.GetChannelMask(), 3u);
    EXPECT_EQ(mesh.GetTotalIndexCount(), 0u);
    ASSERT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetSubMesh(0).topology, -1);

    MakeQuad(mesh);
    mesh.Clear(false);
    EXPECT_EQ(mesh.GetChannelMask(), 0u);
}

TEST_F(MeshEditing, CopyTransformedMovesPositionsAndTurnsNormals)
{
    Mesh& source = *NewMesh();
    MakeQuad(source);
    // The third normal has no length, so it cannot be normalised and must come through as zero.
    const Vector3f normals[4] = {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    source.SetNormals(normals, 4);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    source.SetUVChannel(0, uv, 4);

    // Scale x by 2 and move by (10, 0, 0): the normal's x stays a unit x.
    Matrix4x4f matrix;
    const float m[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    matrix = Matrix4x4f(m);
    Mesh& copy = *NewMesh();
    copy.CopyTransformed(source, matrix);
    EXPECT_EQ(copy.GetChannelMask(), source.GetChannelMask());
    // Corner (1, 1, 0) becomes (2 x 1 + 10, 1, 0). The matrix array is stored column by column,
    // with the move in its last four values.
    EXPECT_EQ(MeshPositions(copy)[2], Vector3f(12, 1, 0));
    auto normal = copy.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    EXPECT_EQ(normal[0], Vector3f(1, 0, 0));
    EXPECT_EQ(normal[2], Vector3f(0, 0, 0));
    float uvs[8];
    copy.CopyUVChannelAsFloats(0, uvs, 2);
    EXPECT_EQ(uvs[5], 1.0f);
    EXPECT_EQ(MeshTriangles(copy), MeshTriangles(source));
    // The copied positions span x from 10 to 12 while the box still spans 0 to 1. Whoever needs a
    // fitting box has to recalculate it.
    EXPECT_TRUE(SameBox(copy.GetBounds(), source.GetBounds()));  // not transformed
}
}  // namespace
