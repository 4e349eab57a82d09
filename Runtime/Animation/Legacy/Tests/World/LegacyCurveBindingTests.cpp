// Legacy curves bound by attribute name on a small hierarchy: curve keys and
// their hash, transforms, fields through the type tree (script fields through
// the managed object), activity, materials, and the writing of sampled floats.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/EngineModules.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/TestClassIDs.h"

// A renderer that draws nothing.
class TestLegacyRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = kTestLegacyRendererClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TestLegacyRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Renderer(kRendererMesh, label, mode)
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateLocalAABB() override {}

protected:
    // Being protected, the destructor stops tests from deleting the renderer directly or placing
    // it on the stack; it is made and destroyed through the engine's object functions.
    ~TestLegacyRenderer() override = default;
};

namespace
{
// The lookup first makes a second call harmless, as the class is registered just once. Renderer is
// given as the base class, matching the C++ inheritance.
void RegisterTestLegacyRenderer()
{
    if (Object::FindClassInfo(kTestLegacyRendererClassID) != nullptr)
        return;
    RegisterClassInfo(kTestLegacyRendererClassID, ClassID(Renderer), "TestLegacyRenderer",
                      sizeof(TestLegacyRenderer),
                      &ClassRegistrationDetail::ProduceObject<TestLegacyRenderer>, false);
}
// Static initialisation hands the registration function over with the class ID and module; the
// function itself is not called on this line.
const ClassRegistrationNode s_Renderer(kTestLegacyRendererClassID, kModuleCore,
                                       &RegisterTestLegacyRenderer, nullptr, nullptr, nullptr);
}  // namespace

namespace LegacyBindingTests
{
// One list feeds both the class members and the registration below, so a field added here reaches
// both. The three types matter to the tests: float and bool fields can be bound, the int32_t field
// cannot.
#define LEGACY_BINDING_TESTS_ANIMATED_MEMBERS(X)                                                   \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, float, speed, kScriptingFieldPublic)                                                  \
    X(Field, bool, visible, kScriptingFieldPublic)

class Animated : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Animated, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(LEGACY_BINDING_TESTS_ANIMATED_MEMBERS)
};
}  // namespace LegacyBindingTests

// Script() and AddScript() below find the class by the name LegacyAnimated, so a rename here has
// to be repeated there.
TAVIX_MANAGED_CLASS_REGISTRATION(LegacyBindingTests::Animated, "Assembly-Game", "Game",
                                 "LegacyAnimated", LEGACY_BINDING_TESTS_ANIMATED_MEMBERS);

