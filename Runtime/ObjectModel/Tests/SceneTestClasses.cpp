#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Gives each class a plain function of its own whose address fits the factory field of a class
// record.
template <class T>
Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<T>(label, mode);
}

// A record as its row in ClassIDTable.def has it, unless the class's own code
// registered it already.
void RegisterStandIn(int classID, ObjectFactory factory)
{
    if (Object::FindClassInfo(classID) != nullptr)
        return;
    // Dereferenced unchecked, so the ID must have a row in the table. The test classes' own IDs
    // are passed straight to RegisterClassInfo instead.
    const ClassTableRow& row = *FindClassTableRow(classID);
    // Climbs until it meets a registered base, so bases are recorded before the classes derived
    // from them. A base added this way has no factory, and a later call for it returns early; a
    // class that needs a factory must therefore be registered before its derived classes.
    if (Object::FindClassInfo(row.baseClassID) == nullptr)
        RegisterStandIn(row.baseClassID, nullptr);
    // An abstract row drops the factory even if the caller passed one.
    RegisterClassInfo(classID, row.baseClassID, row.name, 0, row.isAbstract ? nullptr : factory,
                      row.isAbstract);
}

// The script component's own class needs the script world: the scene tests
// make a recording stand-in under its ID instead.
void ReplaceFactory(int classID, ObjectFactory factory)
{
    // The record must exist already, as the lookup result is dereferenced without a check.
    const_cast<ClassInfo*>(Object::FindClassInfo(classID))->factory = factory;
}

void RegisterEngineStandIns()
{
    // RegisterTestManager names this class as its base right after this function returns.
    RegisterStandIn(ClassID(GameManager), nullptr);
    RegisterStandIn(ClassID(Behaviour), nullptr);
    RegisterStandIn(ClassID(Collider2D), nullptr);
    RegisterStandIn(ClassID(Rigidbody2D), &Produce<StandInComponent<ClassID(Rigidbody2D)>>);
    RegisterStandIn(ClassID(BoxCollider2D), &Produce<StandInComponent<ClassID(BoxCollider2D)>>);
    RegisterStandIn(ClassID(Rigidbody), &Produce<StandInComponent<ClassID(Rigidbody)>>);
    RegisterStandIn(ClassID(Animator), &Produce<StandInComponent<ClassID(Animator)>>);
    RegisterStandIn(ClassID(MonoBehaviour), &Produce<StandInComponent<ClassID(MonoBehaviour)>>);
    // If the real class was registered first, the line above did nothing and its factory is still
    // in place; this call swaps it in that case too.
    ReplaceFactory(ClassID(MonoBehaviour), &Produce<StandInComponent<ClassID(MonoBehaviour)>>);
    RegisterStandIn(ClassID(Canvas), &Produce<StandInComponent<ClassID(Canvas)>>);
    RegisterStandIn(ClassID(TerrainData), &Produce<TestRecordingObject<ClassID(TerrainData)>>);
    // The component rule tests.
    RegisterStandIn(ClassID(MeshRenderer), &Produce<TestMeshRenderer>);
    RegisterStandIn(ClassID(SkinnedMeshRenderer),
                    &Produce<StandInComponent<ClassID(SkinnedMeshRenderer)>>);
    RegisterStandIn(ClassID(SpriteRenderer), &Produce<StandInComponent<ClassID(SpriteRenderer)>>);
    RegisterStandIn(ClassID(MeshFilter), &Produce<StandInComponent<ClassID(MeshFilter)>>);
    RegisterStandIn(ClassID(TextMesh), &Produce<StandInComponent<ClassID(TextMesh)>>);
    RegisterStandIn(ClassID(Cloth), &Produce<StandInComponent<ClassID(Cloth)>>);
    RegisterStandIn(ClassID(Light), &Produce<StandInComponent<ClassID(Light)>>);
    RegisterStandIn(ClassID(AudioSource), &Produce<StandInComponent<ClassID(AudioSource)>>);
    RegisterStandIn(ClassID(AudioListener), &Produce<StandInComponent<ClassID(AudioListener)>>);
    RegisterStandIn(ClassID(AudioEchoFilter), &Produce<StandInComponent<ClassID(AudioEchoFilter)>>);
    RegisterStandIn(ClassID(HingeJoint), &Produce<StandInComponent<ClassID(HingeJoint)>>);
    RegisterStandIn(ClassID(BoxCollider), &Produce<StandInComponent<ClassID(BoxCollider)>>);
    RegisterStandIn(ClassID(AreaEffector2D), &Produce<StandInComponent<ClassID(AreaEffector2D)>>);
    // The unused-asset tests.
    RegisterStandIn(ClassID(Material), &Produce<TestAssetOf<ClassID(Material)>>);
    RegisterStandIn(ClassID(Texture2D), &Produce<TestAssetOf<ClassID(Texture2D)>>);
    RegisterStandIn(ClassID(Mesh), &Produce<TestAssetOf<ClassID(Mesh)>>);
    RegisterStandIn(ClassID(AssetBundle), &Produce<TestAssetOf<ClassID(AssetBundle)>>);
}

