// The tree database: each prototype's kind, material copies and billboard
// variants, its bounds and billboard sizes, the removal of trees that name no
// prototype, and the instance matrix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestEnvironment.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
// Turns a property name into the index that the material getters and setters take.
int PropertyID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// The Dependency line ties this shader to the billboard shader below, and the default _Cutoff of
// 0.5 yields a half-over-cutoff of 0.5 / 0.5 = 1 for materials that don't override it.
const char* const kSoftOcclusion =
    "Shader \"Test/Soft Occlusion\" { Properties { _Color (\"Main\", Color) = (1,1,1,1)"
    " _Cutoff (\"Cutoff\", Range(0,1)) = 0.5 } SubShader { Pass { } }"
    " Dependency \"BillboardShader\" = \"Test/Tree Billboard\" }";
// Declares the two properties a billboard variant is filled with, so the tests can read the colour
// and the half-over-cutoff value back from it.
const char* const kTreeBillboard =
    "Shader \"Test/Tree Billboard\" { Properties { _Color (\"Main\", Color) = (1,1,1,1)"
    " _HalfOverCutoff (\"Half\", Float) = 1 } SubShader { Pass { } } }";
// Has neither a BillboardShader dependency nor a _Cutoff, so a material of it takes both fallback
// paths at once.
const char* const kPlain =
    "Shader \"Test/Plain\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } SubShader { "
    "Pass { } } }";

// Every object a test makes goes into m_Objects by instance ID, so tests can return early from a
// failed ASSERT and leave the cleanup to TearDown.
class TreeDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Billboard = m_Shaders.Add(kTreeBillboard);
        m_SoftOcclusion = m_Shaders.Add(kSoftOcclusion);
        m_Plain = m_Shaders.Add(kPlain);
        m_Data = NewTerrainData();
    }
    void TearDown() override
    {
        // The terrain data goes first, while the prefabs and materials its prototypes refer to
        // still exist.
        DestroyObjectImmediate(m_Data);
        // Newest objects go first. An ID whose object is already gone looks up as null and is
        // skipped, which a stored raw pointer could not offer.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
        Renderer::UpdateDirtyRenderers();
    }
    // The reference points into m_Data and is valid only until TearDown destroys it.
    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }

    // A mesh whose bounds are the box.
    Mesh* MakeMesh(const AABB& box)
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh->GetInstanceID());
        // Two opposite corners are enough to span the box: centre (0, 1, 0) with extent (1, 1, 2)
        // gives (-1, 0, -2) and (1, 2, 2). The third vertex repeats the minimum, so the bounds
        // don't grow.
        const Vector3f vertices[3] = {box.GetMin(), box.GetMax(), box.GetMin()};
        mesh->SetVertices(vertices, 3);
        // Has to follow SetVertices, because the bounds are computed from the vertices just set.
        mesh->RecalculateBounds();
        return mesh;
    }
    // Materials made here don't carry the hide-and-don't-save flag, so LiveMaterialCopies leaves
    // them out of its count.
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // A persistent object counts as an asset. Passing false gives a scene object, which the
    // database refuses as a prefab.
    GameObject& MakeObject(const char* name, std::vector<const char*> components,
                           bool persistent = true)
    {
        GameObject& object = CreateGameObjectWithHideFlags(name, false, 0, components.data(),
                                                           int(components.size()));
        object.SetIsPersistent(persistent);
        m_Objects.push_back(object.GetInstanceID());
        return object;
    }
    // The lookup accepts derived classes, so Component<Renderer> finds a mesh, billboard or line
    // renderer alike. The object must have such a component, since the result is dereferenced
    // unchecked.
    template <class T>
    static T& Component(GameObject& object)
    {
        return *static_cast<T*>(object.QueryComponentDerivedFrom(T::kClassID));
    }
    // The slot count is set before the slots are filled. A null entry becomes a slot with a
    // missing material, and an empty list leaves the renderer with no slots.
    static void SetMaterials(Renderer& renderer, std::vector<Material*> materials)
    {
        renderer.SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterialAt(PPtr<Material>(materials[i]), int(i));
    }
    // A prefab with a mesh filter and a mesh renderer of the materials.
    GameObject& MakeMeshTree(const char* name, std::vector<Material*> materials,
                             const AABB& box = AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 2)),
                             bool withGroup = false)
    {
        std::vector<const char*> components = {"Transform", "MeshFilter", "MeshRenderer"};
        // The group is added without any levels; its presence next to a mesh renderer is what the
        // caller wants to test.
        if (withGroup)
            components.push_back("LODGroup");
        GameObject& prefab = MakeObject(name, components);
        Component<MeshFilter>(prefab).SetSharedMesh(MakeMesh(box));
        SetMaterials(Component<MeshRenderer>(prefab), materials);
        return prefab;
    }
    // Only extends the source list. The derived records don't change until RebuildPrototypeData
    // runs, and a null prefab is allowed here to stand for a missing one.
    void AddPrototype(GameObject* prefab, float bendFactor = 0.5f)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<GameObject>(prefab);
        prototype.bendFactor = bendFactor;
        Trees().m_TreePrototypes.push_back(prototype);
    }
    // Recognises the database's copies by their hide flags alone and looks at all live materials,
    // so billboard variants are counted along with the plain copies.
    static int LiveMaterialCopies()
    {
        int copies = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (int id : LiveObjectIDsForTests(ClassID(Material)))
            copies += Object::IDToPointer(id)->GetHideFlags() == kHideFlagHideAndDontSave;
        return copies;
    }

    // Members are destroyed in reverse order, so the shaders go before the device, and both
    // outlive the objects that TearDown destroys.
    CombinerTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    Shader* m_Billboard = nullptr;
    Shader* m_SoftOcclusion = nullptr;
    Shader* m_Plain = nullptr;
    TerrainData* m_Data = nullptr;
    // Instance IDs in order of creation, which TearDown walks backwards.
    std::vector<int> m_Objects;
};

