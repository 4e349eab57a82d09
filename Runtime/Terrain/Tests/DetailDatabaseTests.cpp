// The detail database: prototypes made into source meshes, the texture atlas
// on either thread, the layer clean-up, damaged patches, the placement
// generator and the patch meshes of each render mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
// The fixture gives each test a fresh sloped terrain and direct access to its detail database. The
// usual path through a test is AddTexturePrototype, SetupPrototypesAndAtlas to make the source
// quads and the atlas, SetPatches to fill the cells, then Build to get one patch's mesh. Whatever
// is created on the way is noted in the members, so that TearDown can destroy it even when an
// assertion ends the test early.
class DetailDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A gentle slope: heights and normals vary across the terrain.
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(
            0, [](int x, int y) { return int16_t(x * 300 + y * 100); },
            Vector3f(4.0f, 50.0f, 4.0f))));
    }
    void TearDown() override
    {
        // Patch meshes belong to the caller of CreatePatchMesh, so destroying the terrain data is
        // not relied on to free them.
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        DestroyObjectImmediate(m_Data);
        // Newest first, so a game object goes before the mesh and material made for it. The list
        // holds instance IDs instead of pointers: an object that is already gone looks up as null
        // and is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
        Renderer::UpdateDirtyRenderers();
        // Last, because the prototypes and materials destroyed above refer to these textures.
        m_Textures.Destroy();
    }
    DetailDatabase& Details() { return m_Data->GetDetailDatabase(); }
    Vector3f Size() const { return m_Data->GetHeightmap().GetSize(); }

    // A texture prototype of the mode, sizes fixed.
    DetailPrototype& AddTexturePrototype(int mode, Texture2D* texture = nullptr)
    {
        DetailPrototype prototype;
        // Without a texture argument each prototype gets a new green one of its own, so two such
        // calls never share a texture.
        prototype.prototypeTexture = PPtr<Texture2D>(
            texture != nullptr ? texture : MakeSolidTexture(4, 4, ColorRGBA32(0, 255, 0, 255)));
        prototype.renderMode = mode;
        // The list stores a copy, so the reference returned is to the stored element, and a
        // caller's changes such as noiseSpread reach the database. It is good only until the next
        // prototype is added, which may move the list.
        Details().m_DetailPrototypes.push_back(prototype);
        return Details().m_DetailPrototypes.back();
    }
    // Patch count × patch count patches of the samples, each with the layers'
    // counts (one count for every cell of a layer).
    void SetPatches(int count, int samples, const std::vector<std::pair<uint8_t, uint8_t>>& layers)
    {
        DetailDatabase& details = Details();
        details.m_PatchCount = count;
        details.m_PatchSamples = samples;
        // Replaces whatever an earlier call left, so a test can call SetPatches repeatedly without
        // counts piling up.
        details.m_Patches.assign(size_t(count * count), DetailPatch());
        for (DetailPatch& patch : details.m_Patches)
            for (const auto& [layer, cellCount] : layers)
            {
                patch.layerIndices.push_back(layer);
                // Counts lie layer after layer, samples × samples of them each, in the order of
                // layerIndices. With 2 samples and layers {0, 1} and {1, 3} a patch holds the
                // indices 0, 1 and the counts 1, 1, 1, 1, 3, 3, 3, 3.
                for (int cell = 0; cell < samples * samples; ++cell)
                    patch.numberOfObjects.push_back(cellCount);
            }
    }
    Mesh* Build(int x, int y, int mode, float density = 1.0f)
    {
        // A patch without instances for the mode gives null, which is passed on to the test but
        // kept out of the list that TearDown destroys.
        Mesh* mesh = Details().CreatePatchMesh(x, y, mode, Size(), density);
        if (mesh != nullptr)
            m_Meshes.push_back(mesh);
        return mesh;
    }
    GameObject& MakeGameObject(std::vector<const char*> components)
    {
        GameObject& object =
            CreateGameObjectWithComponents("rock", components.data(), int(components.size()));
        // Noted at once, before the caller can fail an assertion and leave the object behind.
        m_Objects.push_back(object.GetInstanceID());
        return object;
    }
    // Creates an object of the class by its class ID and notes it for TearDown. T must have a
    // kClassID that matches it, since the cast is unchecked.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    TerrainData* m_Data = nullptr;
    std::vector<Mesh*> m_Meshes;
    // Instance IDs in order of creation; TearDown depends on that order.
    std::vector<int> m_Objects;
    // Textures from MakeSolidTexture are not entered in m_Objects; their clean-up is left to this
    // member.
    ObjectsSinceForTests m_Textures{ClassID(Texture2D)};
};

