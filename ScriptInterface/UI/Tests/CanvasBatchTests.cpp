// The canvas batch builder: depths from overlaps, batches by material and
// texture, meshes of at most 65535 vertices, written vertices and indices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
using CanvasBatchTest = CanvasFixture;

// Submeshes of all sets in order: material and element vertex count.
struct Drawn
{
    // Material 0 marks an entry with no material of its own, such as the placeholder of a nested
    // canvas, which also has no indices.
    int material;
    // Six indices are written per whole quad, so 6 is a single quad and 12 means that two quads
    // were merged into one submesh.
    uint32_t indexCount;
    // Kept apart from the other two values so that a placeholder is not mistaken for a batch that
    // merely came out empty.
    bool nested;
    bool operator==(const Drawn& other) const
    {
        return material == other.material && indexCount == other.indexCount &&
               nested == other.nested;
    }
};
// gtest finds this operator by the type's namespace and uses it to print both lists when a
// comparison fails; without it the values would be dumped as raw bytes.
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << "{" << d.material << ", " << d.indexCount << ", " << d.nested << "}";
}

std::vector<Drawn> DrawnOf(const CanvasBatchSets& sets)
{
    // The lists in a set run in parallel: entry i of materials and of nestedFlags belongs to
    // submesh i of the mesh. A set whose material list is empty is passed over without its mesh
    // being touched, which matters because such a set can have a null mesh.
    std::vector<Drawn> drawn;
    for (const auto& [number, set] : sets)
        for (size_t i = 0; i < set.materials.size(); ++i)
            drawn.push_back({set.materials[i], set.mesh->GetSubMesh(static_cast<int>(i)).indexCount,
                             set.nestedFlags[i] != 0});
    return drawn;
}

std::vector<ColorRGBA32> ColorsOf(const Mesh& mesh)
{
    // The vector gets its full size first, since GetColors32 is handed a bare pointer and writes
    // one colour per vertex through it.
    std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
    mesh.GetColors32(colors.data());
    return colors;
}

TEST_F(CanvasBatchTest, OverlapsAndMaterialsDecideDepthsAndBatches)
{
    struct Quad
    {
        // Lower left corner; the loop below makes each quad 10 by 10.
        float x, y;
        int material, texture;
    };
    struct Case
    {
        const char* name;
        std::vector<Quad> quads;
        // One depth per quad, in the order the quads are listed and not in the order they are
        // drawn.
        std::vector<int> depths;
        std::vector<Drawn> drawn;
    };
    // A quad's depth is the largest found over the earlier quads it overlaps: their depth if
    // material and texture match, one more if not. In the touching case the first quad ends at 10
    // and the second begins at 10, which counts as overlap. In the last case the third quad covers
    // 8 to 18: the first quad gives it 0, the second, at depth 1 with another material, gives it
    // 2. So it cannot join the first batch, though both have material 1.
    const Case cases[] = {
        {"overlapping, same material and texture",
         {{0, 0, 1, 7}, {5, 5, 1, 7}},
         {0, 0},
         {{1, 12, false}}},
        {"overlapping, other texture",
         {{0, 0, 1, 7}, {5, 5, 1, 8}},
         {0, 1},
         {{1, 6, false}, {1, 6, false}}},
        {"apart, another material between",
         {{0, 0, 1, 7}, {100, 0, 2, 7}, {200, 0, 1, 7}},
         {0, 0, 0},
         {{1, 12, false}, {2, 6, false}}},
        {"touching edges overlap",
         {{0, 0, 1, 7}, {10, 0, 2, 7}},
         {0, 1},
         {{1, 6, false}, {2, 6, false}}},
        {"corners a hair apart do not",
         {{0, 0, 1, 7}, {10.001f, 10.001f, 2, 7}},
         {0, 0},
         {{1, 6, false}, {2, 6, false}}},
        {"lower quad under a later one of the first material",
         {{0, 0, 1, 7}, {5, 0, 2, 7}, {8, 0, 1, 7}},
         {0, 1, 2},
         {{1, 6, false}, {2, 6, false}, {1, 6, false}}},
    };
    for (const Case& c : cases)
    {
        Canvas& canvas = NewCanvas("Canvas");
        std::vector<CanvasRenderer*> renderers;
        for (const Quad& q : c.quads)
            renderers.push_back(&NewQuad(Owner(canvas), q.x, q.y, 10, 10, q.material, q.texture));
        // This runs before the depths are worked out below, because they are computed from the
        // canvas's element list as the update leaves it.
        EXPECT_TRUE(canvas.UpdateBatches()) << c.name;

        const auto& elements = canvas.GetElementList().elements;
        // One record per element is needed: AssignElementDepths gets bare pointers and a count,
        // and record i answers for element i, as the comparison with the listed depths relies on.
        std::vector<CanvasSortRecord> records(elements.size());
        AssignElementDepths(elements.data(), static_cast<int>(elements.size()), records.data());
        std::vector<int> depths;
        for (const CanvasSortRecord& r : records)
            depths.push_back(r.depth);
        EXPECT_EQ(depths, c.depths) << c.name;
        EXPECT_EQ(DrawnOf(canvas.GetBatchSets()), c.drawn) << c.name;
        // The canvas goes at the end of each case so that the next one starts alone. Its entry
        // leaves m_Roots as well, or a dangling pointer would stay there; pop_back fits because
        // this canvas was the last root added.
        DestroyObjectImmediate(&Owner(canvas));
        m_Roots.pop_back();
    }
}

