// Batched mesh drawing on a recording device: which runs of nodes become one
// dynamic batch, which are drawn alone, and how static batches are split.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BatchedMeshDrawing.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Feeds nodes to DrawBatchedMeshNodes on a recording device and reads the batching decisions back
// from the text of the recorded calls. The fixture builds meshes and renderers, remembers them by
// instance ID and destroys them at the end. Its channel binding reads positions and normals, which
// decides the vertex layout of a dynamic batch. The first tests check the rules for a single mesh,
// the later ones the runs of nodes that follow from them.
class BatchedMeshDrawingTest : public ::testing::Test
{
protected:
    BatchedMeshDrawingTest() : m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&m_Device);
        m_Channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        m_Channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    }
    ~BatchedMeshDrawingTest() override
    {
        // Going backwards destroys a renderer before the mesh it was created for. The lookup by ID
        // skips objects that no longer exist.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        // Comes after the objects are destroyed, so the recording device is still current while
        // they release what they hold.
        SetGfxDevice(m_Previous);
    }

    Mesh& NewMesh()
    {
        auto& mesh = *static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh.GetInstanceID());
        return mesh;
    }

    // 24 vertices with positions and normals, 36 indices.
    Mesh& NewCube()
    {
        // Each face has four vertices of its own because the normals differ between faces, which
        // makes 24 vertices instead of 8.
        std::vector<Vector3f> positions, normals;
        std::vector<int32_t> indices;
        for (int face = 0; face < 6; ++face)
        {
            Vector3f normal(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            // Two faces share an axis, the odd one pointing the negative way, and u and v take the
            // next two axes in turn. Face 3 gives axis 1: normal (0,-1,0), u along axis 2 and v
            // along axis 0.
            normal[face / 2] = face % 2 ? -1.0f : 1.0f;
            u[(face / 2 + 1) % 3] = 1.0f;
            v[(face / 2 + 2) % 3] = 1.0f;
            for (int corner = 0; corner < 4; ++corner)
            {
                positions.push_back(normal + u * (corner & 1 ? 1.0f : -1.0f) +
                                    v * (corner & 2 ? 1.0f : -1.0f));
                normals.push_back(normal);
            }
            // Two triangles over the face's own four vertices. Face 2 gives 8, 9, 11 and 8, 11,
            // 10.
            for (int i : {0, 1, 3, 0, 3, 2})
                indices.push_back(face * 4 + i);
        }
        Mesh& mesh = NewMesh();
        mesh.SetVertices(positions.data(), 24);
        mesh.SetNormals(normals.data(), 24);
        EXPECT_TRUE(mesh.SetTrianglesChecked(indices.data(), 36, 0));
        return mesh;
    }

    MeshRenderer& NewRenderer(Mesh& mesh)
    {
        auto* renderer = NewObjectOfClass<MeshRenderer>();
        m_Objects.push_back(renderer->GetInstanceID());
        renderer->SetSharedMesh(&mesh);
        return *renderer;
    }

    // The batching and drawing calls of one DrawBatchedMeshNodes, in order.
    std::string Draw(std::vector<BatchInstanceData>& nodes, bool dynamicBatching)
    {
        // Drops calls recorded while meshes were created or by an earlier draw, so the result
        // describes this draw alone.
        m_Device.ClearCalls();
        DrawBatchedMeshNodes(BatchDescription{nodes.data(), int(nodes.size()), dynamicBatching},
                             m_Channels);
        std::string calls;
        for (const EngineString& call : m_Device.GetCalls())
            for (const char* name : {"BeginDynamicBatching", "DynamicBatchMesh",
                                     "EndDynamicBatching", "DrawBuffers", "AddBatchStats("})
                if (call.find(name) == 0)
                    calls += std::string(calls.empty() ? "" : " ") + std::string(name, 5);
        return calls;
    }

    // The flags go straight into transformType, whose bits take part in deciding whether a node
    // may join a batch.
    static BatchInstanceData Node(MeshRenderer& renderer, float x, int flags = 0, int subMesh = 0)
    {
        BatchInstanceData node{};
        node.worldMatrix.SetTranslate(Vector3f(x, 0, 0));
        node.renderer = &renderer;
        node.subsetIndex = subMesh;
        node.transformType = flags;
        return node;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous;
    ChannelAssigns m_Channels;
    std::vector<int> m_Objects;
};
}  // namespace

