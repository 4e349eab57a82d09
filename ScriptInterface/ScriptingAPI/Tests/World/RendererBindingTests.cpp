// TavixEngine.Renderer as scripts reach it: sorting order and layer, the
// shared materials and the renderer's own copy, world bounds, the enabled and
// shadow flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/EngineModules.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

// A renderer that draws nothing, with a box the test sets.
class TestScriptRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = kTestScriptRendererClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TestScriptRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Renderer(kRendererMesh, label, mode)
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    // The box is copied when the renderer recomputes its bounds. A test that changes localBox
    // after they were read has to call SetDirty for the change to show.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = localBox; }

    // Centre and half sizes, so this is a cube with sides of 1 around the origin.
    AABB localBox{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)};

protected:
    // Protected, so a test cannot put a renderer on the stack or delete it; it goes through the
    // engine's destroy functions.
    ~TestScriptRenderer() override = default;
};

namespace
{
void RegisterTestScriptRenderer()
{
    // A second registration of the same class ID is skipped.
    if (Object::FindClassInfo(kTestScriptRendererClassID) != nullptr)
        return;
    RegisterClassInfo(kTestScriptRendererClassID, ClassID(Renderer), "TestScriptRenderer",
                      sizeof(TestScriptRenderer),
                      &ClassRegistrationDetail::ProduceObject<TestScriptRenderer>, false);
}
// Hands the function above to class registration during static initialisation, so no test calls it
// itself.
const ClassRegistrationNode s_Renderer(kTestScriptRendererClassID, kModuleCore,
                                       &RegisterTestScriptRenderer, nullptr, nullptr, nullptr);

using Managed = TavixEngine::Renderer;
using ManagedMaterial = TavixEngine::Material;
using ScriptingAPITests::ThrownWithMessage;

// Tests change one side, managed or engine, and read the other. Materials do not belong to a game
// object, so the fixture keeps its own list of them and destroys them itself.
class RendererBinding : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        // A test may have destroyed one of its materials already. Its ID then finds no object and
        // is skipped, which a list of pointers could not do.
        for (int id : m_Materials)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        ScriptComponentTest::TearDown();
        // Comes after the base class has torn down, so the dirty queue is worked off before the
        // next test begins.
        Renderer::UpdateDirtyRenderers();
    }

    TestScriptRenderer& NewRenderer(GameObject& gameObject)
    {
        EngineString error;
        auto* renderer = static_cast<TestScriptRenderer*>(
            AddComponentWithoutChecks(gameObject, kTestScriptRendererClassID, &error));
        EXPECT_TRUE(error.empty()) << error;
        return *renderer;
    }
    TestScriptRenderer& NewRenderer() { return NewRenderer(NewGameObject("R")); }
    // The full name is needed, as the static function here has the same name as the one it calls.
    static Managed* ManagedOf(::Renderer& renderer)
    {
        return TavixEngine::ManagedOf<Managed>(&renderer);
    }

    // An engine material of that name and its managed object.
    ManagedMaterial* NewMaterial(const char* name)
    {
        auto* material = static_cast<::Material*>(
            CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        m_Materials.push_back(material->GetInstanceID());
        return TavixEngine::ManagedOf<ManagedMaterial>(material);
    }
    static System::ArrayOf<ManagedMaterial*>* Array(std::vector<ManagedMaterial*> materials)
    {
        auto* array = System::ArrayOf<ManagedMaterial*>::New(int32_t(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            array->Data()[i] = materials[i];
        return array;
    }
    // Reads the engine's slots directly, so the setters are checked without relying on the managed
    // getters. An empty slot reads as 0.
    static std::vector<int> SlotIDs(const ::Renderer& renderer)
    {
        std::vector<int> ids;
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            ids.push_back(renderer.GetMaterialID(i).GetInstanceID());
        return ids;
    }

    // Instance IDs, including that of the copy a renderer makes for itself, which its test adds by
    // hand.
    std::vector<int> m_Materials;
};

TEST_F(RendererBinding, SortingOrderKeepsTheLowSixteenBitsAsASignedNumber)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    // The order is stored in 16 bits with a sign. 40000 wraps to 40000 - 65536 = -25536, 65536
    // leaves no low bits and reads as 0, and values from -32768 to 32767 pass unchanged.
    const struct
    {
        int32_t set;
        int32_t read;
    } cases[] = {{40000, -25536}, {32768, -32768}, {65536, 0}, {-1, -1}, {-32768, -32768}, {7, 7}};
    for (const auto& c : cases)
    {
        managed->set_sortingOrder(c.set);
        EXPECT_EQ(managed->get_sortingOrder(), c.read) << c.set;
        // The sorting key has to be built from the wrapped order, not from the number the script
        // passed in.
        EXPECT_EQ(renderer.GetSortingKey(), ::Renderer::MakeSortingKey(0, c.read)) << c.set;
    }
}

TEST_F(RendererBinding, SortingLayersByNameAndByID)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // The list order decides how layers sort, counted from Default: Back is -1 and Front is 1. The
    // IDs 11 and 22 only identify the layers.
    tags->ApplyStoredNames({}, {}, {{"Back", 11}, {"Default", 0}, {"Front", 22}});
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);

    managed->set_sortingLayerName(System::String::New("Front"));
    EXPECT_EQ(managed->get_sortingLayerID(), 22);
    EXPECT_EQ(TavixEngine::ToUTF8(managed->get_sortingLayerName()), "Front");
    // The layer part of the key is the place relative to Default, 1, and not the ID 22.
    EXPECT_EQ(renderer.GetSortingKey(), ::Renderer::MakeSortingKey(1, 0));

    managed->set_sortingLayerID(11);
    EXPECT_EQ(TavixEngine::ToUTF8(managed->get_sortingLayerName()), "Back");
    // Layer and order each take 16 bits and are shifted by 0x8000 so that negative values sort
    // first. Layer -1 gives 0x7FFF in the upper half and order 0 gives 0x8000 in the lower.
    EXPECT_EQ(renderer.GetSortingKey(), 0x7FFF8000u);

    // An unknown name is the default layer.
    managed->set_sortingLayerName(System::String::New("Nowhere"));
    EXPECT_EQ(managed->get_sortingLayerID(), 0);
    EXPECT_EQ(TavixEngine::ToUTF8(managed->get_sortingLayerName()), "Default");
}