void RegisterTestComponent()
{
    // The callbacks may run before Component has its record, and the call below names it as the
    // base.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestComponentClassID, ClassID(Component), "TestComponent",
                      sizeof(TestComponent), &Produce<TestComponent>, false);
}

void RegisterTestLinkComponent()
{
    // The link class is handed over ahead of its base in RegisterSceneTestClasses, so the base may
    // still have no record here.
    if (Object::FindClassInfo(kTestComponentClassID) == nullptr)
        RegisterTestComponent();
    RegisterClassInfo(kTestLinkComponentClassID, kTestComponentClassID, "TestLinkComponent",
                      sizeof(TestLinkComponent), &Produce<TestLinkComponent>, false);
}

void RegisterTestQuietComponent()
{
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestQuietComponentClassID, ClassID(Component), "TestQuietComponent",
                      sizeof(TestQuietComponent), &Produce<TestQuietComponent>, false);
}

void RegisterTestManager()
{
    RegisterEngineStandIns();
    RegisterClassInfo(kTestManagerClassID, ClassID(GameManager), "TestManager",
                      sizeof(TestRecordingObject<kTestManagerClassID>),
                      &Produce<TestRecordingObject<kTestManagerClassID>>, false);
}

// Every message a test component receives is logged with its int argument.
void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    // The cast holds because this handler is registered under TestComponent's class ID and no
    // other.
    auto& component = *static_cast<TestComponent*>(receiver);
    const char* name = GetMessageHandler().GetMessageName(messageID);
    std::string event = name;
    // An int argument of 3 adds " 3" to the message name and a component argument adds its class
    // name; other kinds are logged by name alone. A component message must carry an object, since
    // its class name is read directly.
    if (data.parameterKind == kMessageParameterInt)
        event += " " + std::to_string(data.GetData<int>());
    else if (data.parameterKind == ClassID(Component))
        event += " " + std::string(data.GetData<Object*>()->GetClassName());
    // Logged before the hook runs, so entries caused by the hook come after the message that
    // triggered it.
    component.Record(event);
    if (component.onMessage)
        component.onMessage(component, name);
}

void InitializeTestComponent()
{
    // A message not listed here never reaches the log through RecordMessage, so a test that
    // expects a new one needs it added.
    const MessageIdentifier* messages[] = {
        &kOnTransformChanged,       &kOnBeforeTransformParentChanged,
        &kOnTransformParentChanged, &kOnTransformChildrenChanged,
        &kOnDidAddComponent,        &kOnDidRemoveComponent,
        &kOnLayersChanged,          &kOnRectTransformDimensionsChange,
        &kOnRectTransformRemoved,   &kOnLevelWasLoaded,
        &kOnWillRenderObject,       &kOnPreCull,
    };
    // The kind comes from the message itself, so it agrees with what RecordMessage tests in the
    // data.
    for (const MessageIdentifier* message : messages)
        RegisterMessageHandler(kTestComponentClassID, *message, &RecordMessage,
                               message->parameterKind);
}
// Every test starts with an empty scene log.
struct ClearSceneLogListener : ::testing::EmptyTestEventListener
{
    // Teardown after a test's last TakeSceneLog still logs, for example deactivations, and would
    // otherwise show up in the next test.
    void OnTestStart(const ::testing::TestInfo&) override { SceneLog().clear(); }
};

// The initializer runs at program start, so no test has to install the listener. GoogleTest's
// listener list owns what is appended, which is why nothing deletes it.
[[maybe_unused]] const bool s_ClearSceneLogInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearSceneLogListener);
    return true;
}();
}  // namespace

// Handles these two fields alone and calls no base Transfer, so base class data is not part of the
// result.
template <class TransferFunction>
void TestLinkComponent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(number, "number");
    transfer.Transfer(target, "target");
}

TAVIX_IMPLEMENT_TRANSFER(TestLinkComponent);

// The base data goes first. Every kind of transfer runs through this one template, so they agree
// on the order.
template <class TransferFunction>
void TestMeshRenderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Materials, "m_Materials");
}

TAVIX_IMPLEMENT_TRANSFER(TestMeshRenderer);

template <class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(references, "m_References");
    // Settled at compile time: other kinds of transfer contain no hook call at all. In a remapping
    // one the hook runs after the references were passed on, so a test can see which assets were
    // visited.
    if constexpr (TransferFunction::IsRemapping())
        if (onVisit)
            onVisit(*this);
}