TEST_F(CanvasBatchTest, VerticesAreWrittenInRootSpaceWithTintAndQuantisedAlpha)
{
    Canvas& canvas = NewCanvas("Canvas");
    GameObject& group = NewObject("Group", &Owner(canvas), {"CanvasGroup"});
    Get<CanvasGroup>(group).SetAlpha(0.5f);
    // Values that would show up if they leaked into the vertices: with the canvas's scale of 2 the
    // corner (3, 6) would come out as (6, 12), and its z would be 50.
    Owner(canvas).GetTransform()->SetPosition(Vector3f(0, 0, 50));
    Owner(canvas).GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    // The second group of alpha 0.5 sits above the canvas, so its alpha arrives as the canvas's
    // own, while that of the group inside is inherited by the element. The two take different
    // paths to the final colour.
    GameObject& rootGroupObject = NewObject("Above", nullptr, {"CanvasGroup"});
    Get<CanvasGroup>(rootGroupObject).SetAlpha(0.5f);
    Owner(canvas).GetTransform()->SetParent(rootGroupObject.GetTransform());
    // The canvas has just become a child of the new object and is no root any more. It was the
    // first one added, hence the first entry.
    m_Roots.erase(m_Roots.begin());
    CombinerTestDevice device;
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    CanvasRenderer& r = NewQuad(group, 1, 2, 10, 20, 3, texture->GetInstanceID());
    // The scale takes the quad's corners (1, 2) and (11, 22) to (3, 6) and (33, 66), the two
    // positions checked below. Their midpoint is (18, 36) and half their distance (15, 30), which
    // gives the expected bounds.
    r.GetGameObject().GetTransform()->SetLocalScale(Vector3f(3, 3, 3));
    // Only green is changed: 255 times 0.5 is 127.5, which is stored as 128.
    r.SetColor(ColorRGBA(1, 0.5f, 1, 1));
    ASSERT_TRUE(canvas.UpdateBatches());

    const Mesh& mesh = *canvas.GetBatchSets().at(0).mesh;
    // A fatal check, because the positions are extracted into a vector of exactly four.
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    EXPECT_EQ(mesh.GetName(), std::string("BatchedMesh"));
    EXPECT_EQ(mesh.GetHideFlags(), 61);
    std::vector<Vector3f> positions(4);
    mesh.ExtractVertexArray(positions.data());
    // Root space: the canvas's own scale and place do not count.
    EXPECT_EQ(positions[0], Vector3f(3, 6, 0));
    EXPECT_EQ(positions[2], Vector3f(33, 66, 0));
    EXPECT_EQ(mesh.GetBounds().m_Center, Vector3f(18, 36, 0));
    EXPECT_EQ(mesh.GetBounds().m_Extent, Vector3f(15, 30, 0));
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.m_Center, Vector3f(18, 36, 0));
    // Canvas alpha 0.5 as 128/255, the group's 0.5 inherited: 255 · 128/255 · 0.5.
    const std::vector<ColorRGBA32> colors = ColorsOf(mesh);
    EXPECT_EQ(colors[0], ColorRGBA32(255, 128, 255, 64));
    // The quad's scale of 3 would stretch the normal to (0, 0, -3) if the matrix were used as it
    // is.
    Mesh& writable = *canvas.GetBatchSets().at(0).mesh;
    // The normal matrix is normalised by its first column's length.
    EXPECT_EQ(*writable.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3),
              Vector3f(0, 0, -1));

    // The two triangles of a quad share the diagonal from corner 0 to corner 2, and the index list
    // starts again at the second one's corner 2.
    dynamic_array<uint32_t> indices;
    mesh.GetTriangles(indices, 0);
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.end()),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    // The texture resolves: the batch's sheet holds it.
    ASSERT_NE(canvas.GetBatchSets().at(0).sheets[0], nullptr);
    // The canvas is destroyed before the object it hangs under, and the root list is emptied in
    // between so that it holds neither pointer. The texture goes last, after the canvas whose
    // batch sheet refers to it.
    DestroyObjectImmediate(&Owner(canvas));
    m_Roots.clear();
    DestroyObjectImmediate(&rootGroupObject);
    DestroySingleObject(texture);
}

TEST_F(CanvasBatchTest, EachBatchSheetHoldsItsOwnTextureWhenTexturesTakeTurns)
{
    Canvas& canvas = NewCanvas("Canvas");
    CombinerTestDevice device;
    Texture* textures[3];
    for (Texture*& texture : textures)
        texture = static_cast<Texture*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    // Each quad lies over the one before with another texture: one batch each.
    // 0 stands for texture 7, which does not resolve.
    const int turns[] = {1, 2, 3, 1, 0, 1, 2, 2, 3};
    // Quad i covers i to i + 10, so each of the nine overlaps all those before it. The depths
    // climb 0, 1, 2, 3, 4, 5, 6, then stay at 6 for the second quad of texture 2, and end at 7:
    // eight depths, eight batches.
    for (int i = 0; i < 9; ++i)
    {
        // The turns count from 1, so turn 2 picks textures[1].
        const int id = turns[i] == 0 ? 7 : textures[turns[i] - 1]->GetInstanceID();
        NewQuad(Owner(canvas), float(i), 0, 10, 10, 1, id);
    }
    // Guards the checks further down: if neighbouring textures had equal IDs, a sheet that wrongly
    // held the texture of the batch beside it would still pass.
    ASSERT_NE(textures[0]->GetTextureID(), textures[1]->GetTextureID());
    ASSERT_NE(textures[1]->GetTextureID(), textures[2]->GetTextureID());
    ASSERT_TRUE(canvas.UpdateBatches());
    const CanvasBatchSet& set = canvas.GetBatchSets().at(0);
    const int mainTex = FastPropertyName::NameToIndex("_MainTex");
    // The two quads of texture 2 in a row share a depth and a batch.
    const int batchTurns[] = {1, 2, 3, 1, 0, 1, 2, 3};
    ASSERT_EQ(set.sheets.size(), 8u);
    for (size_t b = 0; b < 8; ++b)
    {
        // A texture that does not resolve leaves the batch with no sheet at all. That batch sits
        // between two of texture 1, so a sheet carried over from the batch before would be
        // noticed.
        if (batchTurns[b] == 0)
        {
            EXPECT_EQ(set.sheets[b], nullptr) << b;
            continue;
        }
        ASSERT_NE(set.sheets[b], nullptr) << b;
        const float* words = set.sheets[b]->FindProperty(mainTex, 1, 1);
        ASSERT_NE(words, nullptr) << b;
        // The property is found as float words although it holds a texture ID. Copying the bytes
        // out reads it without accessing float storage through another type.
        TextureID id;
        std::memcpy(&id, words, sizeof id);
        EXPECT_EQ(id, textures[batchTurns[b] - 1]->GetTextureID()) << b;
    }
    // Textures are released after the canvas, as its sheets name them until then.
    DestroyObjectImmediate(&Owner(canvas));
    m_Roots.clear();
    for (Texture* texture : textures)
        DestroySingleObject(texture);
}

