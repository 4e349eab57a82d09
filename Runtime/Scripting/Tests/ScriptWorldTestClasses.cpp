/*
 * Provides the managed test classes and the engine environment for the script tests. The
 * registrations place classes in two assemblies, some deliberately with clashing names, and a
 * global gtest environment registers the engine classes and creates the MonoManager that searches
 * them. The TestWorld helpers give the tests that manager, classes by name, and a record of log
 * entries. They depend on the environment's SetUp having run, so the manager and the engine's
 * class tables must not be used from static initialisers.
 */
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"

#include <gtest/gtest.h>

#include <mutex>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemEnvironment.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"

// --- The game's assembly ---

void Game::Receiver::Take(bool flag_, int32_t count_, float ratio_, System::String* name_,
                          Pair pair_, System::Object* other_, System::ArrayOf<int32_t>* numbers_,
                          int32_t last_, System::String* label_, bool done_)
{
    flag = flag_;
    count = count_;
    ratio = ratio_;
    name = name_;
    pair = pair_;
    other = other_;
    numbers = numbers_;
    last = last_;
    label = label_;
    done = done_;
    // Lets a test tell a call that passed zeros and nulls from no call at all.
    ++calls;
}

// Ends in the throw, so a caller gets the exception and no bool.
bool Game::Receiver::Fails()
{
    Throw(New<System::ArgumentException>(System::String::New("no answer")));
}

void Game::Receiver::Refuse()
{
    Throw(New<System::ArgumentException>(System::String::New("refused")));
}

// Makes a nested call: Inner runs through an invocation of its own while Outer is still running.
// The 42 is the context instance ID set for an exception from Inner, so that it can be told apart
// from one that Outer's own caller deals with.
void Game::Receiver::Outer()
{
    ScriptingInvocation inner(Receiver::GetScriptingClassStatic(), "Inner");
    inner.objectInstanceIDContextForException = 42;
    inner.Invoke();
}

void Game::Receiver::Inner()
{
    Throw(New<System::ArgumentException>(System::String::New("inner failed")));
}

// The mode comes from the test, so it can switch flags such as kDontExtractStacktrace on or off.
// File and line are fixed, which gives the hook's added trace line known contents.
void Game::Receiver::LogFromScript(int32_t mode)
{
    LogMessage("from script", 0, "Script.cs", 12, uint32_t(mode), 0, 0, 0);
}

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Pair, "Assembly-Game", "Game", "Pair", GAME_PAIR_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Player, "Assembly-Game", "Game", "Player", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Settings, "Assembly-Game", "Game", "Settings",
                                 TAVIX_NO_MEMBERS);
// Has the name of an engine class but another namespace and assembly, so a lookup by bare name
// would confuse the two.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Transform, "Assembly-Game", "Game", "Transform",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Plain, "Assembly-Game", "Game", "Plain", TAVIX_NO_MEMBERS);

// Fails during construction, for tests of an exception that comes from creating an object rather
// than from calling a method.
void Game::Failing::ctor()
{
    Throw(New<System::IndexOutOfRangeException>(System::String::New("constructor failed")));
}
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Failing, "Assembly-Game", "Game", "Failing",
                                 FAILING_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Receiver, "Assembly-Game", "Game", "Receiver",
                                 GAME_RECEIVER_MEMBERS);