TAVIX_IMPLEMENT_TRANSFER(TestAsset);

std::vector<std::string>& SceneLog()
{
    // Built on first use, so it is ready even for code that runs during static initialization.
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TakeSceneLog()
{
    std::vector<std::string> taken;
    // Swapping with an empty vector hands over the entries and leaves the log empty, so each call
    // returns just what was logged since the last one.
    taken.swap(SceneLog());
    return taken;
}

void TestComponent::OnAfterLoad(AwakeMode awakeMode)
{
    // The mode is written as its number, so expected log lines must use the number too.
    Record("awake " + std::to_string(awakeMode));
    if (onAfterLoad)
        onAfterLoad(*this, awakeMode);
}

void TestComponent::CheckConsistency()
{
    Record("check");
    Component::CheckConsistency();
}

void TestComponent::Deactivate(int operation)
{
    // Recorded before the hook, which lets a test act in the middle of a deactivation and find its
    // own entries after this one.
    Record("deactivate " + std::to_string(operation));
    if (onDeactivate)
        onDeactivate(*this, operation);
}

void TestComponent::WillDestroyComponent()
{
    Record("will destroy");
}

void TestComponent::SupportedMessagesDidChange(uint32_t mask)
{
    // Logged on request, as these entries would upset tests that compare the whole log for other
    // reasons.
    if (logSupportedMessages)
        Record("supported " + std::to_string(mask));
}

std::string TestComponent::LogName() const
{
    // A label takes precedence, which lets a test tell apart two components on the same game
    // object.
    if (!label.empty())
        return label;
    // The name is asked for only while a game object is attached. A component on "C" logs "C
    // check", one without an object "detached check".
    return GetGameObjectPtr() != nullptr ? GetName() : "detached";
}

void TestComponent::Record(const std::string& event) const
{
    SceneLog().push_back(LogName() + " " + event);
}

void RegisterSceneTestClasses()
{
    RegisterClass(kTestLinkComponentClassID, &RegisterTestLinkComponent, nullptr, nullptr, nullptr);
    RegisterClass(kTestManagerClassID, &RegisterTestManager, nullptr, nullptr, nullptr);
    RegisterClass(kTestQuietComponentClassID, &RegisterTestQuietComponent, nullptr, nullptr,
                  nullptr);
    // The one class with an initialize callback, because its messages are the ones recorded here.
    RegisterClass(kTestComponentClassID, &RegisterTestComponent, &InitializeTestComponent, nullptr,
                  nullptr);
}

GameObject& NewGameObject(const char* name, bool active, int transformClassID)
{
    auto& gameObject = NewTestObject<GameObject>(ClassID(GameObject));
    gameObject.Reset();
    gameObject.SetName(name);
    // Runs after the defaults and the name are set, so the object wakes with its final name. The
    // transform is added last, to an object that is already active if that was asked for.
    gameObject.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        gameObject.Activate();
    // Class ID 0 leaves the object without a transform, so its GetTransform() must not be
    // dereferenced.
    if (transformClassID != 0)
        AddTestComponentOfClass(gameObject, transformClassID);
    return gameObject;
}

Transform& NewTransform(const char* name, Transform* parent, bool active)
{
    Transform& transform = *NewGameObject(name, active).GetTransform();
    if (parent != nullptr)
    {
        EXPECT_TRUE(transform.SetParent(parent, kLocalPositionStays));
    }
    return transform;
}

Component& AddTestComponentOfClass(GameObject& gameObject, int classID)
{
    EngineString error;
    Component* component = AddComponentWithoutChecks(gameObject, classID, &error);
    // The engine's error text goes into the failure message, so a refused component shows its
    // reason.
    EXPECT_NE(component, nullptr) << error;
    return *component;
}

// Deactivates the hierarchy while it is still whole, then detaches it, so a surviving parent keeps
// no link to a destroyed child.
void DestroyTestHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    if (Transform* transform = gameObject.GetTransform())
        transform->RemoveFromParent(false);
    // Collected before anything is destroyed, because walking the hierarchy needs the transforms
    // that the loop below destroys.
    std::vector<GameObject*> all;
    ForEachGameObjectInHierarchy(gameObject, [&](GameObject& each) { all.push_back(&each); });
    for (GameObject* each : all)
    {
        // Components go before their game object, whose list is used to find them. The rising
        // index requires that destroying a component leaves that list unchanged.
        for (int i = 0; i < each->GetComponentCount(); ++i)
            DestroySingleObject(&each->GetComponentAtIndex(i));
        DestroySingleObject(each);
    }
}