TEST_F(TreeDatabaseTest, AMeshTreeGetsMaterialCopiesAndBillboardVariants)
{
    Material* bark = MakeMaterial(m_SoftOcclusion);
    bark->SetColor(PropertyID("_Color"), ColorRGBA(0.5f, 0.25f, 1, 1));
    // A cutoff of 0.25 gives 0.5 / 0.25 = 2 for slot 0, which differs from the default's 1 and so
    // shows that the value is read per slot.
    bark->SetFloat(PropertyID("_Cutoff"), 0.25f);
    Material* leaves = MakeMaterial(m_SoftOcclusion);  // _Cutoff 0.5 by default
    // With a LOD group beside the mesh renderer it is still a mesh tree.
    GameObject& oak =
        MakeMeshTree("oak", {bark, leaves}, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 2)), true);
    AddPrototype(&oak, 0.75f);
    Trees().RebuildPrototypeData();
    ASSERT_EQ(Trees().GetPrototypeData().size(), 1u);
    // Refers into the database's own records, so it must not be used after another rebuild.
    const TreePrototypeData& record = Trees().GetPrototypeData()[0];
    EXPECT_EQ(record.kind, TreeKind::MeshTree);
    EXPECT_EQ(record.prefab, PPtr<GameObject>(&oak));
    EXPECT_EQ(record.mesh, Component<MeshFilter>(oak).GetSharedMeshPPtr());
    EXPECT_EQ(record.bendFactor, 0.75f);
    ASSERT_EQ(record.materials.size(), 2u);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[0], 2.0f);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[1], 1.0f);
    EXPECT_EQ(record.colors[0], ColorRGBA(0.5f, 0.25f, 1, 1));
    for (size_t j = 0; j < 2; ++j)
    {
        SCOPED_TRACE(j);
        Material* copy = record.materials[j];
        Material* billboard = record.billboardMaterials[j];
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(billboard, nullptr);
        // The record must hold a separate object, not the prefab's own material, because the
        // database later destroys what it holds.
        EXPECT_NE(copy, j == 0 ? bark : leaves);
        EXPECT_EQ(copy->GetHideFlags(), kHideFlagHideAndDontSave);
        EXPECT_EQ(billboard->GetHideFlags(), kHideFlagHideAndDontSave);
        EXPECT_EQ(copy->GetShader(), m_SoftOcclusion);
        EXPECT_EQ(billboard->GetShader(), m_Billboard);
        // The variant's values are compared with the record rather than with literals, so the two
        // can't drift apart.
        EXPECT_EQ(billboard->GetColor(PropertyID("_Color")), record.colors[j]);
        EXPECT_FLOAT_EQ(billboard->GetFloat(PropertyID("_HalfOverCutoff")),
                        record.halfOverCutoff[j]);
    }
    // Bounds with centre (0, 1, 0) and extent (1, 1, 2).
    EXPECT_FLOAT_EQ(record.treeHeight, 2.0f);
    // The top is centre y plus extent y, 1 + 1 = 2. The height is twice extent y, also 2 here
    // because the box stands on y = 0.
    EXPECT_FLOAT_EQ(record.treeTop, 2.0f);
    // The larger horizontal extent counts: z is 2 against 1 for x, and 1.9 * 2 = 3.8.
    EXPECT_FLOAT_EQ(record.treeWidth, 3.8f);
    // Width over height: 3.8 / 2 = 1.9.
    EXPECT_FLOAT_EQ(record.aspect, 1.9f);
}