// Pins exact numbers, because the placement of details is drawn from this generator: a different
// sequence would move the grass of existing terrains.
TEST(DetailRandom, FollowsTheSeedingAndStepsOfXorshift128)
{
    struct Case
    {
        uint32_t seed;
        uint32_t values[3];
        float fractions[3];
    };
    // Worked out by hand from the seeding x = s, y = 1812433253 x + 1, ... and
    // the step, the fraction (value & 0x7FFFFF) × 1.1920930e−7.
    const Case cases[] = {
        {0,
         {1900725526u, 1900725046u, 559298752u},
         {0.5841396450996399f, 0.5840824246406555f, 0.6736069321632385f}},
        {1,
         {3690984874u, 2346916618u, 2899782266u},
         {0.9996846914291382f, 0.7742627859115601f, 0.68098384141922f}},
    };
    for (const Case& c : cases)
    {
        // Two generators from the same seed run side by side, since a draw advances the state.
        // Step i of one gives the raw value and step i of the other the fraction made from that
        // same value.
        DetailRandom values, fractions;
        values.Seed(c.seed);
        fractions.Seed(c.seed);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(values.Next(), c.values[i]) << c.seed << " " << i;
            // Exact comparison is meant. For seed 0 the first value 1900725526 has the low 23 bits
            // 4900118, and 4900118 × 1.1920930e−7 is 0.58414.
            EXPECT_EQ(fractions.Fraction(), c.fractions[i]) << c.seed << " " << i;
        }
    }
    // Thresholds are (n + 0.5) / 64, so they lie strictly between 0 and 1: a density of 0 passes
    // none and a density of 1 passes them all. The matrix is 8 cells wide, so cell (9, 8) reads
    // the entry of (1, 0).
    EXPECT_EQ(DetailDatabase::DitherThreshold(0, 0), 0.5f / 64.0f);
    EXPECT_EQ(DetailDatabase::DitherThreshold(1, 0), 32.5f / 64.0f);
    EXPECT_EQ(DetailDatabase::DitherThreshold(0, 1), 48.5f / 64.0f);
    EXPECT_EQ(DetailDatabase::DitherThreshold(9, 8), 32.5f / 64.0f);  // the matrix repeats
    EXPECT_EQ(DetailDatabase::DitherThreshold(7, 7), 21.5f / 64.0f);
}

