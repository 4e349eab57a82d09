// Animated values bound to component fields, script fields, game object
// activity and registered custom bindings, then read and written.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Animation/Binding/AnimationBinding.h"
#include "Runtime/Animation/Constants/ValueArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectTypes/EngineModules.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/ScriptingAPI/Color.h"

// A component with one field of each kind the binding tells apart; it counts
// the notifications animated writes send.
class BindingSubject : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = kTestBindingSubjectClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TAVIX_DECLARE_TRANSFER()
    explicit BindingSubject(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }

    // Notes only animation notifications; calls in other modes are passed on without a trace.
    void OnAfterLoad(AwakeMode mode) override
    {
        if (mode == kAnimationAwakeFromLoad)
            s_Notified.push_back(GetName());
        Super::OnAfterLoad(mode);
    }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    float speed = 0;
    ColorRGBA tint{0, 0, 0, 0};
    bool flag = false;
    // Same type as checkedByte; only the flag given in Transfer separates them, and this one must
    // stay unbound.
    uint8_t plainByte = 0;
    uint8_t checkedByte = 0;
    // Transferred like speed but with a flag that keeps it from binding.
    float baked = 0;
    // Shared by all instances, so the names appear in the order the objects were notified. SetUp
    // empties it.
    static std::vector<std::string> s_Notified;

protected:
    ~BindingSubject() override = default;
};

// A field its base does not have.
class BindingSubjectDerived : public BindingSubject
{
public:
    using Super = BindingSubject;
    static constexpr int kClassID = kTestBindingSubjectDerivedClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TAVIX_DECLARE_TRANSFER()
    explicit BindingSubjectDerived(MemLabelIdentifier label, ObjectCreationMode mode)
        : BindingSubject(label, mode)
    {
    }
    float extra = 0;

protected:
    ~BindingSubjectDerived() override = default;
};

std::vector<std::string> BindingSubject::s_Notified;

// The strings become the names in the type tree, so they fix the paths a binding has to hash:
// m_Speed is a path by itself, while m_Tint has children and gives m_Tint.r.
template <class TransferFunction>
void BindingSubject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(tint, "m_Tint");
    transfer.Transfer(flag, "m_Flag");
    transfer.Transfer(plainByte, "m_PlainByte");
    // The flag is the only difference from the byte above and makes this one count as a bool.
    transfer.Transfer(checkedByte, "m_CheckedByte", kFieldCheckBox);
    transfer.Align();
    transfer.Transfer(baked, "m_Baked", 0x800000u);
}
TAVIX_IMPLEMENT_TRANSFER(BindingSubject);

template <class TransferFunction>
void BindingSubjectDerived::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(extra, "m_Extra");
}
TAVIX_IMPLEMENT_TRANSFER(BindingSubjectDerived);

namespace
{
// Wraps the factory for one class in a plain function whose address RegisterClassInfo can take.
template <class T>
Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<T>(label, mode);
}

void RegisterBindingSubject()
{
    // Called by its own node and again through the derived class, so whichever call comes second
    // must not register the class again.
    if (Object::FindClassInfo(kTestBindingSubjectClassID) != nullptr)
        return;
    if (Object::FindClassInfo(ClassID(Behaviour)) == nullptr)
        Behaviour::RegisterClassInfo();
    RegisterClassInfo(kTestBindingSubjectClassID, ClassID(Behaviour), "BindingSubject",
                      sizeof(BindingSubject), &Produce<BindingSubject>, false);
}

void RegisterBindingSubjectDerived()
{
    // Makes sure the base is registered, whichever of the two nodes runs first.
    RegisterBindingSubject();
    RegisterClassInfo(kTestBindingSubjectDerivedClassID, kTestBindingSubjectClassID,
                      "BindingSubjectDerived", sizeof(BindingSubjectDerived),
                      &Produce<BindingSubjectDerived>, false);
}