// Has the signature of the call table's entry, so that the next test can install it and have the
// linear space reported as active.
int32_t LinearSpace()
{
    return kLinearColorSpace;
}

TEST_F(CanvasBatchTest, LinearColourSpaceConvertsVertexColoursAndTint)
{
    // Installed before the canvas is built, since the conversion happens while vertices are
    // written.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = &LinearSpace;
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0, 10, 10, 3, 0);
    // Green 128 is about 0.502, which is about 0.216 in linear space, and 0.216 times 255 gives
    // 55. The values 0 and 255 are fixed points of the conversion, so green is the channel that
    // proves it.
    std::vector<UIVertex> quad = QuadVertices(0, 0, 10, 10, ColorRGBA32(255, 128, 0, 255));
    r.SetVertices(quad.data(), 4);
    ASSERT_TRUE(canvas.UpdateBatches());
    EXPECT_EQ(ColorsOf(*canvas.GetBatchSets().at(0).mesh)[0], ColorRGBA32(255, 55, 0, 255));

    r.SetColor(ColorRGBA(0.5f, 1, 1, 1));  // the tint is converted as well
    canvas.UpdateBatches();
    // Red is 255 in the vertices, so what is left is the tint: 0.5 becomes about 0.214, and times
    // 255 that is 54.6, stored as 55. Unconverted it would be 128.
    EXPECT_EQ(ColorsOf(*canvas.GetBatchSets().at(0).mesh)[0].r, 55);
    // The call table is global, and LinearSpace left in it would change the colours in tests that
    // run afterwards.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
}

TEST_F(CanvasBatchTest, EmptyElementsAndMaskEndsWithoutMaterialTakeNoPartNestedCanvasesStandAlone)
{
    Canvas& canvas = NewCanvas("Canvas");
    NewQuad(Owner(canvas), 0, 0, 10, 10, 1, 7);
    CanvasRenderer& empty = NewQuad(Owner(canvas), 0, 0, 10, 10, 1, 7);
    // The renderer keeps its material and texture but has no vertices. If it took part, it could
    // still add an entry or raise a depth, for it lies exactly over the first quad.
    empty.SetVertices(nullptr, 0);
    CanvasRenderer& mask = NewQuad(Owner(canvas), 100, 0, 10, 10, 0, 0);
    mask.SetIsMask(true);  // without a material: no stencil copies
    Canvas& nested = NewCanvas("Nested", &Owner(canvas));
    // Belongs to the nested canvas and must be missing from the outer canvas's sets, where the
    // nested canvas appears as one placeholder.
    NewQuad(Owner(nested), 500, 0, 10, 10, 1, 7);
    // Comes after the nested canvas in the hierarchy, yet shares a batch with the very first quad:
    // nothing lies under it, so it too has depth 0. That makes the 12 indices expected below.
    NewQuad(Owner(canvas), 300, 0, 10, 10, 1, 7);
    ASSERT_TRUE(canvas.UpdateBatches());
    // The nested canvas's rect overlaps the first quad.
    EXPECT_EQ(DrawnOf(canvas.GetBatchSets()), (std::vector<Drawn>{{1, 12, false}, {0, 0, true}}));
    EXPECT_EQ(canvas.GetBatchSets().at(0).sheets[0], nullptr);  // texture 7 does not resolve
}

TEST_F(CanvasBatchTest, BatchesOfAScreenOfQuads)
{
    struct Case
    {
        const char* name;
        bool alternate;
        bool overlapping;  // 10 wide quads in a row 5 apart, else a grid 20 apart
        size_t batches;
    };
    // Quads that lie apart are all at depth 0, where sorting brings equal textures together: two
    // textures, two batches. In the overlapping row each quad lies over its neighbour of the other
    // texture and gets one depth more, so 100 quads need 100 batches.
    const Case cases[] = {
        {"one material and texture", false, false, 1},
        {"two textures apart", true, false, 2},
        {"two textures overlapping the next", true, true, 100},
    };
    for (const Case& c : cases)
    {
        Canvas& canvas = NewCanvas("Canvas");
        for (int i = 0; i < 100; ++i)
        {
            // The row covers 5i to 5i + 10 for quad i. The grid has ten columns and ten rows with
            // gaps of 10 between quads, so no edges touch there.
            const float x = c.overlapping ? i * 5.0f : (i % 10) * 20.0f;
            const float y = c.overlapping ? 0.0f : (i / 10) * 20.0f;
            NewQuad(Owner(canvas), x, y, 10, 10, 1, c.alternate ? 1 + i % 2 : 1);
        }
        ASSERT_TRUE(canvas.UpdateBatches()) << c.name;
        EXPECT_EQ(DrawnOf(canvas.GetBatchSets()).size(), c.batches) << c.name;
        // How the quads are batched does not change the vertex count: 100 quads of 4 fit into one
        // mesh in each case.
        EXPECT_EQ(canvas.GetBatchSets().at(0).mesh->GetVertexCount(), 400u) << c.name;
        DestroyObjectImmediate(&Owner(canvas));
        m_Roots.pop_back();
    }
}