// Checks the source quad that instances are copied from: one unit wide and centred on x, with its
// lower edge at y = 0 so that it stands on the point where it is placed.
TEST_F(DetailDatabaseTest, ATexturePrototypeIsAUnitQuadStandingOnTheGround)
{
    AddTexturePrototype(kDetailGrass);
    Details().SetupPrototypesAndAtlas();
    const DetailPrototype& quad = Details().m_DetailPrototypes[0];
    EXPECT_FALSE(Details().ArePrototypesDirty());
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[0], Vector3f(-0.5f, 0, 0));
    EXPECT_EQ(quad.vertices[2], Vector3f(0.5f, 1, 0));
    // The corners on the ground, 0 and 3, are darker and have alpha 0, while the upper ones are
    // white with alpha 255.
    EXPECT_EQ(quad.colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(quad.colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(quad.colors[3], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(std::vector<uint16_t>(quad.triangles.begin(), quad.triangles.end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // The lack of normals matters later: it is why a texture prototype in vertex-lit mode gives no
    // mesh.
    EXPECT_TRUE(quad.normals.empty());
    Texture2D* atlas = Details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetHideFlags(), kHideFlagHideAndDontSave);
    EXPECT_EQ(atlas->GetWrapMode(), 1);
}

// Runs the same checks on an atlas built wholly by RefreshIfDirty and on one prepared first by
// PrepareAtlasThreaded, as both paths must end in the same state.
TEST_F(DetailDatabaseTest, PrototypesSharingATextureShareItsRectangleInTheAtlas)
{
    Texture2D* green = MakeSolidTexture(4, 4, ColorRGBA32(0, 255, 0, 255));
    Texture2D* red = MakeSolidTexture(8, 4, ColorRGBA32(255, 0, 0, 255), true);
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        Details().m_DetailPrototypes.clear();
        // Without this the second pass could find the atlas of the first and prove nothing about
        // the threaded path.
        Details().DestroyAtlasTexture();
        AddTexturePrototype(kDetailGrass, green);
        AddTexturePrototype(kDetailBillboardGrass, red);
        AddTexturePrototype(kDetailGrass, green);
        Details().m_PreloadTextureAtlasData.clear();
        if (threaded)
        {
            // One entry for each prototype in prototype order, the repeated green included, so the
            // duplicate has to be recognised on this path too.
            for (Texture2D* texture : {green, red, green})
                Details().m_PreloadTextureAtlasData.emplace_back(texture);
            Details().PrepareAtlasThreaded();
            ASSERT_NE(Details().GetAtlasTexture(), nullptr);
            // The prepared atlas has no instance ID yet and the prototypes still count as dirty.
            // Both are settled by RefreshIfDirty below, where the ID becomes nonzero.
            EXPECT_EQ(Details().GetAtlasTexture()->GetInstanceID(), 0);
            EXPECT_TRUE(Details().ArePrototypesDirty());
        }
        Details().RefreshIfDirty();
        EXPECT_FALSE(Details().ArePrototypesDirty());
        const auto& prototypes = Details().m_DetailPrototypes;
        auto uvs = [&](int i)
        {
            return std::vector<Vector2f>(prototypes[size_t(i)].uvs.begin(),
                                         prototypes[size_t(i)].uvs.end());
        };
        // Prototypes 0 and 2 both use green and must get identical coordinates; red needs a
        // rectangle of its own.
        EXPECT_EQ(uvs(0), uvs(2));
        EXPECT_NE(uvs(0), uvs(1));
        Texture2D* atlas = Details().GetAtlasTexture();
        ASSERT_NE(atlas, nullptr);
        EXPECT_NE(atlas->GetInstanceID(), 0);
        EXPECT_EQ(atlas->GetStoredColorSpace(), 1);  // one texture is sRGB
        std::vector<ColorRGBA32> pixels(size_t(atlas->GetDataWidth() * atlas->GetDataHeight()));
        ASSERT_TRUE(atlas->GetPixels32(0, pixels.data(), int(pixels.size())));
        // The middle of each quad's coordinates shows its texture.
        auto middle = [&](int i)
        {
            // Corners 0 and 2 are diagonal, so their average is the centre of the rectangle, away
            // from edges where neighbours could bleed in. A rectangle from 0 to 0.5 in an atlas 8
            // wide would give x = int(0.25 × 8) = 2.
            const Vector2f a = uvs(i)[0], b = uvs(i)[2];
            const int x = int((a.x + b.x) / 2 * float(atlas->GetDataWidth()));
            const int y = int((a.y + b.y) / 2 * float(atlas->GetDataHeight()));
            // Pixels are stored row by row, hence y times the width plus x.
            return pixels[size_t(y * atlas->GetDataWidth() + x)];
        };
        EXPECT_EQ(middle(0), ColorRGBA32(0, 255, 0, 255));
        EXPECT_EQ(middle(1), ColorRGBA32(255, 0, 0, 255));
    }
}

// Follows the whole chain a mesh prototype depends on: game object, mesh filter and mesh for the
// geometry, renderer and material for the texture that goes into the atlas. Then each link is
// broken in turn.
TEST_F(DetailDatabaseTest, AMeshPrototypeCopiesItsObjectsMesh)
{
    CombinerTestDevice device;
    ShaderAssetScope shaders;
    Shader* shader = shaders.Add("Shader \"Test/Detail\" { Properties { _MainTex (\"Base\", 2D) = "
                                 "\"white\" {} } SubShader { Pass { } } }");
    Material* material = Material::CreateMaterial(shader, 0);
    // Not made through Make, so its ID is noted by hand.
    m_Objects.push_back(material->GetInstanceID());
    Texture2D* texture = MakeSolidTexture(4, 4, ColorRGBA32(9, 9, 9, 255));
    material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), texture);
    // Checked up front, because the atlas is filled from this property; if it did not hold the
    // texture, the later coordinate checks would fail for a misleading reason.
    ASSERT_EQ(material->GetTexture(FastPropertyName::NameToIndex("_MainTex")), texture);

    Mesh* mesh = Make<Mesh>();
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(vertices, 3);
    mesh->SetUVChannel(0, uvs, 3);
    mesh->SetSubMeshCount(1, false);
    ASSERT_TRUE(mesh->SetTrianglesChecked(triangle, 3, 0));

    GameObject& rock = MakeGameObject({"Transform", "MeshFilter", "MeshRenderer"});
    static_cast<MeshFilter*>(rock.QueryComponentExactClass(ClassID(MeshFilter)))
        ->SetSharedMesh(mesh);
    auto* renderer =
        static_cast<MeshRenderer*>(rock.QueryComponentExactClass(ClassID(MeshRenderer)));
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Material>(material), 0);

    DetailPrototype prototype;
    prototype.prototype = PPtr<GameObject>(&rock);
    // Selects the object's mesh as the source; prototypeTexture stays unset here.
    prototype.usePrototypeMesh = 1;
    prototype.renderMode = kDetailVertexLit;
    Details().m_DetailPrototypes.push_back(prototype);
    Details().SetupPrototypesAndAtlas();
    const DetailPrototype& copy = Details().m_DetailPrototypes[0];
    ASSERT_EQ(copy.vertices.size(), 3u);
    EXPECT_EQ(copy.vertices[1], Vector3f(1, 0, 0));
    EXPECT_EQ(copy.colors[2], ColorRGBA32(255, 255, 255, 255));  // the mesh has no colours
    EXPECT_EQ(copy.normals[0], Vector3f(0, 1, 0));               // nor normals
    EXPECT_EQ(std::vector<uint16_t>(copy.triangles.begin(), copy.triangles.end()),
              (std::vector<uint16_t>{0, 1, 2}));
    // The atlas holds the material's texture alone: the coordinates span it.
    EXPECT_EQ(copy.uvs[1], Vector2f(1, 0));
    // The atlas is as wide as the 4 × 4 texture, so nothing was added around a single entry.
    EXPECT_EQ(Details().GetAtlasTexture()->GetDataWidth(), 4);

    // Each missing part leaves the prototype with nothing to draw.
    struct Case
    {
        const char* name;
        // The functions capture by reference, so every case changes the same renderer, mesh and
        // prototype that the loop afterwards restores.
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"two materials", [&] { renderer->SetMaterialCount(2); }},
        {"a missing material", [&] { renderer->SetMaterialAt(PPtr<Material>(), 0); }},
        {"no mesh",
         [&]
         {
             static_cast<MeshFilter*>(rock.QueryComponentExactClass(ClassID(MeshFilter)))
                 ->SetSharedMesh(PPtr<Mesh>());
         }},
        {"no uvs", [&] { mesh->RemoveChannel(kShaderChannelTexCoord0); }},
        {"no triangles", [&] { mesh->SetSubMeshCount(0, false); }},
        {"no prototype object",
         [&] { Details().m_DetailPrototypes[0].prototype = PPtr<GameObject>(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        // The damage has no effect on the prototype's copied arrays until they are set up again.
        Details().SetupPrototypesAndAtlas();
        const DetailPrototype& emptied = Details().m_DetailPrototypes[0];
        EXPECT_TRUE(emptied.vertices.empty());
        EXPECT_TRUE(emptied.triangles.empty());
        // Put back for the next case.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(PPtr<Material>(material), 0);
        static_cast<MeshFilter*>(rock.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        mesh->SetUVChannel(0, uvs, 3);
        // The submesh must exist again before triangles can be put into submesh 0, as the case
        // without triangles sets the count to 0.
        mesh->SetSubMeshCount(1, false);
        ASSERT_TRUE(mesh->SetTrianglesChecked(triangle, 3, 0));
        Details().m_DetailPrototypes[0].prototype = PPtr<GameObject>(&rock);
    }
}

// Shows how a cell's count, the density and the dither threshold combine. The dithering spreads a
// fractional density over the cells instead of rounding every cell alike.
TEST_F(DetailDatabaseTest, CellCountsAndDensityGiveTheInstances)
{
    struct Case
    {
        int samples;
        uint8_t count;
        float density;
        int instances;
    };
    // In the fourth case count × density is 0.5, or 32/64, which is above 0.5/64 and 16.5/64 but
    // below 32.5/64 and 48.5/64: two of four cells keep their object. In the last, 4 cells × 2
    // gives 8; without the clamp it would be 16.
    const Case cases[] = {
        {1, 1, 1.0f, 1},  // the threshold of cell (0, 0) is below 1
        {1, 1, 0.0f, 0}, {1, 4, 0.5f, 2},
        {2, 1, 0.5f, 2},  // thresholds 0.5/64, 32.5/64, 48.5/64, 16.5/64 of 4 cells
        {2, 2, 2.0f, 8},  // density arrives clamped to 1
    };
    AddTexturePrototype(kDetailGrass);
    Details().SetupPrototypesAndAtlas();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.samples << " " << int(c.count) << " " << c.density);
        SetPatches(1, c.samples, {{0, c.count}});
        Mesh* mesh = Build(0, 0, kDetailGrass, c.density);
        if (c.instances == 0)
        {
            // No instances means no mesh at all, not an empty one, so callers must expect null.
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        // An instance is one quad of 4 vertices and 2 triangles: 8 instances give 32 vertices and
        // 48 indices.
        EXPECT_EQ(mesh->GetVertexCount(), uint32_t(4 * c.instances));
        EXPECT_EQ(mesh->GetTotalIndexCount(), uint32_t(6 * c.instances));
        EXPECT_EQ(mesh->GetHideFlags(), kHideFlagHideAndDontSave);
    }
}

TEST_F(DetailDatabaseTest, OnlyPrototypesOfTheModeContributeAndInvalidOnesGiveNoMesh)
{
    AddTexturePrototype(kDetailBillboardGrass);
    AddTexturePrototype(kDetailGrass);
    // Taking the texture away makes prototype 2 invalid while it keeps its place, so the layer
    // numbers of the others still match.
    AddTexturePrototype(kDetailGrass).prototypeTexture = PPtr<Texture2D>();  // invalid
    AddTexturePrototype(kDetailVertexLit);  // a quad has no normals to light
    Details().SetupPrototypesAndAtlas();
    // A layer's number is the index of its prototype. The counts differ, so a layer wrongly taken
    // in would show in the vertex totals: layer 2 would add 4 × 5 quads, or 80 vertices, to the
    // grass.
    SetPatches(1, 2, {{0, 1}, {1, 3}, {2, 5}, {3, 5}});
    Mesh* billboards = Build(0, 0, kDetailBillboardGrass);
    Mesh* grass = Build(0, 0, kDetailGrass);
    ASSERT_NE(billboards, nullptr);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(billboards->GetVertexCount(), 4u * 4u);  // one a cell
    EXPECT_EQ(grass->GetVertexCount(), 4u * 12u);      // three a cell
    // Only billboards carry tangents, which hold the corner offsets that turn them to the camera;
    // plain grass has its corners in the positions.
    EXPECT_NE(billboards->GetChannelMask() & (1u << kShaderChannelTangent), 0u);
    EXPECT_EQ(grass->GetChannelMask() & (1u << kShaderChannelTangent), 0u);
    EXPECT_EQ(Build(0, 0, kDetailVertexLit), nullptr);

    // A patch that has objects, but only of an invalid prototype, is treated like one with nothing
    // to draw.
    SetPatches(1, 2, {{2, 5}});
    EXPECT_EQ(Build(0, 0, kDetailGrass), nullptr);
}

TEST_F(DetailDatabaseTest, BillboardBoundsGrowByTheLargestQuad)
{
    DetailPrototype& prototype = AddTexturePrototype(kDetailBillboardGrass);
    // Equal minimum and maximum fix the size at 1 × 2 whatever the noise gives, so exact bounds
    // can be expected.
    prototype.minHeight = prototype.maxHeight = 2.0f;
    prototype.minWidth = prototype.maxWidth = 1.0f;
    Details().SetupPrototypesAndAtlas();
    SetPatches(1, 1, {{0, 1}});
    Mesh* mesh = Build(0, 0, kDetailBillboardGrass);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    Vector3f positions[4];
    mesh->ExtractVertexArray(positions);
    const AABB& bounds = mesh->GetBounds();
    // Positions hold only the point where the billboard stands, so bounds made from them alone
    // would be flat and the quad could be culled while in view. The box is grown from the ground
    // to the height of 2, giving a centre 1 higher and a half height of 1, and by 2 to either
    // side.
    EXPECT_FLOAT_EQ(bounds.m_Center.x, positions[0].x);
    EXPECT_FLOAT_EQ(bounds.m_Center.y, positions[0].y + 1.0f);
    EXPECT_FLOAT_EQ(bounds.m_Center.z, positions[0].z);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.z, 2.0f);
    // The four corners, to be grown along the camera's axes.
    auto tangent =
        mesh->GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    // Offsets of the corners from the standing point: half the width of 1 to each side, and 0 or
    // the full height of 2 upwards.
    const Vector4f corners[4] = {Vector4f(-0.5f, 0, 0, 0), Vector4f(-0.5f, 2, 0, 0),
                                 Vector4f(0.5f, 2, 0, 0), Vector4f(0.5f, 0, 0, 0)};
    for (int i = 0; i < 4; ++i, ++tangent)
        EXPECT_EQ(*tangent, corners[i]) << i;
    // The instance stands on the terrain within its cell.
    const Vector3f size = Size();
    EXPECT_GE(positions[0].x, 0.0f);
    EXPECT_LE(positions[0].x, size.x);
    // The height is looked up with coordinates from 0 to 1, so the position is divided by the
    // terrain's size.
    EXPECT_FLOAT_EQ(positions[0].y, m_Data->GetHeightmap().GetInterpolatedHeight(
                                        positions[0].x / size.x, positions[0].z / size.z));
}

