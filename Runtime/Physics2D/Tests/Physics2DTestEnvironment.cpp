// The process of the 2D physics tests: classes, the message handler and the
// module started in the player's order (the module's manager exists before the
// settings' class initialiser makes the world), the settings and time
// managers in their slots, and a script manager holding the engine's assembly,
// so that engine objects have script objects and script components run.

#include <gtest/gtest.h>

#include <utility>

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"

namespace
{
// Handles all six collision and trigger messages. The cast holds because the handler is registered
// for the listener's class ID alone.
void RecordPhysics2DMessage(Object* receiver, int messageID, MessageData& data)
{
    auto& listener = *static_cast<TestPhysics2DListener*>(receiver);
    std::string event =
        std::string(listener.GetName()) + " " + GetMessageHandler().GetMessageName(messageID);
    // Trigger messages carry the other collider itself, while collision messages carry a contact
    // pair that both sides share.
    if (data.parameterKind == ClassID(Collider2D))
        event += " " + std::string(data.GetData<Object*>()->GetName());
    else
    {
        // The pair is stored from one side's view. For the swapped side the other collider is B
        // and the normal is negated, so a normal y of 1 is logged as "down"; a y of zero also
        // counts as "down".
        const ContactPair2D& pair = *data.GetData<ContactPair2D*>();
        const Collider2D* other = pair.swapped ? pair.colliderB : pair.colliderA;
        const float normalY = pair.swapped ? -pair.manifold.normal.y : pair.manifold.normal.y;
        event += " " + std::string(other->GetName()) + (normalY > 0 ? " up" : " down");
    }
    // The event is logged before the callback runs, so a callback that inspects the log finds its
    // own message there.
    if (listener.log != nullptr)
        listener.log->push_back(event);
    if (listener.onMessage)
        listener.onMessage(listener, event);
}

void RegisterTestPhysics2DListenerInfo()
{
    // The base class must have its info before a derived class names it, and the test keeps it
    // from being registered twice.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestPhysics2DListenerClassID, ClassID(Component), "TestPhysics2DListener",
                      sizeof(TestPhysics2DListener),
                      &ClassRegistrationDetail::ProduceObject<TestPhysics2DListener>, false);
}

void InitializeTestPhysics2DListener()
{
    // Each message is registered with its own parameter kind, the property by which the handler
    // tells triggers from collisions.
    for (const MessageIdentifier* message :
         {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D, &kOnTriggerEnter2D,
          &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(kTestPhysics2DListenerClassID, *message, &RecordPhysics2DMessage,
                               message->parameterKind);
}

// Googletest calls SetUp once before the first test and TearDown once after the last, so all tests
// share this one world and these managers.
class Physics2DTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // The listener is registered ahead of the calls that register and initialise all classes,
        // so they cover it too.
        RegisterClass(kTestPhysics2DListenerClassID, &RegisterTestPhysics2DListenerInfo,
                      &InitializeTestPhysics2DListener, nullptr, nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        InitManagerContext();
        InitializeEngineModules();
        CallClassInitializers();
        CallClassPostInitializers();
        // Handlers are resolved once the class callbacks, which register them, have run.
        ResolveMessageHandlers();
        const std::pair<int, int> managers[] = {
            {kPhysics2DSettingsSlot, ClassID(Physics2DSettings)},
            {kTimeManagerSlot, ClassID(TimeManager)}};
        for (auto [slot, classID] : managers)
        {
            Object* manager =
                CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            manager->Reset();
            // For the settings this hands gravity and solver values on, so the world must exist by
            // now.
            manager->OnAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(slot, manager);
        }
        m_Scripts = static_cast<MonoManager*>(
            CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMonoManagerSlot, m_Scripts);
        // The assembly list is filled before the script manager awakes.
        m_Scripts->GetAssemblyNames() = {"TavixEngine.dll"};
        AwakeTestScriptManager(*m_Scripts);
    }

    void TearDown() override
    {
        // The script manager, set up last, goes first; the other managers follow while their
        // classes are still registered, and the modules go at the end.
        DestroySingleObject(m_Scripts);
        m_Scripts = nullptr;
        for (int slot : {int(kPhysics2DSettingsSlot), int(kTimeManagerSlot)})
            DestroySingleObject(GetManagerPtrFromContext(slot));
        CleanupClassesForTests();
        CleanupEngineModules();
    }

    MonoManager* m_Scripts = nullptr;
};

// The initialiser runs before main, which registers the environment in time. Googletest owns and
// deletes the object, so the pointer is never used.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new Physics2DTestEnvironment);
}  // namespace
