// TavixEngine.Mesh as scripts reach it: meshes made by scripts, the data
// calls, and the refusals on meshes scripts may not read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using Managed = TavixEngine::Mesh;
using TavixEngine::Vector3;

// Tracks the meshes a test makes by instance ID instead of by pointer. A test may therefore
// destroy a mesh itself: the lookup in TearDown then finds nothing and skips it. Those still alive
// are destroyed before the base fixture shuts down.
class MeshBinding : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        for (int id : m_Meshes)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        ScriptComponentTest::TearDown();
    }

    Managed* NewMesh()
    {
        auto* mesh = New<Managed>();
        m_Meshes.push_back(mesh->GetInstanceID());
        return mesh;
    }
    // Follows the cached pointer without a check, so the mesh must still be alive in the engine.
    static ::Mesh& Engine(Managed* mesh) { return *static_cast<::Mesh*>(mesh->m_CachedPtr); }

    template <class T>
    static System::ArrayOf<T>* Array(std::initializer_list<T> values)
    {
        auto* array = System::ArrayOf<T>::New(int32_t(values.size()));
        int32_t i = 0;
        for (const T& value : values)
            array->Data()[i++] = value;
        return array;
    }

    // A quad of two triangles.
    static void MakeQuad(Managed* mesh)
    {
        // The vertices go in first, since the indices that follow refer to them. Both triangles
        // run in the same direction, which gives the quad a single facing.
        mesh->set_vertices(Array<Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        mesh->set_triangles(Array<int32_t>({0, 1, 2, 0, 2, 3}));
    }

    std::vector<int> m_Meshes;
};

// Lays the vectors out as x, y, z one after another, so two vectors become six floats and can be
// compared with a plain list. The array must not be null.
std::vector<float> Flat(System::ArrayOf<Vector3>* vectors)
{
    std::vector<float> values;
    for (int32_t i = 0; i < vectors->get_Length(); ++i)
        values.insert(values.end(),
                      {vectors->Data()[i].x, vectors->Data()[i].y, vectors->Data()[i].z});
    return values;
}