TEST_F(CanvasBatchTest, AnUnchangedFrameBuildsNothing)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0, 10, 10, 1, 7);
    NewQuad(Owner(canvas), 50, 0, 10, 10, 1, 7);
    ASSERT_TRUE(canvas.UpdateBatches());
    const Mesh* mesh = canvas.GetBatchSets().at(0).mesh;
    // The ID is kept, not just the pointer, because a new mesh may be allocated at the address of
    // a destroyed one.
    const int meshID = mesh->GetInstanceID();
    const std::vector<ColorRGBA32> before = ColorsOf(*mesh);

    // The result is true although nothing is built this time, as the canvas still has batches to
    // draw.
    EXPECT_TRUE(canvas.UpdateBatches());
    EXPECT_EQ(canvas.GetBatchSets().at(0).mesh->GetInstanceID(), meshID);
    EXPECT_EQ(ColorsOf(*canvas.GetBatchSets().at(0).mesh), before);
    EXPECT_FALSE(canvas.GetElementList().rebatch);

    // A new tint changes vertex data, so the whole mesh is replaced. From the next update on, the
    // pointer taken above must not be followed; its ID no longer resolves, which shows that the
    // old mesh was destroyed.
    r.SetColor(ColorRGBA(1, 0, 0, 1));
    EXPECT_TRUE(canvas.UpdateBatches());
    const Mesh* rebuilt = canvas.GetBatchSets().at(0).mesh;
    EXPECT_NE(rebuilt->GetInstanceID(), meshID);
    EXPECT_EQ(ColorsOf(*rebuilt)[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
    const int rebuiltID = rebuilt->GetInstanceID();
    // The rebuild must also settle again, or a single change would cause a new mesh on each later
    // frame.
    EXPECT_TRUE(canvas.UpdateBatches());
    EXPECT_EQ(canvas.GetBatchSets().at(0).mesh->GetInstanceID(), rebuiltID);
}

TEST_F(CanvasBatchTest, AZeroAlphaCanvasBuildsNothingItsChildrenStillBuild)
{
    GameObject& canvasObject = NewObject("Canvas", nullptr, {"CanvasGroup", "Canvas"});
    // Alpha 0 on the canvas's own object makes its UpdateBatches return false.
    Get<CanvasGroup>(canvasObject).SetAlpha(0);
    Canvas& canvas = Get<Canvas>(canvasObject);
    NewQuad(canvasObject, 0, 0);
    GameObject& nestedObject = NewObject("Nested", &canvasObject, {"CanvasGroup", "Canvas"});
    // Without this the nested canvas would inherit the alpha of 0 and have nothing to show either.
    Get<CanvasGroup>(nestedObject).SetIgnoreParentGroups(true);
    NewQuad(nestedObject, 0, 0);
    EXPECT_FALSE(canvas.UpdateBatches());
    EXPECT_NE(canvas.GetBatchSets().at(0).mesh, nullptr);  // set 0 always has its mesh
    EXPECT_EQ(canvas.GetBatchSets().at(0).mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(Get<Canvas>(nestedObject).UpdateBatches());
}

// Elements handed to the builder directly: n vertices each, in quads.
class CanvasBatchElements : public ::testing::Test
{
protected:
    // The meshes in the sets are engine objects, so they are released through ClearBatchSets
    // before the container itself goes.
    ~CanvasBatchElements() override { ClearBatchSets(m_Sets); }
    // Appends an element whose vertices go round a unit square at x: (x, 0), (x, 1), (x + 1, 1),
    // (x + 1, 0), then the same again for further quads. The returned reference is good only until
    // the next Add, which may reallocate m_Elements. A test that replaces rect changes the overlap
    // test's input but not the vertices.
    CanvasElement& Add(int vertexCount, int material, int texture, float x)
    {
        m_Vertices.emplace_back(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i)
            m_Vertices.back()[i].position = Vector3f(x + (i % 4 >= 2 ? 1.0f : 0.0f),
                                                     (i % 4 == 1 || i % 4 == 2) ? 1.0f : 0.0f, 0);
        CanvasElement element;
        element.matrix.SetIdentity();
        element.material = material;
        element.texture = texture;
        // The position in the list doubles as the last sort key, so elements equal in everything
        // else stay in the order they were added.
        element.ownerIndex = static_cast<int>(m_Elements.size());
        element.vertices = m_Vertices.back().data();
        element.vertexCount = vertexCount;
        element.rect = Rectf(x, 0, 1, 1);
        m_Elements.push_back(element);
        return m_Elements.back();
    }
    // Builds into the same sets every time, which lets a test see what a second build does with
    // the results of the first.
    void Build()
    {
        BuildCanvasBatches(m_Elements.data(), static_cast<int>(m_Elements.size()), m_Sets, 1.0f);
    }

    // Elements point into these vectors. A deque does not move its members when one is added at
    // the end, so the pointers stay valid while the list grows.
    std::deque<std::vector<UIVertex>> m_Vertices;
    std::vector<CanvasElement> m_Elements;
    CanvasBatchSets m_Sets;
};

TEST_F(CanvasBatchElements, MeshesAreCutAtTheBatchThatWouldPass65535Vertices)
{
    // Different textures keep the elements in separate batches. Sixteen of them make 64000
    // vertices; the seventeenth would make 68000, more than 65535, so it opens the second mesh,
    // where the element of 2000 joins it for 6000.
    for (int i = 0; i < 17; ++i)
        Add(4000, 1, 100 + i, i * 10.0f);
    Add(2000, 1, 200, 500);
    Build();
    ASSERT_EQ(m_Sets.size(), 2u);
    EXPECT_EQ(m_Sets[0].mesh->GetVertexCount(), 64000u);
    EXPECT_EQ(m_Sets[0].materials.size(), 16u);
    EXPECT_EQ(m_Sets[1].mesh->GetVertexCount(), 6000u);
    EXPECT_EQ(m_Sets[1].materials.size(), 2u);
    // First vertices count from the start of their own mesh, so the second batch begins at 4000
    // and not at 68000. Its 2000 vertices are 500 quads of 6 indices.
    EXPECT_EQ(m_Sets[1].mesh->GetSubMesh(1).firstVertex, 4000u);
    EXPECT_EQ(m_Sets[1].mesh->GetSubMesh(1).indexCount, 3000u);

    // A smaller build keeps the second set's key with nothing in it.
    m_Elements.resize(1);
    Build();
    ASSERT_EQ(m_Sets.size(), 2u);
    // Mesh and material list are emptied together, so code that loops over the materials, as
    // DrawnOf does, does not reach the null mesh.
    EXPECT_EQ(m_Sets[1].mesh, nullptr);
    EXPECT_TRUE(m_Sets[1].materials.empty());
}

TEST_F(CanvasBatchElements, PartialQuadsAreLeftOutOfEachElement)
{
    // Six vertices are one whole quad and two left over. The two are written but get no indices,
    // so the next element starts at vertex 6 and the third at 12, which makes 16 vertices in all.
    Add(6, 1, 1, 0);
    Add(6, 1, 1, 10);
    Add(4, 1, 2, 20);
    Build();
    const Mesh& mesh = *m_Sets[0].mesh;
    ASSERT_EQ(mesh.GetSubMeshCount(), 2);
    EXPECT_EQ(mesh.GetVertexCount(), 16u);
    dynamic_array<uint32_t> indices;
    mesh.GetTriangles(indices, 0);
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.end()),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 6, 7, 8, 8, 9, 6}));
    indices.clear();
    mesh.GetTriangles(indices, 1);
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.end()),
              (std::vector<uint32_t>{12, 13, 14, 14, 15, 12}));
    // The first submesh has 12 indices of two bytes each.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 24u);
}