// Placement has to depend on the patch alone and not on earlier builds; otherwise grass would jump
// whenever a patch is built anew.
TEST_F(DetailDatabaseTest, APatchBuiltTwiceGivesTheSameVertices)
{
    AddTexturePrototype(kDetailGrass).noiseSpread = 0.3f;
    AddTexturePrototype(kDetailBillboardGrass);
    Details().SetupPrototypesAndAtlas();
    SetPatches(2, 4, {{0, 3}, {1, 2}});
    for (int mode : {kDetailGrass, kDetailBillboardGrass})
    {
        Mesh* first = Build(1, 0, mode);
        Mesh* second = Build(1, 0, mode);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const uint32_t count = first->GetVertexCount();
        ASSERT_EQ(count, second->GetVertexCount());
        std::vector<Vector3f> a(count), b(count);
        first->ExtractVertexArray(a.data());
        second->ExtractVertexArray(b.data());
        EXPECT_EQ(a, b);
        std::vector<ColorRGBA32> ca(count), cb(count);
        first->GetColors32(ca.data());
        second->GetColors32(cb.data());
        EXPECT_TRUE(ca == cb);
        // Channel 1 holds two floats a vertex, the u and v of the instance on the terrain, so
        // vertex i has u at i × 2 and v just after it.
        std::vector<float> ua(count * 2), ub(count * 2);
        first->CopyUVChannelAsFloats(1, ua.data(), 2);
        second->CopyUVChannelAsFloats(1, ub.data(), 2);
        EXPECT_EQ(ua, ub);
        // Patch (1, 0) covers u 0.5 to 1 and v 0 to 0.5.
        for (uint32_t i = 0; i < count; ++i)
        {
            EXPECT_GE(ua[i * 2], 0.5f);
            EXPECT_LT(ua[i * 2 + 1], 0.5f);
        }
        // Another patch is placed differently.
        Mesh* other = Build(0, 1, mode);
        std::vector<Vector3f> c(other->GetVertexCount());
        other->ExtractVertexArray(c.data());
        EXPECT_NE(a, c);
    }
}