TEST_F(RendererBinding, TheSharedMaterialReplacesSlotZeroOnly)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    ManagedMaterial* a = NewMaterial("A");
    ManagedMaterial* b = NewMaterial("B");
    ManagedMaterial* c = NewMaterial("C");
    ManagedMaterial* d = NewMaterial("D");

    managed->set_sharedMaterials(Array({a, b, c}));
    EXPECT_EQ(SlotIDs(renderer),
              (std::vector<int>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));
    System::ArrayOf<ManagedMaterial*>* read = managed->get_sharedMaterials();
    ASSERT_EQ(read->get_Length(), 3);
    // Checked first, because the array's class below is expected to be built from the managed
    // class that belongs to this class ID.
    ASSERT_EQ(ClassIDToScriptingClass(ClassID(Material)),
              ManagedMaterial::GetScriptingClassStatic());
    EXPECT_EQ(ScriptingObjectGetClass(read),
              ScriptingArrayClassGet(ManagedMaterial::GetScriptingClassStatic(), 1));
    EXPECT_EQ(read->Data()[1], b);

    // Slots 1 and 2 must keep b and c; replacing the whole list would lose them.
    managed->set_sharedMaterial(d);
    EXPECT_EQ(SlotIDs(renderer),
              (std::vector<int>{d->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));
    EXPECT_EQ(managed->get_sharedMaterial(), d);

    // set_material is the same call; null empties the slot.
    managed->set_material(nullptr);
    // The slot is emptied but not removed, so the other materials keep their indices.
    EXPECT_EQ(SlotIDs(renderer), (std::vector<int>{0, b->GetInstanceID(), c->GetInstanceID()}));
    EXPECT_EQ(managed->get_sharedMaterial(), nullptr);
    EXPECT_EQ(managed->get_sharedMaterials()->Data()[0], nullptr);

    // No materials: one slot is made.
    managed->set_sharedMaterials(Array({}));
    // With no slots at all the getter answers null and does not raise.
    EXPECT_EQ(managed->get_sharedMaterial(), nullptr);
    managed->set_material(a);
    EXPECT_EQ(SlotIDs(renderer), (std::vector<int>{a->GetInstanceID()}));
}

TEST_F(RendererBinding, SharedMaterialsStoreNothingForDestroyedOnesAndRefuseANullArray)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    ManagedMaterial* kept = NewMaterial("Kept");
    ManagedMaterial* gone = NewMaterial("Gone");
    // The engine material is destroyed while its managed object lives on, so the array below
    // carries a reference to something gone.
    DestroySingleObject(static_cast<::Object*>(gone->GetNativeAddress()));

    managed->set_sharedMaterials(Array({kept, gone, nullptr}));
    // A destroyed material and a null one are both stored as 0, and the array's length is kept.
    EXPECT_EQ(SlotIDs(renderer), (std::vector<int>{kept->GetInstanceID(), 0, 0}));

    EXPECT_EQ(
        ThrownWithMessage([&] { managed->set_sharedMaterials(nullptr); }),
        (std::pair<std::string, std::string>{"NullReferenceException", "material array is null"}));
    // The refused call left the three slots of the previous assignment in place.
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
}