TEST_F(CanvasBatchElements, AnOversizedElementIsReportedAndLeavesItsMeshEmpty)
{
    // One vertex past the limit.
    Add(65536, 1, 1, 0);
    Add(4, 2, 1, 10);
    // The expectation has to be in place before the build that logs the error.
    TestLog::ExpectError("Canvas element contains more than 65535 vertices. This is not supported");
    Build();
    // The oversized element still takes up set 0, with its material and flag entries but an empty
    // mesh, and the next element moves on to set 1. Material 1 sorts before 2, hence the order.
    ASSERT_EQ(m_Sets.size(), 2u);
    EXPECT_EQ(m_Sets[0].mesh->GetVertexCount(), 0u);
    EXPECT_EQ(m_Sets[0].materials.size(), 1u);
    EXPECT_EQ(m_Sets[0].nestedFlags.size(), 1u);
    EXPECT_EQ(m_Sets[1].materials[0], 2);
    EXPECT_EQ(m_Sets[1].mesh->GetVertexCount(), 4u);
}

// The depth of every element against the plain pairwise test over the
// elements before it.
void ExpectPairwiseDepths(const std::vector<CanvasElement>& elements)
{
    // The records are used twice below: each one is checked, and those before it feed the
    // reference calculation. That is sound because they have been checked themselves by then,
    // going up from element 0, which has nothing under it.
    std::vector<CanvasSortRecord> records(elements.size());
    AssignElementDepths(elements.data(), static_cast<int>(elements.size()), records.data());
    for (size_t j = 0; j < elements.size(); ++j)
    {
        // Elements without a material get -1, and the loop below skips them as obstacles too.
        if (elements[j].material == 0)
        {
            EXPECT_EQ(records[j].depth, -1) << j;
            continue;
        }
        const Rectf& a = elements[j].rect;
        int depth = 0;
        for (size_t k = 0; k < j; ++k)
        {
            const Rectf& b = elements[k].rect;
            // The comparisons are strict, so edges that meet count as overlap. With a NaN
            // coordinate a comparison is false, so it can rule nothing out: a rect whose x is NaN
            // can be set apart only by y.
            if (elements[k].material == 0 || a.x + a.width < b.x || b.x + b.width < a.x ||
                a.y + a.height < b.y || b.y + b.height < a.y)
                continue;
            const bool same = elements[k].material == elements[j].material &&
                              elements[k].texture == elements[j].texture;
            // Over an element at depth 3, the same material and texture give 3, because the two
            // can share a batch; any difference gives 4, because this one must be drawn later.
            depth = std::max(depth, records[k].depth + (same ? 0 : 1));
        }
        EXPECT_EQ(records[j].depth, depth) << j;
    }
}