TEST_F(DetailDatabaseTest, InstancesAreTintedBetweenTheirColours)
{
    DetailPrototype& prototype = AddTexturePrototype(kDetailGrass);
    // With both colours white, any blend between them is white too, so the result does not depend
    // on the noise.
    prototype.healthyColor = ColorRGBA(1, 1, 1, 1);
    prototype.dryColor = ColorRGBA(1, 1, 1, 1);
    Details().SetupPrototypesAndAtlas();
    SetPatches(1, 2, {{0, 2}});
    Mesh* mesh = Build(0, 0, kDetailGrass);
    ASSERT_NE(mesh, nullptr);
    std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
    mesh->GetColors32(colors.data());
    // A white tint keeps the quad's colours: ((255 + 1) × c) >> 8 = c.
    for (size_t i = 0; i < colors.size(); i += 4)
    {
        EXPECT_EQ(colors[i], ColorRGBA32(160, 160, 160, 0));
        EXPECT_EQ(colors[i + 1], ColorRGBA32(255, 255, 255, 255));
    }
}

TEST_F(DetailDatabaseTest, TheVertexCapBoundsAPatch)
{
    AddTexturePrototype(kDetailGrass);
    Details().SetupPrototypesAndAtlas();
    // 64 cells of 255 grass quads would be 65280 vertices.
    SetPatches(1, 8, {{0, 255}});
    Mesh* mesh = Build(0, 0, kDetailGrass);
    ASSERT_NE(mesh, nullptr);
    // The cap falls on a whole quad: 50000 / 4 = 12500 of the 16320 instances are kept.
    EXPECT_EQ(mesh->GetVertexCount(), 50000u);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh->GetTriangles(indices);
    // The highest index is the last vertex, so no triangle points past the cut and the last quad
    // is still drawn.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 49999u);
}