namespace
{
// The hash is computed last, from the filled key. Changing the path or attribute of a finished key
// would leave it with an outdated hash.
CurveID Key(const char* path, int32_t classID, const char* attribute,
            const MonoScript* script = nullptr)
{
    CurveID key;
    key.path = path;
    key.classID = classID;
    key.attribute = attribute;
    key.script = script;
    key.hash = ComputeCurveIDHash(key);
    return key;
}

// The short rows can be worked by hand as an exclusive or of the two text hashes and 4. Two empty
// texts give 4, and "a" gives 0x61 ^ 4 = 0x65. For "a" and "e", 0x61 ^ 0x65 ^ 4 is 0, which
// becomes 2. The byte 0xff enters as -1, so its text hash folds to 0x0FFFFF0F, and the exclusive
// or with 4 gives 0x0FFFFF0B.
TEST(CurveIDTest, TheHashIsTheElfHashOfBothTexts)
{
    const struct
    {
        const char* path;
        const char* attribute;
        uint32_t hash;
    } cases[] = {
        {"", "", 4},
        {"a", "", 0x65},
        {"\xff", "", 0x0FFFFF0B},  // bytes count as signed
        {"a", "e", 2},             // 0 is raised to 2
        {"arm/hand", "m_LocalPosition", 0x0CDC5CAE},
        {"root/\xc3\xa9t\xc3\xa9", "m_IsActive", 0x01D63178},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Key(c.path, 4, c.attribute).hash, c.hash) << c.path << " " << c.attribute;
    // Neither the class nor the script enters the hash.
    EXPECT_EQ(Key("arm", 4, "m_LocalScale").hash, Key("arm", 114, "m_LocalScale").hash);
}

TEST(CurveIDTest, EqualCurvesShareOneKeyAndKeysAreNumberedInOrder)
{
    CurveIDSet set;
    EXPECT_GE(set.GetBucketCount(), 2048u);
    int script = 0;
    // Just the address matters, as a distinct script pointer to compare. There is no MonoScript
    // behind it, so nothing may dereference it.
    const auto* someScript = reinterpret_cast<const MonoScript*>(&script);
    // Two clips' curves, the second clip repeating the first's position curve.
    const CurveID first[] = {Key("arm", 4, "m_LocalPosition"), Key("arm", 4, "m_LocalRotation")};
    // The first list takes indices 0 and 1. Here the repeated position curve gets 0 back, and the
    // other four differ from earlier keys by class, path or script and take 2 to 5. That leaves 2
    // + 5 - 1 = 6 keys in the set.
    const CurveID second[] = {Key("arm", 4, "m_LocalPosition"), Key("arm", 23, "m_LocalPosition"),
                              Key("", 4, "m_LocalPosition"), Key("arm", 114, "speed", someScript),
                              Key("arm", 114, "speed")};
    for (const CurveID& key : first)
        InsertCurveID(set, key);
    std::vector<int32_t> indices;
    for (const CurveID& key : second)
        indices.push_back(InsertCurveID(set, key));
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(set.size(), 6u);
    // The lookup uses a freshly built key, so it matches by content and not by the address of the
    // inserted key.
    EXPECT_EQ(set.Find(Key("arm", 4, "m_LocalRotation"))->index, 1);
}

// Each test gets the tree root > arm > hand, with leg as a second child of root. Bind turns a list
// of keys into bound curves under root and keeps the results in members, where the tests read
// them.
class LegacyCurveBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = &NewGameObject("root", nullptr);
        m_Arm = &NewGameObject("arm", m_Root);
        m_Hand = &NewGameObject("hand", m_Arm);
        m_Leg = &NewGameObject("leg", m_Root);
    }
    void TearDown() override
    {
        // Going backwards destroys hand before arm and arm before root. Objects inserted at the
        // front, such as scripts and materials, go after the game objects that use them.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(Object::IDToPointer(*it));
    }

    GameObject& NewGameObject(const char* name, GameObject* parent)
    {
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &transform, 1);
        if (parent != nullptr)
            gameObject.GetTransform()->SetParent(parent->GetTransform());
        m_Objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    static Transform& T(GameObject* gameObject) { return *gameObject->GetTransform(); }
    MonoScript& Script()
    {
        // The script is made on first use and then reused, so all keys of a test carry the same
        // script pointer, which is part of a key's identity.
        if (m_Script == nullptr)
        {
            m_Script = static_cast<MonoScript*>(CreateObjectFromClassID(
                ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
            // Class name and namespace have to match the registration of Animated above. The
            // assembly is given with its .dll ending here and without it there.
            m_Script->Init(EngineString(), "LegacyAnimated", "Game", "Assembly-Game.dll", false);
            m_Script->Rebuild();
            m_Objects.insert(m_Objects.begin(), m_Script->GetInstanceID());
        }
        return *m_Script;
    }
    MonoBehaviour& AddScript(GameObject& gameObject)
    {
        EngineString error;
        // The component is added by its managed class, not through the MonoScript that Script()
        // makes; the two meet in the class name.
        Component* added =
            AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                      TestWorld::GameClass("LegacyAnimated"), nullptr, &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<MonoBehaviour*>(added);
    }
    // The set of the keys, bound under the root.
    const dynamic_array<BoundCurve>& Bind(std::initializer_list<CurveID> keys)
    {
        // A new set numbers its keys from 0 again, so curves of an earlier Bind cannot shift the
        // indices.
        m_Set = std::make_unique<CurveIDSet>();
        for (const CurveID& key : keys)
            InsertCurveID(*m_Set, key);
        BuildBoundCurves(GetLegacyTypeTreeCache(), *m_Set, T(m_Root), m_Bound, m_AffectedRoots,
                         m_Mask);
        // The size check that follows shows that unbound curves keep their places in m_Bound, so
        // bound[i] belongs to the i-th key passed. This needs distinct keys, since a repeated key
        // would share an index and make the count too small. The returned reference is to the
        // member, so the next Bind changes what it shows.
        RemoveUnboundCurves(*m_Set, m_Bound);
        EXPECT_EQ(m_Bound.size(), keys.size());
        return m_Bound;
    }
    std::vector<std::string> AffectedRoots() const
    {
        std::vector<std::string> names;
        for (Transform* transform : m_AffectedRoots)
            names.push_back(transform->GetGameObject().GetName());
        return names;
    }

    GameObject *m_Root = nullptr, *m_Arm = nullptr, *m_Hand = nullptr, *m_Leg = nullptr;
    MonoScript* m_Script = nullptr;
    std::vector<int> m_Objects;
    std::unique_ptr<CurveIDSet> m_Set;
    dynamic_array<BoundCurve> m_Bound;
    dynamic_array<Transform*> m_AffectedRoots;
    // Starting at -1 makes a mask of 0 meaningful: it can only be there if the binding wrote it.
    int32_t m_Mask = -1;
};

TEST_F(LegacyCurveBindingTest, TransformCurvesBindWholeOrByComponent)
{
    const auto& bound = Bind({Key("", 4, "m_LocalPosition"), Key("arm", 4, "m_LocalPosition.x"),
                              Key("arm/hand", 4, "m_LocalScale"), Key("missing", 4, "m_LocalScale"),
                              Key("leg", 4, "m_LocalTilt")});
    // A whole position binds to the address of the vector under a type of its own. A single
    // component, as in bound[1], binds as an ordinary float at the address of that component.
    EXPECT_EQ(bound[0].bindingType, uint32_t(kBindTransformPosition));
    EXPECT_EQ(bound[0].address, &T(m_Root).GetLocalPosition());
    EXPECT_EQ(bound[0].target, &T(m_Root));
    EXPECT_EQ(bound[0].targetInstanceID, T(m_Root).GetInstanceID());
    EXPECT_EQ(bound[1].bindingType, uint32_t(kBindFloat));
    EXPECT_EQ(bound[1].address, &T(m_Arm).GetLocalPosition().x);
    EXPECT_EQ(bound[2].bindingType, uint32_t(kBindTransformScale));
    EXPECT_EQ(bound[2].address, &T(m_Hand).GetLocalScale());
    // Two ways to stay unbound: no object lies at the path "missing", while leg exists but its
    // transform has no field m_LocalTilt.
    EXPECT_EQ(bound[3].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[3].target, nullptr);
    EXPECT_EQ(bound[4].bindingType, uint32_t(kUnbound));
    // Root's position and arm's position.x set the same bit, and hand's scale adds the other. The
    // unbound scale and tilt curves have no part in it.
    EXPECT_EQ(m_Mask, kBoundPositionChanged | kBoundScaleChanged);
    // Arm and hand are bound too, but both lie below root, which already covers them. Leg's curve
    // did not bind.
    EXPECT_EQ(AffectedRoots(), (std::vector<std::string>{"root"}));

    // A field of the position sets the position bit too; written as a float.
    Bind({Key("arm", 4, "m_LocalPosition.y"), Key("arm/hand", 4, "m_LocalRotation")});
    EXPECT_EQ(m_Mask, kBoundPositionChanged | kBoundRotationChanged);
    EXPECT_TRUE(SetBoundCurveFloatValue(m_Bound[0], 2.5f));
    EXPECT_EQ(T(m_Arm).GetLocalPosition().y, 2.5f);
    EXPECT_FALSE(SetBoundCurveFloatValue(m_Bound[1], 1.0f));  // the sampler writes rotations
}

TEST_F(LegacyCurveBindingTest, OnlyTheTopmostBoundTransformsAreAffectedRoots)
{
    // Hand is listed before its ancestor arm on purpose: it has to be dropped although arm comes
    // later. Leg stays because no bound transform lies above it.
    Bind({Key("arm/hand", 4, "m_LocalRotation"), Key("arm", 4, "m_LocalScale"),
          Key("leg", 4, "m_LocalPosition")});
    EXPECT_EQ(AffectedRoots(), (std::vector<std::string>{"arm", "leg"}));
    // The marks of an earlier binding are cleared first.
    Bind({Key("arm/hand", 4, "m_LocalRotation")});
    // Arm is no longer bound, so hand is now topmost. A mark left on arm by the first Bind would
    // have hidden it.
    EXPECT_EQ(AffectedRoots(), (std::vector<std::string>{"hand"}));
    // An activity curve targets the game object, not its transform, so it adds no affected root
    // and no bit to the mask.
    Bind({Key("arm", 1, "m_IsActive")});
    EXPECT_TRUE(AffectedRoots().empty());
    EXPECT_EQ(m_Mask, 0);
}

TEST_F(LegacyCurveBindingTest, ActivityBindsBelowTheRootOnly)
{
    const auto& bound =
        Bind({Key("", 1, "m_IsActive"), Key("leg", 1, "m_IsActive"), Key("..", 1, "m_IsActive"),
              Key("leg/..", 1, "m_IsActive"), Key("leg", 1, "m_Layer")});
    // The empty path names the root itself. "leg/.." walks down and back up to the same object and
    // is refused as well, so the check concerns the object reached, not the spelling of the path.
    // ".." finds nothing here, as root has no parent.
    EXPECT_EQ(bound[0].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[1].bindingType, uint32_t(kBindGameObjectActive));
    EXPECT_EQ(bound[1].target, m_Leg);
    EXPECT_EQ(bound[2].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[3].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[4].bindingType, uint32_t(kUnbound));  // an int field
    // Activity is decided by magnitude, not sign: 0.0005 is close enough to zero to switch leg
    // off, while -0.5 switches it on.
    EXPECT_TRUE(SetBoundCurveFloatValue(bound[1], 0.0005f));
    EXPECT_FALSE(m_Leg->IsActive());
    EXPECT_TRUE(SetBoundCurveFloatValue(bound[1], -0.5f));
    EXPECT_TRUE(m_Leg->IsActive());

    // Below a root that has a parent, ".." reaches that parent: refused too.
    m_Set = std::make_unique<CurveIDSet>();
    // Bind always starts at root, so the set is filled and bound by hand here to start at arm
    // instead.
    InsertCurveID(*m_Set, Key("..", 1, "m_IsActive"));
    InsertCurveID(*m_Set, Key("../leg", 1, "m_IsActive"));
    BuildBoundCurves(GetLegacyTypeTreeCache(), *m_Set, T(m_Arm), m_Bound, m_AffectedRoots, m_Mask);
    EXPECT_EQ(m_Bound[0].bindingType, uint32_t(kUnbound));
    // "../leg" climbs from arm to root and comes down at leg, a sibling of arm. Leg is neither the
    // start nor its parent, so the curve is accepted.
    EXPECT_EQ(m_Bound[1].bindingType, uint32_t(kBindGameObjectActive));
}

TEST_F(LegacyCurveBindingTest, ScriptFieldsBindThroughTheManagedObject)
{
    MonoBehaviour& behaviour = AddScript(*m_Arm);
    auto* animated = static_cast<LegacyBindingTests::Animated*>(behaviour.GetInstance());
    ASSERT_NE(animated, nullptr);
    const auto& bound =
        Bind({Key("arm", 114, "speed", &Script()), Key("arm", 114, "visible", &Script()),
              Key("arm", 114, "count", &Script()), Key("leg", 114, "speed", &Script())});
    EXPECT_EQ(bound[0].bindingType, uint32_t(kBindFloat));
    // The address points straight into the managed object's field, while the target is the
    // component that owns the object. Writing through the bound curve therefore changes
    // animated->speed with no further step.
    EXPECT_EQ(bound[0].address, &animated->speed);
    EXPECT_EQ(bound[0].target, &behaviour);
    EXPECT_EQ(bound[1].bindingType, uint32_t(kBindBool));
    // The field exists and its script is found, but its type is int32_t, which has no binding
    // here.
    EXPECT_EQ(bound[2].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[3].bindingType, uint32_t(kUnbound));  // no script there
    EXPECT_TRUE(SetBoundCurveFloatValue(bound[0], 4.5f));
    EXPECT_EQ(animated->speed, 4.5f);
    // A bool field follows the same near-zero idea as activity: 0.01 gives true and 0.001 gives
    // false, so small sampling noise around zero does not set it.
    EXPECT_TRUE(SetBoundCurveFloatValue(bound[1], 0.01f));
    EXPECT_TRUE(animated->visible);
    EXPECT_TRUE(SetBoundCurveFloatValue(bound[1], 0.001f));
    EXPECT_FALSE(animated->visible);
}

TEST_F(LegacyCurveBindingTest, MaterialAttributesNameASlotAPropertyAndAComponent)
{
    EngineString error;
    auto* renderer = static_cast<Renderer*>(
        AddComponentWithoutChecks(*m_Leg, kTestLegacyRendererClassID, &error));
    ASSERT_NE(renderer, nullptr) << error;
    // An attribute is an optional "[slot].", a property name and an optional suffix.
    // "[12]._Color.b" gives slot 12, property _Color and component 2. Both r, g, b, a and x, y, z,
    // w count from 0 to 3, as do sx, sy, ox, oy. Without a slot prefix the slot is 0. The last two
    // rows fail because a suffix must be exactly one known component.
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        const char* property;
        uint32_t component;
        uintptr_t slot;
    } cases[] = {
        {"_Glossiness", true, kBindMaterialFloat, "_Glossiness", 0, 0},
        {"[1]._Glossiness", true, kBindMaterialFloat, "_Glossiness", 0, 1},
        {"[12]._Color.b", true, kBindMaterialColor, "_Color", 2, 12},
        {"_Color.r", true, kBindMaterialColor, "_Color", 0, 0},
        {"_Color.g", true, kBindMaterialColor, "_Color", 1, 0},
        {"_Color.a", true, kBindMaterialColor, "_Color", 3, 0},
        {"_Vec.x", true, kBindMaterialColor, "_Vec", 0, 0},
        {"_Vec.w", true, kBindMaterialColor, "_Vec", 3, 0},
        {"_MainTex.sx", true, kBindMaterialScaleOffset, "_MainTex", 0, 0},
        {"_MainTex.sy", true, kBindMaterialScaleOffset, "_MainTex", 1, 0},
        {"_MainTex.ox", true, kBindMaterialScaleOffset, "_MainTex", 2, 0},
        {"_MainTex.oy", true, kBindMaterialScaleOffset, "_MainTex", 3, 0},
        {"_Color.rg", false, 0, "", 0, 0},
        {"_Color.q", false, 0, "", 0, 0},
    };
    for (const auto& c : cases)
    {
        // The outputs start at 99 and 77, values no row expects, so a result of 0 or null proves
        // that the call wrote it.
        void* address = reinterpret_cast<void*>(uintptr_t(99));
        uint32_t type = 77;
        EXPECT_EQ(BindLegacyCurve(GetLegacyTypeTreeCache(), ClassID(Material), *renderer,
                                  c.attribute, address, type),
                  c.binds)
            << c.attribute;
        if (!c.binds)
        {
            EXPECT_EQ(type, 0u) << c.attribute;
            EXPECT_EQ(address, nullptr) << c.attribute;
            continue;
        }
        const uint32_t nameID = uint32_t(FastPropertyName::NameToIndex(c.property));
        // The type packs three values: the kind in the low four bits, the property's name index
        // from bit 4 and the component from bit 28. For "_Color.g" that is the colour kind, the
        // index of _Color shifted by 4, and 1 << 28. A name index of 2^24 or more would run into
        // the component bits.
        EXPECT_EQ(type, c.kind | (c.component << 28) | (nameID << 4)) << c.attribute;
        // For materials the address is not a pointer to data: it carries the slot number itself,
        // so it must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(address), c.slot) << c.attribute;
    }
    // A slot without "." after it leaves the outputs as they were.
    void* address = reinterpret_cast<void*>(uintptr_t(99));
    uint32_t type = 77;
    EXPECT_FALSE(BindLegacyCurve(GetLegacyTypeTreeCache(), ClassID(Material), *renderer, "[1]",
                                 address, type));
    EXPECT_EQ(type, 77u);

    // A blend shape the (missing) mesh lacks falls through to the type tree.
    EXPECT_FALSE(BindLegacyCurve(GetLegacyTypeTreeCache(), ClassID(SkinnedMeshRenderer), *renderer,
                                 "blendShape.smile", address, type));
    // type still held 77 from the call before, so the 0 shows that a failed search of the type
    // tree resets it, unlike the malformed slot above.
    EXPECT_EQ(type, 0u);
    // Through the key set the material class finds the renderer.
    const auto& bound = Bind({Key("leg", 21, "_Glossiness"), Key("arm", 21, "_Glossiness"),
                              Key("leg", 137, "blendShape.smile")});
    // The key names the material class, yet the target is the renderer on leg, through which the
    // material is reached. Arm has no renderer, so the same attribute stays unbound there.
    EXPECT_EQ(bound[0].target, renderer);
    EXPECT_EQ(bound[1].bindingType, uint32_t(kUnbound));
    EXPECT_EQ(bound[2].bindingType, uint32_t(kUnbound));
}