TEST_F(BatchedMeshDrawingTest, SmallMeshesWithFewChannelsCanBeBatched)
{
    Mesh& cube = NewCube();
    struct Case
    {
        uint32_t mask, vertices;
        bool expected;
    };
    // A unit is one channel of one vertex, so the cost is the number of mask bits times the
    // vertices: 0x1F has 5 bits, and 5 * 200 = 1,000. Up to 900 units and 300 vertices pass. The
    // second case costs just 602 units and fails on its vertex count.
    const Case cases[] = {
        {0x3, 24, true},     // 48 units
        {0x3, 301, false},   // too many vertices
        {0x1F, 200, false},  // 1,000 units
        {0x7, 300, true},    // exactly 900
        {0xF, 226, false},   // 904
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDynamicBatch(cube, c.mask, c.vertices), c.expected)
            << c.mask << " " << c.vertices;
    // The mask and count would pass for the cube, so the refusal comes from the mesh itself.
    EXPECT_FALSE(CanDynamicBatch(NewMesh(), 0x3, 24)) << "a mesh without channels";
}

TEST_F(BatchedMeshDrawingTest, TheBatchMaskFillsColourAndTextureCoordinatesBetweenItsEnds)
{
    struct Case
    {
        uint32_t mask, expected;
    };
    // Gaps are filled between the lowest and highest set bit among bits 2 to 6. 0x25 has bits 2
    // and 5 there, so 3 and 4 are added: 0x3D. Bits outside that range start no fill: 0x0B keeps
    // bit 2 clear, and bit 7 in 0x95 leaves 5 and 6 clear.
    const Case cases[] = {
        {0x01, 0x01}, {0x03, 0x03}, {0x0B, 0x0B}, {0x43, 0x43},
        {0x25, 0x3D}, {0x47, 0x7F}, {0x95, 0x9D}, {0x89, 0x89},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBatchChannelMask(c.mask), c.expected) << std::hex << c.mask;
}

TEST_F(BatchedMeshDrawingTest, RunsOfSmallMeshesBecomeOneDynamicBatch)
{
    Mesh& cube = NewCube();
    MeshRenderer& a = NewRenderer(cube);
    MeshRenderer& b = NewRenderer(cube);
    struct Case
    {
        const char* what;
        std::vector<int> flags;
        bool dynamicBatching;
        const char* calls;
    };
    // A dynamic batch shows as Begin, one Dynam for each mesh, EndDy and a single DrawB. A node
    // with flag value 4 is drawn by itself and splits its neighbours, so {0, 0, 4, 0, 0} gives a
    // batch, a lone draw and a batch. In {4, 0} the remaining node is a run of one, which is not
    // worth a batch.
    const Case cases[] = {
        {"two cubes", {0, 0}, true, "Begin Dynam Dynam EndDy DrawB"},
        {"one node alone", {0}, true, "DrawB"},
        {"batching off", {0, 0}, false, "DrawB DrawB"},
        {"flag bit 2 ends the run",
         {0, 0, 4, 0, 0},
         true,
         "Begin Dynam Dynam EndDy DrawB DrawB Begin Dynam Dynam EndDy DrawB"},
        {"flag bit 2 first", {4, 0}, true, "DrawB DrawB"},
    };
    for (const Case& c : cases)
    {
        std::vector<BatchInstanceData> nodes;
        // Two renderers of the same cube alternate, so a run may span different renderers.
        for (size_t i = 0; i < c.flags.size(); ++i)
            nodes.push_back(Node(i % 2 ? b : a, float(i), c.flags[i]));
        EXPECT_EQ(Draw(nodes, c.dynamicBatching), c.calls) << c.what;
    }

    // The batch holds both cubes, moved into world space.
    std::vector<BatchInstanceData> nodes = {Node(a, 0), Node(b, 5)};
    Draw(nodes, true);
    RecordingGfxDevice::CallList draws = m_Device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    // Two cubes of 36 indices and 24 vertices add up to 72 and 48 in one draw.
    EXPECT_NE(draws[0].find("indexCount 72, baseVertex 0, firstVertex 0, vertexCount 48"),
              EngineString::npos)
        << draws[0];
    RecordingGfxDevice::CallList begin = m_Device.GetCalls("BeginDynamicBatching");
    ASSERT_EQ(begin.size(), 1u);
    // Positions and normals: a stride of 24 bytes.
    EXPECT_NE(begin[0].find(", 3, 24, "), EngineString::npos) << begin[0];
}