TEST_F(RendererBinding, MaterialIsTheRenderersOwnCopyMadeOnce)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    ManagedMaterial* shared = NewMaterial("Stone");
    // The same material sits in both slots, so the check of the slot IDs can show that the copy
    // replaces slot 0 and leaves slot 1 alone.
    managed->set_sharedMaterials(Array({shared, shared}));

    ManagedMaterial* own = managed->get_material();
    ASSERT_NE(own, nullptr);
    // The copy was made by the getter and not by NewMaterial, so it has to be added here to be
    // destroyed in TearDown.
    m_Materials.push_back(own->GetInstanceID());
    EXPECT_NE(own, shared);
    EXPECT_EQ(TavixEngine::ToUTF8(own->get_name()), "Stone (Instance)");
    EXPECT_EQ(SlotIDs(renderer), (std::vector<int>{own->GetInstanceID(), shared->GetInstanceID()}));
    EXPECT_EQ(managed->get_material(), own);
    // The copy now occupies slot 0, so the shared getter returns it as well and no longer the
    // original.
    EXPECT_EQ(managed->get_sharedMaterial(), own);
}

TEST_F(RendererBinding, BoundsAreTheWorldBoxOfTheGameObjectsFirstRenderer)
{
    GameObject& gameObject = NewGameObject("R");
    gameObject.GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    TestScriptRenderer& first = NewRenderer(gameObject);
    TestScriptRenderer& second = NewRenderer(gameObject);
    // Eight times the first renderer's extents, so an answer taken from the second one would be
    // noticed.
    second.localBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(4.0f, 4.0f, 4.0f));

    // Both renderers report the first one's box: the centre is the game object's position and the
    // extents are 0.5.
    for (TestScriptRenderer* renderer : {&first, &second})
    {
        TavixEngine::Bounds bounds = ManagedOf(*renderer)->get_bounds();
        EXPECT_EQ(Vector3f(bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z),
                  Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(Vector3f(bounds.m_Extents.x, bounds.m_Extents.y, bounds.m_Extents.z),
                  Vector3f(0.5f, 0.5f, 0.5f));
    }

    // A box without extent reads as zeros, centre included.
    first.localBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Without this the bounds read in the loop above could still be in use.
    first.SetDirty();
    // The game object still stands at (1, 2, 3), so a zero centre shows that the position is not
    // added to an empty box.
    TavixEngine::Bounds bounds = ManagedOf(first)->get_bounds();
    EXPECT_EQ(Vector3f(bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z),
              Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector3f(bounds.m_Extents.x, bounds.m_Extents.y, bounds.m_Extents.z),
              Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(RendererBinding, EnabledLeavesTheSceneWhileShadowFlagsMarkNothingDirty)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    // A new renderer enters the scene when the dirty queue is worked off, so this must come before
    // the check.
    Renderer::UpdateDirtyRenderers();
    ASSERT_TRUE(renderer.IsInScene());
    AABB box;
    // The box itself is not used. Reading it brings the bounds up to date, so that a dirty mark
    // found below would have to come from the shadow setters.
    renderer.GetWorldAABB(box);

    managed->set_castShadows(false);
    managed->set_receiveShadows(false);
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_FALSE(renderer.IsBoundsDirty());
    EXPECT_FALSE(renderer.IsDirtyQueued());
    managed->set_castShadows(true);
    EXPECT_EQ(renderer.GetCastShadows(), 1);

    managed->set_enabled(false);
    EXPECT_FALSE(managed->get_enabled());
    // Disabling takes effect at once, without an update of the dirty renderers in between.
    EXPECT_FALSE(renderer.IsInScene());
    managed->set_enabled(true);
    EXPECT_TRUE(managed->get_enabled());
    // After enabling, the queue is worked off before the renderer is expected back in the scene.
    Renderer::UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.IsInScene());
}

TEST_F(RendererBinding, ADestroyedRendererRaisesTheEmptyNullReference)
{
    TestScriptRenderer& renderer = NewRenderer();
    Managed* managed = ManagedOf(renderer);
    DestroyObjectImmediate(&renderer);
    const std::pair<std::string, std::string> raised{"NullReferenceException", ""};
    EXPECT_EQ(ThrownWithMessage([&] { managed->get_enabled(); }), raised);
    EXPECT_EQ(ThrownWithMessage([&] { managed->get_bounds(); }), raised);
    // Here the renderer is gone and the array is null too. The empty message shows that the
    // renderer is checked first, since a null array on a living one raises "material array is
    // null".
    EXPECT_EQ(ThrownWithMessage([&] { managed->set_sharedMaterials(nullptr); }), raised);
}
}  // namespace