// Classes of the same namespace and name in both assemblies, and one that
// shadows a core library class.
namespace SharedNames
{
// The C++ names must differ, but the managed names come from the registrations below, where this
// class and PluginThing both become Shared.Thing.
class GameThing : public System::Object
{
    TAVIX_MANAGED_CLASS(GameThing, System::Object)
};
class PluginThing : public System::Object
{
    TAVIX_MANAGED_CLASS(PluginThing, System::Object)
};
class GameString : public System::Object
{
    TAVIX_MANAGED_CLASS(GameString, System::Object)
};
class PluginHelper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PluginHelper, TavixEngine::MonoBehaviour)
};
}  // namespace SharedNames
TAVIX_MANAGED_CLASS_REGISTRATION(SharedNames::GameThing, "Assembly-Game", "Shared", "Thing",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(SharedNames::PluginThing, "Assembly-Plugins", "Shared", "Thing",
                                 TAVIX_NO_MEMBERS);
// Shadows System.String from a game assembly; the core library's class has to be found before it.
TAVIX_MANAGED_CLASS_REGISTRATION(SharedNames::GameString, "Assembly-Game", "System", "String",
                                 TAVIX_NO_MEMBERS);
// Lives in the last assembly of the manager's list, after the null entries, so finding it proves
// that the search passes over them.
TAVIX_MANAGED_CLASS_REGISTRATION(SharedNames::PluginHelper, "Assembly-Plugins", "Plugins", "Helper",
                                 TAVIX_NO_MEMBERS);

// --- The world ---

namespace
{
// A script component class for the class tables until the engine registers
// its own MonoBehaviour.
class MonoBehaviourStandIn : public Behaviour
{
public:
    using Behaviour::Behaviour;
    // Answers the real class ID, so code that asks an object for its ID sees a MonoBehaviour.
    int GetClassIDVirtual() const override { return ClassID(MonoBehaviour); }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Set in SetUp and null again after TearDown; the environment owns the object.
MonoManager* s_Manager = nullptr;

class ScriptWorldEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterAllClasses();
        InitializeAllClasses();
        if (Object::FindClassInfo(ClassID(MonoBehaviour)) == nullptr)
        {
            RegisterClassInfo(ClassID(MonoBehaviour), ClassID(Behaviour), "MonoBehaviour",
                              sizeof(MonoBehaviourStandIn),
                              &ClassRegistrationDetail::ProduceObject<MonoBehaviourStandIn>, false);
            InitializeAllClasses();
        }
        CreateMessageHandler();
        InitManagerContext();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();

        // Created by class ID, which needs the classes registered and initialised above.
        s_Manager = static_cast<MonoManager*>(
            CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMonoManagerSlot, s_Manager);
        // Must be set before the manager is woken. The empty name and Missing.dll are there on
        // purpose: they give the null entries at indices 1 and 3, and the tests count on this
        // exact order.
        s_Manager->GetAssemblyNames() = {"TavixEngine.dll", "", "Assembly-Game.dll", "Missing.dll",
                                         "Assembly-Plugins.dll"};
        AwakeTestScriptManager(*s_Manager);
    }

    void TearDown() override
    {
        // The manager is destroyed before the class cleanup, while its class is still registered.
        DestroySingleObject(s_Manager);
        s_Manager = nullptr;
        CleanupClassesForTests();
    }
};

// The initialiser runs before main, so the environment is known before the tests start. gtest
// takes ownership of the object and deletes it; the variable exists just to make the call happen.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptWorldEnvironment);

// Guards the list because log entries may come from threads other than the one running the test.
std::mutex s_EntriesLock;
std::vector<TestWorld::LogEntries::Entry> s_Entries;

void Observe(const char* message, const char* scriptTrace, const char* consoleTrace, uint32_t mode,
             int instanceID)
{
    std::lock_guard<std::mutex> lock(s_EntriesLock);
    s_Entries.push_back({message, scriptTrace, consoleTrace, mode, instanceID});
}
}  // namespace

namespace TestWorld
{
ScriptingClassPtr Class(const char* image, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass =
        ScriptingClassFromImage(ScriptRuntimeFindImage(image), nameSpace, name);
    // A failed lookup marks the test as failed and names the class, but the test goes on with
    // null.
    EXPECT_NE(klass, nullptr) << image << " " << nameSpace << "." << name;
    return klass;
}

ScriptingClassPtr EngineClass(const char* name)
{
    return Class("TavixEngine", "TavixEngine", name);
}

ScriptingClassPtr GameClass(const char* name)
{
    return Class("Assembly-Game", "Game", name);
}

MonoManager& Manager()
{
    return *s_Manager;
}

// The list is emptied before the observer is set, so it starts with the first entry logged after
// this. The list and the observer are shared by all instances: use one at a time, because
// destroying one stops the recording for another.
LogEntries::LogEntries()
{
    std::lock_guard<std::mutex> lock(s_EntriesLock);
    s_Entries.clear();
    SetLogEntryObserver(&Observe);
}

LogEntries::~LogEntries()
{
    SetLogEntryObserver(nullptr);
}

// A reference to the shared list, not a snapshot: it grows with later entries, and the next
// LogEntries clears it.
const std::vector<LogEntries::Entry>& LogEntries::Get() const
{
    return s_Entries;
}
}  // namespace TestWorld