// Registered with the engine's classes when the world starts.
const ClassRegistrationNode s_Subject(kTestBindingSubjectClassID, kModuleCore,
                                      &RegisterBindingSubject, nullptr, nullptr, nullptr);
const ClassRegistrationNode s_Derived(kTestBindingSubjectDerivedClassID, kModuleCore,
                                      &RegisterBindingSubjectDerived, nullptr, nullptr, nullptr);
}  // namespace

namespace BindingTests
{
// One member list feeds both the class body and the registration further down, so a field added
// here reaches both.
#define BINDING_TESTS_PLAIN_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, value, kScriptingFieldPublic)

// A managed class that is not an engine object: a script field of this type must get no object
// reference entry.
class Plain : public System::Object
{
    TAVIX_MANAGED_CLASS(Plain, System::Object)
    TAVIX_MANAGED_MEMBERS(BINDING_TESTS_PLAIN_MEMBERS)
};

// One field for each outcome: a float and a bool bind directly, the color through its parts such
// as tint.g, the transform as an object reference, and the last two not at all.
#define BINDING_TESTS_ANIMATED_MEMBERS(X)                                                          \
    X(Field, float, speed, kScriptingFieldPublic)                                                  \
    X(Field, bool, visible, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::Color, tint, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Transform*, target, kScriptingFieldPublic)                               \
    X(Field, Game::Player*, player, kScriptingFieldPublic)                                         \
    X(Field, Plain*, plain, kScriptingFieldPublic)

class Animated : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Animated, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(BINDING_TESTS_ANIMATED_MEMBERS)
};
}  // namespace BindingTests

TAVIX_MANAGED_CLASS_REGISTRATION(BindingTests::Plain, "Assembly-Game", "Game", "BindingPlain",
                                 BINDING_TESTS_PLAIN_MEMBERS);
// AddScript and Script both use the name BindingAnimated, so it has to stay the same in all three
// places.
TAVIX_MANAGED_CLASS_REGISTRATION(BindingTests::Animated, "Assembly-Game", "Game", "BindingAnimated",
                                 BINDING_TESTS_ANIMATED_MEMBERS);

namespace
{
using Lines = std::vector<std::string>;

// Hashes the whole path at once, which must equal what the table builder gets piece by piece:
// feeding tint, then a dot, then g gives the hash of tint.g.
uint32_t Hash(const char* text)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// A custom binding that answers as its type says: binds attribute 1 only.
class TestBinding final : public IAnimationBinding
{
public:
    // Turns the stored pointer back into a number, so the 40 from Bind returns as 40.0 and shows
    // that the record carried it unchanged. The pointer is not an address and must not be
    // dereferenced.
    float GetFloat(const BoundProperty& property) override
    {
        return float(reinterpret_cast<uintptr_t>(property.m_Value));
    }
    // Keeps the last value, because SetBoundFloat returns false for custom writes and so cannot
    // show that they arrived.
    void SetFloat(const BoundProperty&, float value) override { written = value; }
    void SetObjectReference(const BoundProperty&, int32_t id) override { reference = id; }
    int32_t GetObjectReference(const BoundProperty&) override { return 77; }
    bool MakeGenericBinding(const char*, bool, GenericBinding&) override { return false; }
    int32_t Bind(Object&, const GenericBinding& binding, void*& value) override
    {
        // Set even when the answer is -1, in which case the caller has to ignore it.
        value = reinterpret_cast<void*>(uintptr_t(40));
        return binding.attribute == 1 ? 0 : -1;
    }