TEST_F(DetailDatabaseTest, LayersOfMissingPrototypesAreRemovedAndReportedOnce)
{
    AddTexturePrototype(kDetailGrass);
    AddTexturePrototype(kDetailGrass);
    // Only prototypes 0 and 1 exist, so layers 2 and 5 are invalid. They stand before valid ones,
    // which forces the clean-up to move the remaining counts and not just shorten the arrays.
    SetPatches(2, 2, {{2, 7}, {0, 1}, {5, 9}, {1, 3}});
    Details().m_Patches[3].layerIndices.assign(Details().m_Patches[0].layerIndices.begin(),
                                               Details().m_Patches[0].layerIndices.begin() + 2);
    // Keeps the array in step with the two layers left, 2 × 4 cells = 8 counts. This patch lacks
    // layer 5, so the patches do not all need the same removals.
    Details().m_Patches[3].numberOfObjects.resize_uninitialized(8);
    TestLog::ExpectError("Detail removed: invalid detail layer 2");
    TestLog::ExpectError("Detail removed: invalid detail layer 5");
    Details().RemoveInvalidLayers();
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // Four patches contain layer 2 and three contain layer 5, yet each layer is reported a single
    // time.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Detail removed: invalid detail layer 2");  // ascending
    for (int p = 0; p < 3; ++p)
    {
        const DetailPatch& patch = Details().m_Patches[size_t(p)];
        EXPECT_EQ(std::vector<uint8_t>(patch.layerIndices.begin(), patch.layerIndices.end()),
                  (std::vector<uint8_t>{0, 1}));
        // The counts must go with their layer: the blocks of four 7s and four 9s disappear and
        // those of layers 0 and 1 close up.
        EXPECT_EQ(std::vector<uint8_t>(patch.numberOfObjects.begin(), patch.numberOfObjects.end()),
                  (std::vector<uint8_t>{1, 1, 1, 1, 3, 3, 3, 3}));
    }
    EXPECT_EQ(Details().m_Patches[3].layerIndices.size(), 1u);  // layer 2 of it went too
}