TEST_F(LegacyCurveBindingTest, BlendShapeCurvesBindTheRenderersMeshChannelByName)
{
    EngineString error;
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        AddComponentWithoutChecks(*m_Leg, ClassID(SkinnedMeshRenderer), &error));
    ASSERT_NE(renderer, nullptr) << error;
    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    // Channels are numbered in the order they are pushed: blink is 0 and smile is 1. The
    // expectations below depend on that.
    for (const char* name : {"blink", "smile"})
    {
        BlendShapeChannel channel;
        channel.name.Assign(name, kMemTempAlloc);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    renderer->SetMesh(PPtr<Mesh>(mesh));
    void* address = nullptr;
    uint32_t type = 0;
    ASSERT_TRUE(BindLegacyCurve(GetLegacyTypeTreeCache(), ClassID(SkinnedMeshRenderer), *renderer,
                                "blendShape.smile", address, type));
    // The channel index sits above the four kind bits, so smile, channel 1, gives 1 << 4 plus the
    // blend shape kind.
    EXPECT_EQ(type, (1u << 4) | kBindBlendShape);
    // BindLegacyCurve fills just the address and type, so the BoundCurve is put together by hand
    // with the renderer as its target. The weight then has to appear at channel 1.
    EXPECT_TRUE(SetBoundCurveFloatValue(
        BoundCurve{renderer->GetInstanceID(), address, type, 0, renderer}, 30.0f));
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 30.0f);
    // A name the mesh lacks falls through to the type tree.
    type = 0;
    EXPECT_FALSE(BindLegacyCurve(GetLegacyTypeTreeCache(), ClassID(SkinnedMeshRenderer), *renderer,
                                 "blendShape.grin", address, type));
    // The mesh was never added to m_Objects, so TearDown does not know it and it is destroyed
    // here.
    DestroySingleObject(mesh);
}