    float written = 0;
    int32_t reference = 0;
};

class AnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BindingSubject::s_Notified.clear();
        ASSERT_NE(GetAnimationBindingCache(), nullptr);
        m_Cache = GetAnimationBindingCache();
    }
    void TearDown() override
    {
        // TearDown works from instance IDs, so it asks for each object's current pointer instead
        // of relying on one saved at creation.
        for (int id : m_Objects)
            DestroyObjectImmediate(Object::IDToPointer(id));
        // One test expects exactly one script table, so each test has to start with an empty list.
        // Component class tables stay and are reused by later tests.
        ClearScriptPropertyTables();
        // Tests register bindings that are their own local variables, so no slot may keep such a
        // pointer for the next test.
        for (IAnimationBinding*& custom : m_Cache->customBindings)
            custom = nullptr;
    }

    // The transform argument names the component class the object is created with, passed as a
    // list of one. The object is noted for TearDown, so tests need not destroy it.
    GameObject& NewGameObject(const char* name, const char* transform = "Transform")
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &transform, 1);
        m_Objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // The class ID decides what is created and T only how it is seen. The two must agree, as the
    // cast is unchecked.
    template <class T>
    T& Add(GameObject& gameObject, int classID = T::kClassID)
    {
        EngineString error;
        Component* added = AddComponentWithoutChecks(gameObject, classID, &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<T*>(added);
    }
    MonoBehaviour& AddScript(GameObject& gameObject)
    {
        EngineString error;
        Component* added =
            AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                      TestWorld::GameClass("BindingAnimated"), nullptr, &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<MonoBehaviour*>(added);
    }
    // Made on first use and shared by the bindings of one test. Its names have to lead to the
    // class AddScript uses, because the component is looked up through this script.
    MonoScript& Script()
    {
        if (m_Script == nullptr)
        {
            m_Script = static_cast<MonoScript*>(CreateObjectFromClassID(
                ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
            m_Script->Init(EngineString(), "BindingAnimated", "Game", "Assembly-Game.dll", false);
            m_Script->Rebuild();
            m_Objects.push_back(m_Script->GetInstanceID());
        }
        return *m_Script;
    }
    // The activity route needs a nonzero path, so 5 stands for some node below the root; the field
    // table routes do not look at it.
    static GenericBinding Binding(int classID, const char* attribute, bool reference = false)
    {
        GenericBinding binding;
        binding.path = 5;
        binding.attribute = Hash(attribute);
        // The binding keeps its class ID in 16 bits, so 65535 is the largest a test can pass.
        binding.classID = uint16_t(classID);
        binding.isPPtrCurve = reference ? 1 : 0;
        return binding;
    }
    GenericBinding ScriptBinding(const char* attribute, bool reference = false)
    {
        GenericBinding binding = Binding(ClassID(MonoBehaviour), attribute, reference);
        binding.script = PPtr<Object>(&Script());
        return binding;
    }
    bool BindFloat(const GenericBinding& binding, GameObject& gameObject, BoundProperty& record)
    {
        // The bind functions expect a reset record. A failed custom bind leaves it as it was, so
        // without this an earlier result would show through.
        record = BoundProperty();
        return BindFloatProperty(*m_Cache, binding, *gameObject.GetTransform(), record);
    }
    bool BindReference(const GenericBinding& binding, GameObject& gameObject, BoundProperty& record)
    {
        record = BoundProperty();
        return BindObjectReference(*m_Cache, binding, *gameObject.GetTransform(), record);
    }

    AnimationBindingCache* m_Cache = nullptr;
    MonoScript* m_Script = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(AnimationBindingTest, ComponentFieldsBindByTheirLeafPathAndKind)
{
    GameObject& gameObject = NewGameObject("subject");
    BindingSubject& subject = Add<BindingSubject>(gameObject);
    // Kind 0 also means that binding must fail. m_Enabled has a null field but a kind: its null
    // only skips the address check.
    const struct
    {
        const char* attribute;
        bool reference;
        void* field;  // null: unbound
        int32_t kind;
    } cases[] = {
        {"m_Speed", false, &subject.speed, kFloatFieldProperty},
        {"m_Tint.r", false, &subject.tint.r, kFloatFieldProperty},
        {"m_Tint.a", false, &subject.tint.a, kFloatFieldProperty},
        {"m_Tint", false, nullptr, 0},
        {"m_Flag", false, &subject.flag, kBoolFieldProperty},
        {"m_CheckedByte", false, &subject.checkedByte, kBoolFieldProperty},
        {"m_PlainByte", false, nullptr, 0},
        {"m_Baked", false, nullptr, 0},
        {"m_Speed", true, nullptr, 0},
        {"m_Enabled", false, nullptr, kBoolFieldProperty},  // the behaviour's own flag
        {"m_Missing", false, nullptr, 0},
    };
    // A class ID past the engine's classes finds no component.
    BoundProperty outside;
    // Slots end at 302, so 400 here and 65535 below are both turned down before a component is
    // searched.
    EXPECT_FALSE(BindFloat(Binding(400, "m_Speed"), gameObject, outside));
    EXPECT_FALSE(BindReference(Binding(65535, "m_Speed", true), gameObject, outside));
    for (const auto& c : cases)
    {
        BoundProperty record;
        // The reference flag sets both the curve type in the binding and the function called, as
        // the two belong together.
        const bool bound =
            c.reference
                ? BindReference(Binding(kTestBindingSubjectClassID, c.attribute, true), gameObject,
                                record)
                : BindFloat(Binding(kTestBindingSubjectClassID, c.attribute), gameObject, record);
        EXPECT_EQ(bound, c.kind != 0) << c.attribute;
        EXPECT_EQ(record.m_Kind, c.kind) << c.attribute;
        if (c.field != nullptr)
        {
            EXPECT_EQ(record.m_Value, c.field) << c.attribute;
        }
        // After a failure the target must be null, even where the component was found and only the
        // field was missing.
        EXPECT_EQ(record.m_Target, bound ? &subject : nullptr) << c.attribute;
    }
}

TEST_F(AnimationBindingTest, BoolsSwitchBeyondAThousandthAndFloatsCompareExactly)
{
    GameObject& gameObject = NewGameObject("subject");
    BindingSubject& subject = Add<BindingSubject>(gameObject);
    BoundProperty flag, speed;
    ASSERT_TRUE(BindFloat(Binding(kTestBindingSubjectClassID, "m_Flag"), gameObject, flag));
    ASSERT_TRUE(BindFloat(Binding(kTestBindingSubjectClassID, "m_Speed"), gameObject, speed));
    // The rows run in order on one flag, so changed depends on the row before. From false, the
    // first two change nothing, -0.002 sets true, 5 leaves it true, and 0.001, exactly on the
    // limit, sets it back to false.
    const struct
    {
        float value;
        bool stored, changed;
    } bools[] = {{0.0005f, false, false},
                 {-0.0005f, false, false},
                 {-0.002f, true, true},
                 {5, true, false},
                 {0.001f, false, true}};
    for (const auto& c : bools)
    {
        EXPECT_EQ(SetBoundFloat(flag, c.value), c.changed) << c.value;
        EXPECT_EQ(subject.flag, c.stored) << c.value;
        // Reading gives 1 or 0, not the number written: after 5 it is 1.
        EXPECT_EQ(GetBoundFloat(flag), c.stored ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(SetBoundFloat(speed, 2.5f));
    EXPECT_FALSE(SetBoundFloat(speed, 2.5f));
    // This is the next float above 2.5, so even the smallest step counts as a change.
    EXPECT_TRUE(SetBoundFloat(speed, 2.5000002f));
    EXPECT_EQ(GetBoundFloat(speed), subject.speed);
}

TEST_F(AnimationBindingTest, ADerivedComponentFoundUnderItsBaseReadsItsOwnFields)
{
    // Two objects are needed because the table depends on the class of the component found, not on
    // the ID in the binding.
    GameObject& derivedObject = NewGameObject("derived");
    BindingSubjectDerived& derived = Add<BindingSubjectDerived>(derivedObject);
    GameObject& baseObject = NewGameObject("base");
    Add<BindingSubject>(baseObject);
    BoundProperty record;
    // The binding names the base class, the search finds the derived component, and the table kept
    // under the derived ID has m_Extra.
    ASSERT_TRUE(BindFloat(Binding(kTestBindingSubjectClassID, "m_Extra"), derivedObject, record));
    EXPECT_EQ(record.m_Value, &derived.extra);
    // The base class has no such field: nothing past it is written.
    EXPECT_FALSE(BindFloat(Binding(kTestBindingSubjectClassID, "m_Extra"), baseObject, record));
    EXPECT_EQ(record.m_Kind, 0);
}

TEST_F(AnimationBindingTest, ActivityBindsBelowTheRootOnly)
{
    GameObject& child = NewGameObject("child");
    BoundProperty record;
    GenericBinding active = Binding(ClassID(GameObject), "m_IsActive");
    ASSERT_TRUE(BindFloat(active, child, record));
    EXPECT_EQ(record.m_Kind, kGameObjectActiveProperty);
    EXPECT_EQ(GetBoundFloat(record), 1.0f);
    // False although the object is switched off, because activity is not reported as a changed
    // value. The next two checks show that the write took effect.
    EXPECT_FALSE(SetBoundFloat(record, 0.0f));
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_EQ(GetBoundFloat(record), 0.0f);
    SetBoundFloat(record, 1.0f);
    EXPECT_TRUE(child.IsSelfActive());

    // Path 0 is the root, which is refused with the same attribute that bound a moment ago.
    active.path = 0;
    EXPECT_FALSE(BindFloat(active, child, record));
    // Without a custom type, activity is the one game object property that binds; another
    // attribute is refused.
    EXPECT_FALSE(BindFloat(Binding(ClassID(GameObject), "m_Layer"), child, record));
    // Animator bindings without a custom type are refused by class ID, so it does not matter that
    // the child has no such component.
    EXPECT_FALSE(BindFloat(Binding(ClassID(Animator), "Speed"), child, record));
}

TEST_F(AnimationBindingTest, ScriptFieldsBindFloatsBoolsAndEngineObjectReferences)
{
    GameObject& gameObject = NewGameObject("scripted");
    MonoBehaviour& behaviour = AddScript(gameObject);
    // The managed instance holds the field values, so writes through the records can be checked
    // here directly.
    auto* animated = static_cast<BindingTests::Animated*>(behaviour.GetInstance());
    // speed and target appear with both curve types to show that field and curve have to match in
    // either direction. player refers to another script and plain to a class outside the engine,
    // so neither binds.
    const struct
    {
        const char* attribute;
        bool reference;
        int32_t kind;
    } cases[] = {
        {"speed", false, kFloatFieldProperty},
        {"visible", false, kBoolFieldProperty},
        {"tint.g", false, kFloatFieldProperty},
        {"tint", false, 0},
        {"target", true, kObjectReferenceFieldProperty},
        {"target", false, 0},
        {"speed", true, 0},
        {"player", true, 0},
        {"plain", true, 0},
        {"m_Enabled", false, 0},  // the component's own field is not the script's
    };
    for (const auto& c : cases)
    {
        BoundProperty record;
        const bool bound = c.reference
                               ? BindReference(ScriptBinding(c.attribute, true), gameObject, record)
                               : BindFloat(ScriptBinding(c.attribute), gameObject, record);
        EXPECT_EQ(bound, c.kind != 0) << c.attribute;
        EXPECT_EQ(record.m_Kind, c.kind) << c.attribute;
        if (bound)
        {
            // The component is the one to notify, so it is the target even though m_Value points
            // into the managed instance.
            EXPECT_EQ(record.m_Target, &behaviour);
        }
    }

    BoundProperty speed, tint, visible;
    ASSERT_TRUE(BindFloat(ScriptBinding("speed"), gameObject, speed));
    ASSERT_TRUE(BindFloat(ScriptBinding("tint.g"), gameObject, tint));
    ASSERT_TRUE(BindFloat(ScriptBinding("visible"), gameObject, visible));
    SetBoundFloat(speed, 3.5f);
    SetBoundFloat(tint, 0.25f);
    SetBoundFloat(visible, -0.002f);
    EXPECT_EQ(animated->speed, 3.5f);
    EXPECT_EQ(animated->tint.g, 0.25f);
    EXPECT_TRUE(animated->visible);
    // One table per script class, made once.
    EXPECT_EQ(m_Cache->scriptTables.size(), 1u);

    // A script that is no MonoScript finds no component.
    GenericBinding wrongScript = ScriptBinding("speed");
    // A game object in place of the script fails the class check in FindTarget, so the behaviour
    // is not reached although it is there.
    wrongScript.script = PPtr<Object>(&gameObject);
    BoundProperty record;
    EXPECT_FALSE(BindFloat(wrongScript, gameObject, record));
}

TEST_F(AnimationBindingTest, ObjectReferenceFieldsTakeTheManagedObjectOfTheInstanceID)
{
    GameObject& gameObject = NewGameObject("scripted");
    MonoBehaviour& behaviour = AddScript(gameObject);
    auto* animated = static_cast<BindingTests::Animated*>(behaviour.GetInstance());
    GameObject& other = NewGameObject("other");
    BoundProperty target;
    ASSERT_TRUE(BindReference(ScriptBinding("target", true), gameObject, target));
    EXPECT_EQ(GetBoundObjectReference(target), 0);
    const int id = other.GetTransform()->GetInstanceID();
    EXPECT_TRUE(SetBoundObjectReference(target, id));
    // The same ID leads to the same managed object, so the old and new pointers are equal.
    EXPECT_FALSE(SetBoundObjectReference(target, id));
    ASSERT_NE(animated->target, nullptr);
    EXPECT_EQ(GetBoundObjectReference(target), id);
    EXPECT_TRUE(SetBoundObjectReference(target, 0));
    EXPECT_EQ(animated->target, nullptr);
    // The result is null, which the field already holds after the clear above, so nothing has
    // changed.
    EXPECT_FALSE(SetBoundObjectReference(target, 123456789));  // names no object

    // An object of another class than the field's is not written.
    EXPECT_TRUE(SetBoundObjectReference(target, id));
    // The game object exists but is no transform, so the write is refused before the field is
    // touched.
    EXPECT_FALSE(SetBoundObjectReference(target, other.GetInstanceID()));
    // False could also mean an equal value was stored, so the field itself is checked for the
    // earlier reference.
    EXPECT_EQ(GetBoundObjectReference(target), id);
}

TEST_F(AnimationBindingTest, ChangedRecordsNotifyOncePerRunOfOneTarget)
{
    GameObject& first = NewGameObject("first");
    GameObject& second = NewGameObject("second");
    // The names are what s_Notified collects, so they tell the two targets apart.
    Add<BindingSubject>(first).SetName("a");
    Add<BindingSubject>(second).SetName("b");
    // The targets in order are first, first, second, first and none. The fourth returns to the
    // first object to start a separate run.
    BoundProperty records[5];
    BindFloat(Binding(kTestBindingSubjectClassID, "m_Speed"), first, records[0]);
    BindFloat(Binding(kTestBindingSubjectClassID, "m_Flag"), first, records[1]);
    BindFloat(Binding(kTestBindingSubjectClassID, "m_Speed"), second, records[2]);
    BindFloat(Binding(kTestBindingSubjectClassID, "m_Tint.r"), first, records[3]);
    // records[4] stays unbound.
    float values[5] = {1, 1, 1, 1, 1};
    movira::ValueArray array;
    array.m_FloatCount = 5;
    // The array refers to values and holds no copy, so the edits below need no second Set.
    array.m_FloatValues.Set(values);

    WriteBoundFloats(records, 5, array);
    // All four bound fields start at zero or false and take the value 1. Records 0 and 1 are one
    // run for a, record 2 is one for b, and record 3 is a second one for a.
    EXPECT_EQ(BindingSubject::s_Notified, (Lines{"a", "b", "a"}));
    // Unchanged records neither notify nor break a run.
    BindingSubject::s_Notified.clear();
    // Record 2 keeps its value, so only 0 and 3 change. With no change on b between them, they
    // join into a single run for a.
    values[2] = 1;
    values[0] = 2;
    values[3] = 2;
    WriteBoundFloats(records, 5, array);
    EXPECT_EQ(BindingSubject::s_Notified, (Lines{"a"}));
    BindingSubject::s_Notified.clear();
    // Each field already holds its value, so no target is left to notify.
    WriteBoundFloats(records, 5, array);
    EXPECT_TRUE(BindingSubject::s_Notified.empty());
    // Values past the array are not read.
    array.m_FloatCount = 1;
    // This would change record 3 if it were read, but one available value means only record 0 is
    // visited, and that still holds 2.
    values[3] = 7;
    WriteBoundFloats(records, 5, array);
    EXPECT_TRUE(BindingSubject::s_Notified.empty());
}

TEST_F(AnimationBindingTest, AChangedRectTransformFieldMarksItsPendingPosition)
{
    GameObject& gameObject = NewGameObject("panel", "RectTransform");
    auto& rect = static_cast<RectTransform&>(*gameObject.GetTransform());
    // Creation may leave changes pending. Sending them first ensures that a flag seen later comes
    // from the write.
    rect.SendPendingChanges();
    BoundProperty size;
    ASSERT_TRUE(BindFloat(Binding(ClassID(RectTransform), "m_SizeDelta.x"), gameObject, size));
    float value = 40;
    movira::ValueArray array;
    array.m_FloatCount = 1;
    array.m_FloatValues.Set(&value);
    // Checked after binding and before writing, so binding alone is shown not to set the flag.
    EXPECT_EQ(rect.GetPendingChangeMask() & kPositionChanged, 0);
    WriteBoundFloats(&size, 1, array);
    EXPECT_EQ(rect.GetSizeDelta().x, 40.0f);
    // The flag comes from WriteBoundFloats; SetBoundFloat by itself stores the value without
    // marking the transform.
    EXPECT_NE(rect.GetPendingChangeMask() & kPositionChanged, 0);
}

TEST_F(AnimationBindingTest, CustomTypesBindThroughTheirRegisteredBinding)
{
    TestBinding first, second;
    GameObject& gameObject = NewGameObject("subject");
    BindingSubject& subject = Add<BindingSubject>(gameObject);
    // Two bindings for one type let the test see which is used: the later one must receive the
    // calls.
    RegisterAnimationBinding(*m_Cache, kTestBindingSubjectClassID, 21, &first);
    RegisterAnimationBinding(*m_Cache, kTestBindingSubjectClassID, 21, &second);  // replaces
    // The last slot is 24, so this call must have no effect.
    RegisterAnimationBinding(*m_Cache, kTestBindingSubjectClassID, 25, &first);   // no slot
    // Attribute 1 is the one TestBinding accepts. The custom route does not check the curve type
    // itself, so the same binding also serves for the reference below.
    GenericBinding custom;
    custom.classID = kTestBindingSubjectClassID;
    custom.attribute = 1;
    custom.customType = 21;
    BoundProperty record;
    ASSERT_TRUE(BindFloat(custom, gameObject, record));
    EXPECT_EQ(record.m_Kind, 21);
    EXPECT_EQ(record.m_Binding, &second);
    EXPECT_EQ(record.m_Target, &subject);
    EXPECT_EQ(GetBoundFloat(record), 40.0f);
    // A custom write reports no change even though the value arrives, as the next check shows.
    EXPECT_FALSE(SetBoundFloat(record, 3.0f));
    EXPECT_EQ(second.written, 3.0f);
    ASSERT_TRUE(BindReference(custom, gameObject, record));
    EXPECT_EQ(GetBoundObjectReference(record), 77);
    EXPECT_FALSE(SetBoundObjectReference(record, 9));
    EXPECT_EQ(second.reference, 9);

    // Each row breaks one condition of the custom route and keeps the others valid: the attribute,
    // the registration, the slot range, then the component.
    const struct
    {
        uint8_t customType;
        uint32_t attribute;
        int classID;
    } unbound[] = {
        {21, 2, kTestBindingSubjectClassID},  // Bind answers -1
        {22, 1, kTestBindingSubjectClassID},  // nothing registered
        {25, 1, kTestBindingSubjectClassID},  // no slot
        {21, 1, ClassID(Animator)},           // no such component
    };
    for (const auto& c : unbound)
    {
        custom.customType = c.customType;
        custom.attribute = c.attribute;
        custom.classID = uint16_t(c.classID);
        // The record still held a good binding before this loop; the helper resets it and a failed
        // bind must not fill it.
        EXPECT_FALSE(BindFloat(custom, gameObject, record)) << int(c.customType);
        EXPECT_EQ(record.m_Kind, 0);
    }
}

TEST_F(AnimationBindingTest, TheScriptComponentBindingSwitchesItsEnabledFlag)
{
    MonoBehaviourPropertyBinding binding;
    RegisterAnimationBinding(*m_Cache, ClassID(MonoBehaviour),
                             MonoBehaviourPropertyBinding::kCustomType, &binding);
    GameObject& gameObject = NewGameObject("scripted");
    MonoBehaviour& behaviour = AddScript(gameObject);
    GenericBinding enabled = ScriptBinding("m_Enabled");
    // Without the custom type the binding would go to the script's field table, which has no
    // m_Enabled.
    enabled.customType = MonoBehaviourPropertyBinding::kCustomType;
    BoundProperty record;
    ASSERT_TRUE(BindFloat(enabled, gameObject, record));
    EXPECT_EQ(GetBoundFloat(record), 1.0f);
    // Values just inside and just outside 0.001 on both sides. They alternate, so each row has to
    // switch the flag.
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0009f, false}, {0.0011f, true}, {-0.0009f, false}, {-0.0011f, true}};
    for (const auto& c : cases)
    {
        SetBoundFloat(record, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enabled) << c.value;
    }
    // This binding has no custom type, so it searches the script's own fields and finds nothing
    // there.
    EXPECT_FALSE(BindReference(ScriptBinding("m_Enabled", true), gameObject, record));
    GenericBinding asReference = enabled;
    // Here the route is the custom one, so the registered binding itself has to refuse the
    // reference curve.
    asReference.isPPtrCurve = 1;
    EXPECT_FALSE(BindReference(asReference, gameObject, record));
    GenericBinding other = ScriptBinding("speed");
    // A field the script does have is still refused, because a nonzero custom type bypasses the
    // script's field table.
    other.customType = MonoBehaviourPropertyBinding::kCustomType;
    EXPECT_FALSE(BindFloat(other, gameObject, record));

    GenericBinding made;
    EXPECT_TRUE(binding.MakeGenericBinding("m_Enabled", false, made));
    // The attribute made has to equal the hash that was bound above, or a clip's curve would not
    // find its property.
    EXPECT_EQ(made.attribute, Hash("m_Enabled"));
    EXPECT_FALSE(binding.MakeGenericBinding("m_Enabled", true, made));
}

TEST_F(AnimationBindingTest, ClearingTheScriptTablesIsHookedIntoListOne)
{
    GameObject& gameObject = NewGameObject("scripted");
    AddScript(gameObject);
    BoundProperty record;
    ASSERT_TRUE(BindFloat(ScriptBinding("speed"), gameObject, record));
    ASSERT_EQ(m_Cache->scriptTables.size(), 1u);
    // Invoked through the callback list and not directly, which proves the registration made at
    // start-up.
    GetGlobalCallbacks().notRun1.Invoke();
    EXPECT_TRUE(m_Cache->scriptTables.empty());
    // Only the script tables are cleared; without this hash the activity of game objects would no
    // longer bind.
    EXPECT_EQ(m_Cache->isActiveID, Hash("m_IsActive"));
}
}  // namespace