TEST_F(BatchedMeshDrawingTest, StaticBatchesAreSplitAtTheIndexLimit)
{
    struct Case
    {
        std::vector<uint32_t> indexCounts;
        std::vector<int> rangesPerDraw;
    };
    // One draw takes up to 49152 indices, the limit included. 15999 * 3 = 47997 stays in one draw,
    // 30000 + 30000 does not. In the last case 20001 + 20001 + 9150 is exactly 49152, so the
    // remaining 3 indices need a second draw.
    const Case cases[] = {
        {{15999, 15999, 15999}, {3}},
        {{30000, 30000}, {1, 1}},
        {{49152}, {1}},
        {{20001, 20001, 9150, 3}, {3, 1}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewMesh();
        const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.SetVertices(vertices, 3);
        mesh.SetSubMeshCount(uint32_t(c.indexCounts.size()), false);
        std::vector<BatchInstanceData> nodes;
        for (size_t s = 0; s < c.indexCounts.size(); ++s)
        {
            std::vector<int32_t> indices(c.indexCounts[s]);
            // Cycling through the three vertices gives valid triangles for any index count, so the
            // submeshes can be as large as a case needs while the mesh stays tiny.
            for (size_t i = 0; i < indices.size(); ++i)
                indices[i] = int32_t(i % 3);
            ASSERT_TRUE(
                mesh.SetTrianglesChecked(indices.data(), uint32_t(indices.size()), uint32_t(s)));
            MeshRenderer& renderer = NewRenderer(mesh);
            // The material count is set first because the next call writes the subset of entry 0.
            renderer.SetMaterialCount(1);
            renderer.SetSubsetIndex(0, int(s));
            nodes.push_back(Node(renderer, 0, 0, int(s)));
        }
        // The split under test needs nodes that belong to a static batch, so the renderer has to
        // report this mesh as its batch mesh.
        ASSERT_EQ(nodes[0].renderer->GetBatchMeshID(), mesh.GetInstanceID());
        Draw(nodes, true);
        RecordingGfxDevice::CallList draws = m_Device.GetCalls("DrawBuffers");
        RecordingGfxDevice::CallList stats = m_Device.GetCalls("AddBatchStats");
        ASSERT_EQ(draws.size(), c.rangesPerDraw.size()) << c.indexCounts.size();
        ASSERT_EQ(stats.size(), c.rangesPerDraw.size());
        for (size_t d = 0; d < draws.size(); ++d)
        {
            // The range count is looked up in the draw's text between its neighbouring arguments,
            // and the same count has to be the last argument of the matching AddBatchStats call.
            const std::string ranges = ", " + std::to_string(c.rangesPerDraw[d]) + ", #";
            const std::string draw(draws[d].c_str()), stat(stats[d].c_str());
            EXPECT_NE(draw.find(ranges), std::string::npos) << draw;
            EXPECT_EQ(stat.substr(stat.rfind(", ")),
                      ", " + std::to_string(c.rangesPerDraw[d]) + ")")
                << stat;
        }
    }
}