TEST_F(LegacyCurveBindingTest, MaterialWritesGoToTheRenderersOwnInstance)
{
    EngineString error;
    auto* renderer = static_cast<Renderer*>(
        AddComponentWithoutChecks(*m_Leg, kTestLegacyRendererClassID, &error));
    ASSERT_NE(renderer, nullptr) << error;
    auto* shared = static_cast<Material*>(
        CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.insert(m_Objects.begin(), shared->GetInstanceID());
    // One material means that slot 0 is the only valid one, which makes the curve on slot [1]
    // below fall just outside.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Material>(shared), 0);

    const auto& bound = Bind({Key("leg", 21, "[1]._Glossiness"), Key("leg", 21, "_Color.a"),
                              Key("leg", 21, "_MainTex.oy"), Key("leg", 21, "_Glossiness")});
    // Past the material count: nothing written, nothing made.
    EXPECT_FALSE(SetBoundCurveFloatValue(bound[0], 0.5f));
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialID(0).GetInstanceID(), shared->GetInstanceID());
    // These three writes cover a colour component, a texture offset and a plain float, all on slot
    // 0.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(SetBoundCurveFloatValue(bound[i], 0.5f)) << i;
    // After the writes slot 0 holds a different material: the renderer has received an instance of
    // its own, and the shared material reports no changed properties.
    const int instance = renderer->GetMaterialID(0).GetInstanceID();
    EXPECT_NE(instance, shared->GetInstanceID());
    // The new instance was made by the writes, not by the test, so its ID is listed here for
    // TearDown. At the front of the list it is destroyed after the renderer's game object.
    m_Objects.insert(m_Objects.begin(), instance);
    EXPECT_FALSE(shared->ArePropertiesChanged());
}
}  // namespace