// A terrain data's stored form with one layer-less prototype list and the patches given.
Bytes DetailPatchBytes(int patchCount, int samples, const std::vector<std::pair<int, int>>& patches)
{
    ByteBuilder b(false);
    b.String("meadow");
    WriteEmptySplats(b);
    // The number of patches written comes from the list and is independent of patchCount further
    // down, which lets a test make the two disagree.
    b.I32(int32_t(patches.size()));
    for (const auto& [layers, counts] : patches)
    {
        b.F32(0).F32(0).F32(0).F32(1).F32(1).F32(1);
        b.I32(layers);
        for (int i = 0; i < layers; ++i)
            b.U8(0);
        // Byte arrays are padded afterwards so that the next integer starts aligned; leaving this
        // out would shift everything read after it.
        b.Align();
        // Written as given and not derived from the layers, so a count array of the wrong length
        // can be stored.
        b.I32(counts);
        for (int i = 0; i < counts; ++i)
            b.U8(1);
        b.Align();
    }
    b.I32(0).I32(patchCount).I32(samples).I32(0);
    b.F32(0.7f).F32(0.6f).F32(0.5f).F32(0.0f).F32(0.5f).F32(0.5f).F32(0.5f);
    b.I32(0).I32(0).I32(0);
    WriteHeightmap(b, MakeHeightmap(0, [](int, int) { return 0; }));
    return b.Get();
}