TEST_F(CanvasBatchElements, TheDepthSearchGivesThePairwiseDepths)
{
    // Scattered rects, a grid of whole-unit rects whose neighbours touch, and
    // a stack in which each rect lies over the twenty before it (runs of one
    // texture, then turns, so that the depth climbs one above the deepest
    // and stays); every seventh element has no material and takes no part.
    std::mt19937 random(120);
    std::uniform_real_distribution<float> place(0, 200);
    // Three groups of 150: scattered, grid and stack. The fixed seed repeats the same sequence of
    // random numbers on each run.
    for (int i = 0; i < 450; ++i)
    {
        const int material = i % 7 == 3 ? 0 : 1 + static_cast<int>(random() % 3);
        // In the stack, i / 3 % 2 gives runs of three: 300 to 302 have texture 1, 303 to 305
        // texture 2.
        const int texture = i < 300 ? 1 + static_cast<int>(random() % 2) : 1 + i / 3 % 2;
        CanvasElement& e = Add(4, i < 300 ? material : (material == 0 ? 0 : 1), texture, 0);
        // Rects in the grid step by 4 and are 4 wide, so neighbours share edges. Those in the
        // stack step by 0.5 and are 10 wide, so the twentieth one back still touches.
        if (i < 150)
            e.rect = Rectf(place(random), place(random), 8, 8);
        else if (i < 300)
            e.rect = Rectf(static_cast<float>((i * 37) % 20 * 4),
                           static_cast<float>((i * 11) % 15 * 4), 4, 4);
        else
            e.rect = Rectf(300 + (i - 300) * 0.5f, 300 + (i - 300) * 0.5f, 10, 10);
    }
    // The 50 runs of the stack take one depth each, since a run of three loses at most one member
    // to material 0, so the last element reaches 49. The check on it makes sure that the
    // comparison covers a deep pile and not just shallow ones.
    std::vector<CanvasSortRecord> records(m_Elements.size());
    AssignElementDepths(m_Elements.data(), static_cast<int>(m_Elements.size()), records.data());
    EXPECT_GT(records.back().depth, 40);  // the stack climbed
    ExpectPairwiseDepths(m_Elements);
}

TEST_F(CanvasBatchElements, WideRectsAndRectsThatAreNotFiniteGiveThePairwiseDepths)
{
    // Small rects among rects that span much of the canvas, a rect of NaN
    // (which the overlap test lets touch everything), infinite ones, rects of
    // no size on the others' edges, one spot shared by many, and far-apart
    // coordinates whose span is not a finite number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Each list is mixed into an otherwise ordinary scene. In the last one the width from -3e38 to
    // 3e38 is 6e38, beyond the largest float of about 3.4e38, so a search that divides up the
    // total span has to cope with infinity.
    const struct
    {
        const char* name;
        std::vector<Rectf> unusual;
    } cases[] = {
        {"wide", {Rectf(-50, -50, 400, 30), Rectf(0, 0, 300, 300), Rectf(120, -10, 5, 500)}},
        {"nan", {Rectf(nan, 0, 10, 10), Rectf(5, nan, 1, 1)}},
        {"infinite",
         {Rectf(-infinity, 0, infinity, 1), Rectf(0, 0, infinity, infinity),
          Rectf(infinity, infinity, 1, 1)}},
        {"no size on edges", {Rectf(40, 40, 0, 0), Rectf(8, 0, 0, 200), Rectf(0, 16, 200, 0)}},
        {"one spot", {Rectf(7, 7, 2, 2), Rectf(7, 7, 2, 2), Rectf(7, 7, 2, 2), Rectf(8, 8, 0, 0)}},
        {"far apart", {Rectf(-3e38f, -3e38f, 1, 1), Rectf(3e38f, 3e38f, 1, 1)}},
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, 24);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Elements.clear();
        for (int i = 0; i < 300; ++i)
        {
            const int material = i % 11 == 5 ? 0 : 1 + i % 2;
            CanvasElement& e = Add(4, material, 1 + i / 5 % 2, 0);
            // Whole multiples of 8, so that neighbours touch on edges.
            e.rect = Rectf(static_cast<float>(cell(random) * 8),
                           static_cast<float>(cell(random) * 8), 8, 8);
            // Hits i = 20, 60 and so on up to 260, seven places that cycle through the list, with
            // ordinary rects both before and after each.
            if (i % 40 == 20)
                e.rect = c.unusual[static_cast<size_t>(i / 40) % c.unusual.size()];
        }
        ExpectPairwiseDepths(m_Elements);
    }
}

// Depth, then material, then texture, then owner index, each as a signed
// number (objects made at run time can have negative instance IDs).
TEST_F(CanvasBatchElements, SortingOrdersByDepthMaterialTextureAndOwnerAsSignedNumbers)
{
    // Nothing here differs in depth, so the other keys decide. Read as unsigned, -5 would sort
    // after 3; and comparing the last two textures by subtraction would overflow, as 2147483647
    // minus -2147483647 does not fit an int.
    const struct
    {
        int material, texture;
        float x;
    } placed[] = {{3, 1, 0},   {-5, 2, 10}, {-5, -7, 20},        {3, 1, 0.5f},        {-1, 4, 30},
                  {3, -2, 40}, {-5, 2, 50}, {2, 2147483647, 60}, {2, -2147483647, 70}};
    for (const auto& p : placed)
        Add(4, p.material, p.texture, p.x);
    std::vector<CanvasElement> sorted(m_Elements.size());
    ASSERT_EQ(SortElements(m_Elements.data(), static_cast<int>(m_Elements.size()), sorted.data()),
              9);
    // The second {3, 1} overlaps the first (depth 0, same material and texture).
    std::vector<int> owners;
    for (const CanvasElement& e : sorted)
        owners.push_back(e.ownerIndex);
    // Material -5 comes first with texture -7, then the two of texture 2 by owner, 1 before 6.
    // Material -1 follows, then 2 with its negative texture ahead, then 3 with textures -2, 1 and
    // 1.
    EXPECT_EQ(owners, (std::vector<int>{2, 1, 6, 4, 8, 7, 5, 0, 3}));
}