TEST_F(MeshBinding, AScriptMadeMeshLivesInTheEngineAndReadsBackWhatWasSet)
{
    Managed* mesh = NewMesh();
    ::Mesh& engine = Engine(mesh);
    EXPECT_EQ(engine.GetCachedScriptingObject(), reinterpret_cast<ScriptingObject*>(mesh));
    EXPECT_NE(engine.GetSortKey(), 0u);  // it went through its after-load step
    // A new mesh already has one submesh, even before it has any triangles.
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    ASSERT_NE(mesh->get_vertices(), nullptr);
    EXPECT_EQ(mesh->get_vertices()->get_Length(), 0);  // empty, not null

    MakeQuad(mesh);
    EXPECT_EQ(Flat(mesh->get_vertices()), (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    mesh->RecalculateNormals();
    // The quad lies in the plane z = 0. For the triangle 0, 1, 2 the edges (1, 0, 0) and (1, 1, 0)
    // have the cross product (0, 0, 1), and the second triangle gives the same, so all four
    // normals point along +z.
    EXPECT_EQ(Flat(mesh->get_normals()), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(engine.GetTotalIndexCount(), 6u);

    mesh->set_colors32(
        Array<TavixEngine::Color32>({{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}, {9, 9, 9, 9}}));
    System::ArrayOf<TavixEngine::Color32>* colors = mesh->get_colors32();
    ASSERT_EQ(colors->get_Length(), 4);
    // Reading the green part of the second colour checks both the position in the array and the
    // order of the channels.
    EXPECT_EQ(colors->Data()[1].g, 6);

    TavixEngine::Bounds bounds;
    bounds.m_Center = {1, 2, 3};
    bounds.m_Extents = {4, 5, 6};
    mesh->set_bounds(bounds);
    // m_Extents is passed on as it is, neither halved nor doubled.
    EXPECT_EQ(engine.GetBounds().m_Extent, Vector3f(4, 5, 6));
}

TEST_F(MeshBinding, ClearWithoutArgumentsKeepsTheVertexLayout)
{
    Managed* mesh = NewMesh();
    MakeQuad(mesh);
    // Without an argument the vertices go but the channel mask stays at 1, the value for a mesh
    // that has had only positions set. Clear(false) below drops the mask to 0 as well.
    mesh->Clear();
    EXPECT_EQ(Engine(mesh).GetVertexCount(), 0u);
    EXPECT_EQ(Engine(mesh).GetChannelMask(), 1u);
    MakeQuad(mesh);
    mesh->Clear(false);
    EXPECT_EQ(Engine(mesh).GetChannelMask(), 0u);
}

TEST_F(MeshBinding, SettingTrianglesLeavesOneSubMeshWhileSetTrianglesKeepsThem)
{
    Managed* mesh = NewMesh();
    MakeQuad(mesh);
    mesh->set_subMeshCount(3);
    // Fills only the last of the three submeshes and leaves the quad's six indices in the first.
    mesh->SetTriangles(Array<int32_t>({1, 2, 3}), 2);
    EXPECT_EQ(Engine(mesh).GetSubMesh(2).indexCount, 3u);
    // Replaces everything: the six indices of the quad and the three in submesh 2 are gone,
    // leaving one submesh with three indices.
    mesh->set_triangles(Array<int32_t>({0, 1, 2}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(Engine(mesh).GetTotalIndexCount(), 3u);

    TestLog::ExpectError("subMeshCount can't be set to negative value");
    // A refused count is logged and changes nothing, so the mesh keeps its one submesh.
    mesh->set_subMeshCount(-1);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    TestLog::ExpectError("Failed setting triangles. Submesh index is out of bounds.");
    mesh->SetTriangles(Array<int32_t>({0, 1, 2}), -1);
}

TEST_F(MeshBinding, AMeshScriptsMayNotReadRefusesEveryDataCall)
{
    Managed* mesh = NewMesh();
    // The quad and the name must be set before reading is turned off. The data is needed for the
    // final comparison, and the name appears in each expected error.
    MakeQuad(mesh);
    mesh->set_name(System::String::New("Rock"));
    ::Mesh& engine = Engine(mesh);
    engine.SetIsReadable(false);

    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing and get the
        // mesh as their argument.
        void (*call)(Managed* mesh);
    };
    // Each entry pairs the wording of the error with a call that must cause it. The refused
    // getters still return an empty array and not null, so a script can read its length without a
    // check.
    const Case cases[] = {
        {"access vertices",
         [](Managed* m) {
             m->set_vertices(Array<Vector3>({{0, 0, 0}}));
         }},
        {"access vertices", [](Managed* m) { EXPECT_EQ(m->get_vertices()->get_Length(), 0); }},
        {"access normals", [](Managed* m) { m->set_normals(nullptr); }},
        {"access normals", [](Managed* m) { EXPECT_EQ(m->get_normals()->get_Length(), 0); }},
        {"access tangents", [](Managed* m) { m->set_tangents(nullptr); }},
        {"access uv", [](Managed* m) { m->set_uv(nullptr); }},
        {"access uv2", [](Managed* m) { m->set_uv2(nullptr); }},
        {"access colors", [](Managed* m) { m->set_colors(nullptr); }},
        {"access colors", [](Managed* m) { m->set_colors32(nullptr); }},
        {"access colors", [](Managed* m) { EXPECT_EQ(m->get_colors32()->get_Length(), 0); }},
        {"access triangles", [](Managed* m) { m->set_triangles(nullptr); }},
        {"call SetTriangles()", [](Managed* m) { m->SetTriangles(nullptr, 0); }},
        {"call RecalculateBounds()", [](Managed* m) { m->RecalculateBounds(); }},
        {"call RecalculateNormals()", [](Managed* m) { m->RecalculateNormals(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expected text is built per case, for example "Not allowed to access uv2 on mesh
        // 'Rock'".
        TestLog::ExpectError(FormatString("Not allowed to %s on mesh 'Rock'", c.what).c_str());
        c.call(mesh);
    }
    // None of the refused calls may have touched the data. Had the first case gone through, for
    // instance, there would be one vertex instead of four.
    EXPECT_EQ(engine.GetVertexCount(), 4u);
    EXPECT_EQ(engine.GetTotalIndexCount(), 6u);
    EXPECT_EQ(engine.GetChannelMask(), 1u);
    mesh->MarkDynamic();  // silently nothing
    EXPECT_EQ(engine.GetBufferUsage(), 0);
}

TEST_F(MeshBinding, AFiltersSharedMeshReachesItsRendererAndReadsBackNullWhenGone)
{
    GameObject& gameObject = NewGameObject("Rock");
    // Both components sit on one game object, which is how a mesh given to the filter gets to the
    // renderer.
    auto* filter =
        static_cast<::MeshFilter*>(AddComponent(gameObject, ClassID(MeshFilter), nullptr));
    auto* renderer =
        static_cast<::MeshRenderer*>(AddComponent(gameObject, ClassID(MeshRenderer), nullptr));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    auto* managed = TavixEngine::ManagedOf<TavixEngine::MeshFilter>(filter);
    EXPECT_EQ(managed->get_sharedMesh(), nullptr);

    Managed* mesh = NewMesh();
    managed->set_sharedMesh(mesh);
    EXPECT_EQ(managed->get_sharedMesh(), mesh);
    EXPECT_EQ(renderer->GetMesh(), &Engine(mesh));

    managed->set_sharedMesh(nullptr);
    // Setting null stores the instance ID 0 in the filter and also takes the mesh away from the
    // renderer.
    EXPECT_EQ(filter->GetSharedMeshPPtr().GetInstanceID(), 0);
    EXPECT_EQ(renderer->GetMesh(), nullptr);

    managed->set_sharedMesh(mesh);
    // The mesh is destroyed while still assigned. Filter and renderer must then both answer null
    // instead of a pointer to the dead mesh.
    DestroyObjectImmediate(&Engine(mesh));
    EXPECT_EQ(managed->get_sharedMesh(), nullptr);
    EXPECT_EQ(renderer->GetMesh(), nullptr);

    // The managed object outlives its engine component. From here on both the getter and the
    // setter throw with an empty message, even when the value being set is null.
    DestroyObjectImmediate(filter);
    const std::pair<std::string, std::string> raised{"NullReferenceException", ""};
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { managed->get_sharedMesh(); }), raised);
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { managed->set_sharedMesh(nullptr); }),
              raised);
}
}  // namespace