TEST_F(TreeDatabaseTest, AShaderWithoutABillboardShaderIsReportedPerSlotAndTheTreeStays)
{
    Material* plain = MakeMaterial(m_Plain);
    // The plain material fills slots 0 and 1 and a soft occlusion one fills slot 2, so good and
    // bad slots meet in one tree.
    GameObject& fir = MakeMeshTree("fir", {plain, plain, MakeMaterial(m_SoftOcclusion)});
    AddPrototype(&fir);
    const std::string warning = "The tree fir must use the Nature/Soft Occlusion shader. "
                                "Otherwise billboarding/lighting will not work correctly.";
    // Expected twice because each plain slot reports on its own, even though both hold the same
    // material.
    TestLog::ExpectWarning(warning);
    TestLog::ExpectWarning(warning);
    Trees().RebuildPrototypeData();
    const TreePrototypeData& record = Trees().GetPrototypeData()[0];
    EXPECT_EQ(record.kind, TreeKind::MeshTree);
    // The billboard copy keeps the material's own shader; no cutoff gives 1.
    EXPECT_EQ(record.billboardMaterials[0]->GetShader(), m_Plain);
    // The good slot still gets the proper billboard shader; the fallback of its neighbours doesn't
    // spread to it.
    EXPECT_EQ(record.billboardMaterials[2]->GetShader(), m_Billboard);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[0], 1.0f);
}