TEST_F(CanvasBatchElements, ElementsWithEqualKeysKeepTheirListOrderWhenSorted)
{
    // Forty apart, of one material and texture, whose owners repeat (as the
    // placeholders of nested canvases do), in an order that needs sorting.
    for (int i = 0; i < 40; ++i)
        Add(4, 1, 1, float(i) * 10).ownerIndex = (i * 7) % 5;
    std::vector<CanvasElement> sorted(m_Elements.size());
    ASSERT_EQ(SortElements(m_Elements.data(), static_cast<int>(m_Elements.size()), sorted.data()),
              40);
    // The x of the rect identifies an element, as the owners repeat: eight elements have each of
    // the five.
    std::vector<std::pair<int, float>> order, expected;
    for (const CanvasElement& e : sorted)
        order.emplace_back(e.ownerIndex, e.rect.x);
    // Collecting the elements owner by owner, in list order within each, gives the result of a
    // stable sort without using one.
    for (int owner = 0; owner < 5; ++owner)
        for (const CanvasElement& e : m_Elements)
            if (e.ownerIndex == owner)
                expected.emplace_back(owner, e.rect.x);
    EXPECT_EQ(order, expected);
}

TEST_F(CanvasBatchElements, EachSubmeshHasTheRangeAndBoxOfItsOwnVertices)
{
    Add(4, 1, 1, 0);
    Add(8, 1, 1, 10);
    Add(4, 2, 1, 30);
    Add(2, 3, 1, 50);  // no whole quad: no indices, yet written
    Build();
    const Mesh& mesh = *m_Sets[0].mesh;
    ASSERT_EQ(mesh.GetSubMeshCount(), 3);
    // The first two elements share a batch: 4 and 8 vertices, three quads, 18 indices, and x from
    // 0 to 11. The next submesh therefore starts at byte 36. The last has two vertices at x = 50:
    // its index range is empty and its vertex range zero, but its box still covers them.
    const struct
    {
        uint32_t firstByte, indexCount, firstVertex, vertexCount;
        AABB box;
    } expected[] = {
        {0, 18, 0, 12, AABB(Vector3f(5.5f, 0.5f, 0), Vector3f(5.5f, 0.5f, 0))},
        {36, 6, 12, 4, AABB(Vector3f(30.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0))},
        {48, 0, 0, 0, AABB(Vector3f(50, 0.5f, 0), Vector3f(0, 0.5f, 0))},
    };
    for (int i = 0; i < 3; ++i)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(i);
        EXPECT_EQ(subMesh.topology, kPrimitiveTriangles) << i;
        EXPECT_EQ(subMesh.firstByte, expected[i].firstByte) << i;
        EXPECT_EQ(subMesh.indexCount, expected[i].indexCount) << i;
        EXPECT_EQ(subMesh.firstVertex, expected[i].firstVertex) << i;
        EXPECT_EQ(subMesh.vertexCount, expected[i].vertexCount) << i;
        EXPECT_EQ(subMesh.localAABB.m_Center, expected[i].box.m_Center) << i;
        EXPECT_EQ(subMesh.localAABB.m_Extent, expected[i].box.m_Extent) << i;
    }
    // The mesh's box runs from x = 0 to x = 50, so it takes in the two vertices that no index
    // uses.
    EXPECT_EQ(mesh.GetBounds().m_Center, Vector3f(25, 0.5f, 0));
    EXPECT_EQ(mesh.GetBounds().m_Extent, Vector3f(25, 0.5f, 0));
}
// What one vertex must become: the position by the element's matrix, the
// normal and tangent by its upper 3x3 over the first column's length, the
// colour channels over 255 times the tint (alpha times the inherited alpha).
UIVertex ExpectedVertex(const CanvasElement& element, const UIVertex& in)
{
    Matrix3x3f turn(element.matrix);
    // Just the first column is measured, and all nine entries are scaled by it. With uneven
    // scaling the other columns therefore do not come out at length 1.
    const float length =
        std::sqrt(turn.Get(0, 0) * turn.Get(0, 0) + turn.Get(1, 0) * turn.Get(1, 0) +
                  turn.Get(2, 0) * turn.Get(2, 0));
    for (int i = 0; i < 9; ++i)
        turn[i] *= 1.0f / length;
    // Copying first carries over what is not transformed, here both sets of texture coordinates.
    UIVertex out = in;
    out.position = element.matrix.MultiplyPoint3(in.position);
    out.normal = turn.MultiplyVector3(in.normal);
    const Vector3f t = turn.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
    // The tangent's w is passed on as it is; x, y and z turn like the normal.
    out.tangent = Vector4f(t.x, t.y, t.z, in.tangent.w);
    const ColorRGBA& tint = element.color;
    ConvertColorToColor32(out.color,
                          ColorRGBA(in.color.r / 255.0f * tint.r, in.color.g / 255.0f * tint.g,
                                    in.color.b / 255.0f * tint.b,
                                    in.color.a / 255.0f * (tint.a * element.inheritedAlpha)));
    return out;
}