TEST_F(DetailDatabaseTest, DamagedPatchesAreReadAsEmpty)
{
    TestLog::ExpectError("Detail patches of terrain data 'meadow' are damaged (1 whose counts do "
                         "not fill a block of 2 x 2 cells per layer): they are read as empty");
    // Two layers of 2 × 2 cells need 8 counts and only 4 are stored. The patch stays in the list
    // but is emptied, so its neighbours would keep their places.
    TerrainData* read = ReadTerrainData(DetailPatchBytes(1, 2, {{2, 4}}));
    DetailDatabase& details = read->GetDetailDatabase();
    ASSERT_EQ(details.m_Patches.size(), 1u);
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
    EXPECT_EQ(details.CreatePatchMesh(0, 0, kDetailGrass, Vector3f(16, 1, 16), 1.0f), nullptr);
    // Terrain data read here is not known to the fixture, so it is destroyed by hand before the
    // pointer is reused; details must not be used after this.
    DestroyObjectImmediate(read);

    TestLog::ExpectError("The detail patches of terrain data 'meadow' are damaged (1 patches for "
                         "2 x 2): they are read as none");
    // Here the patch itself is sound, 1 layer × 4 cells = 4 counts, but a patch count of 2 calls
    // for 4 patches and one is stored. Which places are missing cannot be told, so the whole list
    // is dropped.
    read = ReadTerrainData(DetailPatchBytes(2, 2, {{1, 4}}));
    EXPECT_TRUE(read->GetDetailDatabase().m_Patches.empty());
    // With the list empty, asking about a patch within the patch count must still answer instead
    // of indexing into nothing.
    EXPECT_TRUE(read->GetDetailDatabase().IsPatchEmpty(1, 1));
    DestroyObjectImmediate(read);

    // An intact patch reads as it is.
    read = ReadTerrainData(DetailPatchBytes(1, 2, {{2, 8}}));
    EXPECT_FALSE(read->GetDetailDatabase().IsPatchEmpty(0, 0));
    DestroyObjectImmediate(read);
}
}  // namespace