TEST_F(TreeDatabaseTest, LODGroupsBecomeLODTreesWithABillboardOnlyInTheLastLevel)
{
    Material* material = MakeMaterial(m_SoftOcclusion);
    GameObject& leaf = MakeMeshTree("leaf", {material}, AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
    GameObject& card = MakeObject("card", {"Transform", "BillboardRenderer"});
    GameObject& line = MakeObject("line", {"Transform", "LineRenderer"});
    Renderer* leafRenderer = &Component<Renderer>(leaf);
    Renderer* cardRenderer = &Component<Renderer>(card);
    // A null warning means that the rebuild is expected to accept the levels silently.
    struct Case
    {
        const char* name;
        std::vector<std::vector<Renderer*>> levels;
        TreeKind kind;
        const char* warning;
    };
    // The refused cases differ in their reason: a billboard in any level but the last, or a
    // renderer that is neither mesh nor billboard. A null renderer is reported like one of a wrong
    // type.
    const Case cases[] = {
        {"mesh renderers", {{leafRenderer}, {leafRenderer}}, TreeKind::LODTree, nullptr},
        {"a billboard last", {{leafRenderer}, {cardRenderer}}, TreeKind::LODTree, nullptr},
        {"a billboard first",
         {{cardRenderer}, {leafRenderer}},
         TreeKind::None,
         "The tree group couldn't be instanced because billboard can only appear as the last "
         "LOD."},
        {"another renderer",
         {{leafRenderer, &Component<Renderer>(line)}},
         TreeKind::None,
         "The tree group couldn't be instanced because one of its LODs contains renderer of type "
         "other than MeshRenderer and BillboardRenderer."},
        {"a missing renderer",
         {{nullptr}},
         TreeKind::None,
         "The tree group couldn't be instanced because one of its LODs contains renderer of type "
         "other than MeshRenderer and BillboardRenderer."},
    };
    GameObject& prefab = MakeObject("group", {"Transform", "LODGroup"});
    LODGroup& group = Component<LODGroup>(prefab);
    // Added once, outside the loop. The cases change only the group's levels, so the record under
    // test stays at index 0.
    AddPrototype(&prefab);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        group.m_LODs.clear();
        for (const auto& level : c.levels)
        {
            LOD& lod = group.m_LODs.emplace_back();
            for (Renderer* renderer : level)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        if (c.warning != nullptr)
            TestLog::ExpectWarning(c.warning);
        Trees().RebuildPrototypeData();
        // Fetched anew in each round, since the rebuild before it replaces the records.
        const TreePrototypeData& record = Trees().GetPrototypeData()[0];
        EXPECT_EQ(record.kind, c.kind);
        // Holds for accepted LOD trees too: material copies are made for mesh trees only.
        EXPECT_TRUE(record.materials.empty());
        if (c.kind == TreeKind::None)
        {
            EXPECT_EQ(record.treeHeight, 1.0f);  // the default record
            EXPECT_TRUE(record.lodGroup.IsNull());
            continue;
        }
        EXPECT_EQ(record.lodGroup, PPtr<LODGroup>(&group));
        // Looking at the first renderer of the last level is enough, because each accepted case
        // has one renderer per level.
        const bool billboardLast = c.levels.back().front() == cardRenderer;
        // An unset reference has instance ID 0.
        EXPECT_EQ(record.billboardRenderer.GetInstanceID(),
                  billboardLast ? cardRenderer->GetInstanceID() : 0);
        // The leaf's box (centre (0, 2, 0), extent (1, 2, 1)) in the group's space.
        EXPECT_FLOAT_EQ(record.treeHeight, 4.0f);
        // The box reaches from y = 0 to y = 4, and the width is 1.9 * 1. Both accepted cases give
        // the same numbers, so the billboard level doesn't change the size.
        EXPECT_FLOAT_EQ(record.treeTop, 4.0f);
        EXPECT_FLOAT_EQ(record.treeWidth, 1.9f);
    }
}

TEST_F(TreeDatabaseTest, PrototypesThatCannotBeSetUpGetTheDefaultRecord)
{
    Material* material = MakeMaterial(m_SoftOcclusion);
    struct Case
    {
        const char* name;
        // A function rather than a pointer, so each prefab is built only when its case runs.
        std::function<GameObject*()> prefab;
        // Chooses the log level: a missing prefab or one that is not an asset is an error, while
        // an asset with unusable contents is only a warning.
        bool error;
        const char* message;
    };
    const Case cases[] = {
        {"a missing prefab", [] { return nullptr; }, true,
         "A tree couldn't be loaded because the prefab is missing."},
        {"a prefab that is not an asset",
         [&] { return &MakeObject("scene tree", {"Transform"}, false); }, true,
         "Tree 'scene tree' couldn't be selected because it is not an asset."},
        {"no mesh renderer",
         [&] {
             return &MakeObject("bare", {"Transform", "MeshFilter"});
         },
         false,
         "The tree bare couldn't be instanced because the prefab contains no valid mesh renderer."},
        {"no material", [&] { return &MakeMeshTree("bald", {}); }, false,
         "The tree bald couldn't be instanced because it has no material."},
        {"a missing material",
         [&] {
             // The first slot is valid and the second is null; one missing material is enough to
             // refuse the whole tree.
             return &MakeMeshTree("patchy", {material, nullptr});
         },
         false, "The tree patchy couldn't be instanced because one of the materials is missing."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied so that the case's prototype is the only one and its record lands at index 0.
        Trees().m_TreePrototypes.clear();
        AddPrototype(c.prefab());
        if (c.error)
            TestLog::ExpectError(c.message);
        else
            TestLog::ExpectWarning(c.message);
        Trees().RebuildPrototypeData();
        // A refused prototype still gets a record, which keeps record indices equal to the
        // prototype indices that tree instances use.
        ASSERT_EQ(Trees().GetPrototypeData().size(), 1u);
        const TreePrototypeData& record = Trees().GetPrototypeData()[0];
        EXPECT_EQ(record.kind, TreeKind::None);
        EXPECT_TRUE(record.materials.empty());
        EXPECT_EQ(record.aspect, 1.0f);
        // The prototype was added with a bend factor of 0.5, so 0 shows that nothing of it reached
        // the record.
        EXPECT_EQ(record.bendFactor, 0.0f);
        EXPECT_EQ(record.bounds.m_Extent, Vector3f(0, 0, 0));
    }
    // Matters most for the patchy tree, whose valid first material must not leave a copy behind.
    EXPECT_EQ(LiveMaterialCopies(), 0);
}

TEST_F(TreeDatabaseTest, RebuildsReplaceTheCopiesAndTellTheUsers)
{
    GameObject& user = CreateGameObjectWithComponents("terrain", nullptr, 0);
    m_Objects.push_back(user.GetInstanceID());
    AddComponentWithoutChecks(user, kTestTerrainListenerClassID, nullptr);
    // Comes after the listener is attached, so that the object takes up the messages the new
    // component handles.
    user.UpdateSupportedMessages();
    m_Data->AddUser(&user);
    // The received list is shared by all listeners and outlives a test, so it is emptied before
    // the part that is checked.
    TestTerrainListener::Received().clear();
    // The users are told even when there is nothing to build, and exactly once.
    Trees().RebuildPrototypeData();  // no prototypes
    EXPECT_TRUE(Trees().GetPrototypeData().empty());
    EXPECT_EQ(TestTerrainListener::Received(),
              (std::vector<std::pair<int, int>>{{user.GetInstanceID(), 8}}));

    Material* material = MakeMaterial(m_SoftOcclusion);
    // One material in two slots still gets a copy per slot, so this tree and the next have 2 + 1 =
    // 3 slots.
    AddPrototype(&MakeMeshTree("a", {material, material}));
    AddPrototype(&MakeMeshTree("b", {material}));
    Trees().RebuildPrototypeData();
    // The ID is kept instead of the pointer, because the next rebuild destroys the object and an
    // ID can still be looked up then.
    const int first = Trees().GetPrototypeData()[0].materials[0]->GetInstanceID();
    Trees().RebuildPrototypeData();
    // Three slots with a copy and a billboard variant each make 6. After two rebuilds without
    // cleanup it would be 12.
    EXPECT_EQ(LiveMaterialCopies(), 2 * 3);
    EXPECT_EQ(Object::IDToPointer(first), nullptr);
    Trees().ReleaseMaterials();
    EXPECT_EQ(LiveMaterialCopies(), 0);
    EXPECT_EQ(Trees().GetPrototypeData().size(), 2u);  // the records stay
    // The slots remain but hold null, so users of the records must expect null materials between a
    // release and the next rebuild.
    EXPECT_EQ(Trees().GetPrototypeData()[1].materials[0], nullptr);
    TestTerrainListener::Received().clear();
}

TEST_F(TreeDatabaseTest, TreesOfMissingPrototypesAreRemovedAndPositionsClamped)
{
    // Valid indices are 0 to 2. No rebuild follows, so validity depends on the prototype list and
    // not on the derived records.
    Trees().m_TreePrototypes.resize(3);
    // Covers an index below the range, one above it that occurs twice, and valid ones in an order
    // that isn't sorted.
    for (int index : {0, 5, -1, 2, 5, 1})
    {
        TreeInstance tree;
        tree.index = index;
        tree.position = Vector3f(1.2f, -0.1f, 0.5f);
        Trees().m_Instances.push_back(tree);
    }
    TestLog::ExpectError("Tree removed: invalid prototype -1");
    TestLog::ExpectError("Tree removed: invalid prototype 5");
    Trees().RemoveInvalidInstances();
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // Three trees are removed but only two reports appear: one per distinct bad index, with the
    // lower index first although 5 comes earlier in the list.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Tree removed: invalid prototype -1");
    std::vector<int> kept;
    for (const TreeInstance& tree : Trees().m_Instances)
    {
        kept.push_back(tree.index);
        // The kept trees are clamped to 0..1 per axis: 1.2 becomes 1, -0.1 becomes 0 and 0.5
        // stays.
        EXPECT_EQ(tree.position, Vector3f(1, 0, 0.5f));
    }
    // Removal keeps the order of the remaining trees.
    EXPECT_EQ(kept, (std::vector<int>{0, 2, 1}));
}

TEST_F(TreeDatabaseTest, OnlyLODTreesTurnWithTheirInstance)
{
    TreeInstance tree;
    // Unequal scales show which axis each one drives: width scales x and z, height scales y.
    tree.widthScale = 2.0f;
    tree.heightScale = 3.0f;
    tree.rotation = 3.14159265f / 2.0f;
    const Vector3f at(10, 20, 30);
    // Only the kind differs between the two records, so any difference in the matrices comes from
    // it.
    TreePrototypeData mesh, lod;
    mesh.kind = TreeKind::MeshTree;
    lod.kind = TreeKind::LODTree;
    const Vector3f meshPoint =
        TreeDatabase::BuildInstanceMatrix(mesh, at, tree).MultiplyPoint3(Vector3f(1, 1, 0));
    // (1, 1, 0) scales to (2, 3, 0) and moves by (10, 20, 30). The instance's rotation is ignored
    // for a mesh tree.
    EXPECT_EQ(meshPoint, Vector3f(12, 23, 30));
    const Vector3f lodPoint =
        TreeDatabase::BuildInstanceMatrix(lod, at, tree).MultiplyPoint3(Vector3f(1, 1, 0));
    // A quarter turn about y takes +x to −z.
    EXPECT_NEAR(lodPoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(lodPoint.y, 23.0f, 1e-4f);
    // The scaled point (2, 3, 0) turns to (0, 3, -2) before the move, so z is 30 - 2 = 28. The
    // tolerance covers the rounded angle and its sine and cosine.
    EXPECT_NEAR(lodPoint.z, 28.0f, 1e-4f);
}
}  // namespace