TEST_F(CanvasBatchElements, EveryVertexIsWrittenTransformedAndTintedBitForBit)
{
    // Elements sharing a matrix, one moved only, one turned otherwise, a tint
    // that changes under an unchanged matrix; vertices whose normal, tangent
    // and colour repeat, change, and come back, so that a value kept from a
    // vertex or an element before is reused only when it still holds.
    std::mt19937 random(31);
    std::uniform_real_distribution<float> value(-3, 3);
    Matrix4x4f turned;
    for (int i = 0; i < 16; ++i)
        turned.GetPtr()[i] = value(random);
    // Entry 12 is the x translation, so positions change while the 3x3 part that turns normals and
    // tangents stays the same.
    Matrix4x4f moved = turned;
    moved.GetPtr()[12] += 5;
    Matrix4x4f other;
    for (int i = 0; i < 16; ++i)
        other.GetPtr()[i] = value(random);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Read together with the two tables below, one column per element: 0 to 1 changes nothing, 1
    // to 2 moves and tints, 2 to 3 changes just the matrix, 3 to 4 just the tint and alpha, and 4
    // to 5 everything.
    const Matrix4x4f matrices[] = {turned, turned, moved, other, other, identity};
    const ColorRGBA tints[] = {{1, 1, 1, 1},
                               {1, 1, 1, 1},
                               {0.5f, 0.25f, 1, 0.75f},
                               {0.5f, 0.25f, 1, 0.75f},
                               {1, 0.5f, 0.5f, 1},
                               {0.2f, 0.4f, 0.6f, 0.8f}};
    const float inheritedAlphas[] = {1, 1, 0.5f, 0.5f, 0.25f, 1};
    const Vector3f normals[] = {{0, 0, -1}, {0.6f, 0, 0.8f}};
    const Vector4f tangents[] = {{1, 0, 0, -1}, {0, 1, 0, 1}};
    const ColorRGBA32 colors[] = {{255, 255, 255, 255}, {10, 128, 200, 77}};
    for (int e = 0; e < 6; ++e)
    {
        CanvasElement& element = Add(8, 1, 1, float(e) * 10);
        element.matrix = matrices[e];
        element.color = tints[e];
        element.inheritedAlpha = inheritedAlphas[e];
        for (int i = 0; i < 8; ++i)
        {
            // Each element begins with what the one before ended with.
            const size_t pick = i == 0 || i == 7 ? 0 : random() % 2;
            // Writes into the storage that the element's vertices pointer refers to, so the
            // builder sees these values.
            UIVertex& v = m_Vertices.back()[size_t(i)];
            v.position = Vector3f(value(random), value(random), value(random));
            v.normal = normals[pick];
            v.tangent = tangents[i == 0 || i == 7 ? 0 : random() % 2];
            v.color = colors[i == 0 || i == 7 ? 0 : random() % 2];
            v.uv0 = Vector2f(value(random), value(random));
            v.uv1 = Vector2f(value(random), value(random));
        }
    }
    // The elements lie apart at depth 0 with equal material and texture, so owner order decides
    // and they form one batch. That is why vertex i belongs to element i / 8.
    Build();
    Mesh& mesh = *m_Sets[0].mesh;
    ASSERT_EQ(mesh.GetVertexCount(), 48u);
    // Vertex i's value in one channel, as the mesh holds it.
    auto read = [&mesh](auto kind, int channel, int format, int dimension, size_t i)
    { return mesh.GetChannelIterator<decltype(kind)>(channel, format, dimension)[i]; };
    // Comparing bytes is stricter than comparing values: 0 and -0 are equal as floats but differ
    // here.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    // The box grows from the first vertex and not from zero, which would pull the origin into it.
    const Vector3f first = read(Vector3f(), kShaderChannelVertex, kChannelFormatFloat, 3, 0);
    Vector3f low = first, high = first;
    for (size_t i = 0; i < 48; ++i)
    {
        // Vertex 19, for example, is vertex 3 of element 2.
        const UIVertex expected = ExpectedVertex(m_Elements[i / 8], m_Vertices[i / 8][i % 8]);
        EXPECT_TRUE(same(read(Vector3f(), kShaderChannelVertex, kChannelFormatFloat, 3, i),
                         expected.position))
            << i;
        EXPECT_TRUE(same(read(Vector3f(), kShaderChannelNormal, kChannelFormatFloat, 3, i),
                         expected.normal))
            << i;
        EXPECT_TRUE(same(read(Vector4f(), kShaderChannelTangent, kChannelFormatFloat, 4, i),
                         expected.tangent))
            << i;
        EXPECT_TRUE(same(read(Vector2f(), kShaderChannelTexCoord0, kChannelFormatFloat, 2, i),
                         expected.uv0))
            << i;
        EXPECT_TRUE(same(read(Vector2f(), kShaderChannelTexCoord1, kChannelFormatFloat, 2, i),
                         expected.uv1))
            << i;
        EXPECT_EQ(read(ColorRGBA32(), kShaderChannelColor, kChannelFormatColor, 4, i),
                  expected.color)
            << i;
        low = Min(low, expected.position);
        high = Max(high, expected.position);
    }
    const AABB& box = mesh.GetSubMesh(0).localAABB;
    // Centre and extent are computed as half the sum and half the difference of the corners taken
    // from the expected positions.
    EXPECT_EQ(box.m_Center, (low + high) * 0.5f);
    EXPECT_EQ(box.m_Extent, (high - low) * 0.5f);
}
}  // namespace
