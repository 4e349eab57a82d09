/*
 * Checks how a script class becomes a shared table of message methods: which signatures are
 * accepted, which are reported and left empty, and how long the table lives. The classes in
 * CacheTests are registered as game scripts and looked up by name with GameClass. HeldCache
 * creates a cache and keeps a count on it for one scope, and the tests compare its entries with
 * the methods that Own finds. The table is built when a class gets its first holder, so expected
 * errors and the RPC hook must be in place before that.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Foundation/Utilities/HashFunctions.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ScriptFields/SerializationCommands.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace TavixEngine
{
// An attribute class without members; methods are marked with it by listing it after them, and the
// RPC hook test relies on that mark.
class RPC : public System::Object
{
    TAVIX_MANAGED_CLASS(RPC, System::Object)
};
}  // namespace TavixEngine
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RPC, "TavixEngine", "TavixEngine", "RPC",
                                 TAVIX_NO_MEMBERS);

// Scripts with right and wrong message signatures.
namespace CacheTests
{
using System::Collections::IEnumerator;
using TavixEngine::Animator;
using TavixEngine::AnimatorStateInfo;
using TavixEngine::Collision;
using TavixEngine::RenderTexture;
using TavixEngine::Texture;
using TavixEngine::Texture2D;

// An Attribute entry applies to the last method listed before it. Ping therefore has to stay last
// in the first group: moving another name behind it would mark that method as the RPC instead.
// Broadcast carries the attribute too, but is static.
#define GOOD_MEMBERS(X)                                                                            \
    X(Methods, Update, Start, Awake, OnRenderImage, OnApplicationPause, OnLevelWasLoaded,          \
      OnCollisionEnter, OnParticleCollision, OnBecameVisible, OnJointBreak, FixedUpdate, Ping)     \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Broadcast)                                                                           \
    X(Attribute, TavixEngine::RPC)

// Its signatures raise no report, yet two of the methods don't fill the entry of their own name:
// Start, because it returns an IEnumerator, and FixedUpdate, because it is static.
class Good : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Good, TavixEngine::MonoBehaviour)
    void Update() {}
    IEnumerator* Start() { return nullptr; }
    void Awake() {}
    // The second parameter is deliberately wider than RenderTexture: a parameter type is accepted
    // when the object the engine passes can be assigned to it.
    void OnRenderImage(RenderTexture*, Texture*) {}
    void OnApplicationPause(bool) {}
    void OnLevelWasLoaded(int32_t) {}
    void OnCollisionEnter(Collision*) {}
    void OnParticleCollision(TavixEngine::Object*) {}
    void OnBecameVisible() {}
    void OnJointBreak(System::Object*) {}
    static void FixedUpdate() {}
    void Ping() {}
    static void Broadcast() {}

    TAVIX_MANAGED_MEMBERS(GOOD_MEMBERS)
};

#define BAD_MEMBERS(X)                                                                             \
    X(Methods, Update, Awake, Main, OnRenderImage, OnAudioFilterRead, OnApplicationPause,          \
      OnBecameVisible, OnLevelWasLoaded, OnParticleCollision, OnCollisionEnter)

// Nine of the ten methods break a rule for their message and give one error apiece; Main is the
// tenth. A method added here with a wrong signature needs its own text in the expected list, since
// the test also compares the number of log entries.
class Bad : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Bad, TavixEngine::MonoBehaviour)
    void Update(int32_t) {}
    // The same return type is accepted for Start in Good, where it leads to the coroutine entry,
    // but is an error for Awake.
    IEnumerator* Awake() { return nullptr; }
    IEnumerator* Main() { return nullptr; }  // silently left to the coroutine entry
    // Unlike Texture in Good, Texture2D can't receive a RenderTexture, so the first parameter
    // alone spoils the signature.
    void OnRenderImage(Texture2D*, RenderTexture*) {}
    // One parameter more than the two that are required, so the count is reported and not the
    // types.
    void OnAudioFilterRead(System::ArrayOf<float>*, int32_t, int32_t) {}
    void OnApplicationPause(int32_t) {}
    void OnBecameVisible(int32_t) {}
    void OnLevelWasLoaded(int32_t, int32_t) {}
    void OnParticleCollision(TavixEngine::Transform*) {}
    // TavixEngine::Object is wide enough for the GameObject of OnParticleCollision in Good, but
    // not for a Collision, so here the same type is refused.
    void OnCollisionEnter(TavixEngine::Object*) {}

    TAVIX_MANAGED_MEMBERS(BAD_MEMBERS)
};

#define CACHE_TESTS_DERIVED_MEMBERS(X) X(Method, Update)

// Declares Update again and inherits the rest from Good. It serves two tests: its own Update must
// win over the base one, and the base class's Awake and Ping must still be found.
class Derived : public Good
{
    TAVIX_MANAGED_CLASS(Derived, Good)
    void Update() {}

    TAVIX_MANAGED_MEMBERS(CACHE_TESTS_DERIVED_MEMBERS)
};

// MethodAs registers a C++ method under another name. The method with the missing parameter can
// thus appear to scripts as OnStateExit, while in C++ it stays apart from the three-parameter one.
#define MACHINE_MEMBERS(X)                                                                         \
    X(Method, OnStateEnter)                                                                        \
    X(MethodAs, "OnStateExit", &Machine::OnStateExitMissingTheStateInfo)                           \
    X(Method, OnStateMachineEnter)                                                                 \
    X(ClassAttribute, TavixEngine::SharedBetweenAnimatorsAttribute)

// A state machine script with two good messages and one bad one, so a single table shows that a
// refused method leaves its neighbours filled. The class attribute is what
// IsSharedBetweenAnimators reports.
class Machine : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Machine, TavixEngine::StateMachineBehaviour)
    void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) override {}
    // Registered as "OnStateExit" with a parameter too few.
    void OnStateExitMissingTheStateInfo(Animator*, int32_t) {}
    void OnStateMachineEnter(Animator*, int32_t) override {}

    TAVIX_MANAGED_MEMBERS(MACHINE_MEMBERS)
};

// Only the registered flag makes the class abstract for the scripting side; the C++ class has no
// pure virtual method of its own.
#define ABSTRACT_MEMBERS(X) X(Flags, kScriptingTypeAbstract)

class Abstract : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Abstract, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(ABSTRACT_MEMBERS)
};

#define CX_AAABBBB_MEMBERS(X) X(Method, Update)

// Their class keys hash alike (MurmurHash2A, the cache's seed).
class CxAAABBBB : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CxAAABBBB, TavixEngine::MonoBehaviour)
    void Update() {}

    TAVIX_MANAGED_MEMBERS(CX_AAABBBB_MEMBERS)
};
#define C_FR_K9_VO_FN_MEMBERS(X) X(Method, LateUpdate)

// Implements LateUpdate where CxAAABBBB implements Update, so a table handed to the wrong class of
// the pair would show at once.
class CFrK9VoFn : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CFrK9VoFn, TavixEngine::MonoBehaviour)
    void LateUpdate() {}

    TAVIX_MANAGED_MEMBERS(C_FR_K9_VO_FN_MEMBERS)
};
}  // namespace CacheTests

TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::Good, "Assembly-Game", "Game", "Good", GOOD_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::Bad, "Assembly-Game", "Game", "Bad", BAD_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::Derived, "Assembly-Game", "Game", "Derived",
                                 CACHE_TESTS_DERIVED_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::Machine, "Assembly-Game", "Game", "Machine",
                                 MACHINE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::Abstract, "Assembly-Game", "Game", "Abstract",
                                 ABSTRACT_MEMBERS);
// The keys are built from the assembly, namespace and class names given here. The two classes
// collide only with exactly these strings, so renaming either one breaks the hash test.
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::CxAAABBBB, "Assembly-Game", "Game", "CxAAABBBB",
                                 CX_AAABBBB_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CacheTests::CFrK9VoFn, "Assembly-Game", "Game", "CFrK9VoFn",
                                 C_FR_K9_VO_FN_MEMBERS);

namespace
{
using TestWorld::GameClass;

// A cache held for one test, released at its end.
struct HeldCache
{
    // The owner is the instance ID that errors found while building are logged against; it has no
    // effect when the cache already exists.
    explicit HeldCache(ScriptingClassPtr klass, int32_t owner = 0)
        : cache(MonoScriptCache::Create(klass, owner))
    {
        // Create gives the caller no count of its own, so the holder takes one here and the
        // destructor gives it back.
        MonoScriptCache::Retain(cache);
    }
    ~HeldCache() { MonoScriptCache::Release(cache); }
    MonoScriptCache* operator->() const { return cache; }
    MonoScriptCache* cache;
};

// Finds a method declared by the class itself. The count of -1 accepts any number of parameters,
// and leaving out base classes lets a test tell an overriding method from an inherited one.
ScriptingMethodPtr Own(ScriptingClassPtr klass, const char* name)
{
    return ScriptingClassFindMethod(klass, name, -1, kScriptingFindNoBaseClasses);
}

// Engine messages follow the script messages in the table, so the message with ID 0 sits at
// kScriptMessageCount and ID 5 at kScriptMessageCount + 5. An unknown name fails the test but
// still returns 0, a usable index, so the caller carries on.
int32_t MessageEntry(const char* name)
{
    const MessageHandler& handler = GetMessageHandler();
    for (int32_t id = 0; id < handler.GetMessageCount(); ++id)
        if (std::string(handler.GetMessageName(id)) == name)
            return kScriptMessageCount + id;
    ADD_FAILURE() << "no message " << name;
    return 0;
}

TEST(ScriptMessageCache, ValidSignaturesFillTheirEntries)
{
    ScriptingClassPtr good = GameClass("Good");
    HeldCache cache(good);
    EXPECT_EQ(cache->GetScriptType(), kScriptTypeMonoBehaviour);
    // The table has room for both groups of messages whether or not the class implements them, so
    // an entry can be read without asking first.
    EXPECT_EQ(cache->GetMethodCount(), kScriptMessageCount + GetMessageHandler().GetMessageCount());
    struct Case
    {
        int32_t entry;
        const char* method;  // null: the entry stays empty
    };
    const Case cases[] = {
        {kScriptMessageUpdate, "Update"},
        {kScriptMessageAwake, "Awake"},
        {kScriptMessageStart, nullptr},  // a coroutine: left to the coroutine entry, silently
        {kScriptMessageCoroutineStart, "Start"},
        {kScriptMessageFixedUpdate, nullptr},  // static methods are ignored
        {kScriptMessageLateUpdate, nullptr},
        {kScriptMessageOnRenderImage, "OnRenderImage"},  // Texture is a base of RenderTexture
        {MessageEntry("OnApplicationPause"), "OnApplicationPause"},
        {MessageEntry("OnLevelWasLoaded"), "OnLevelWasLoaded"},
        {MessageEntry("OnCollisionEnter"), "OnCollisionEnter"},
        {MessageEntry("OnParticleCollision"), "OnParticleCollision"},
        {MessageEntry("OnBecameVisible"), "OnBecameVisible"},
        {MessageEntry("OnJointBreak"), "OnJointBreak"},  // System.Object takes anything
        {MessageEntry("OnTriggerEnter"), nullptr},
    };
    for (const Case& c : cases)
    {
        // A null name means the entry must be empty although Good may well have a method of that
        // name, as with Start and FixedUpdate.
        ScriptingMethodPtr expected = c.method != nullptr ? Own(good, c.method) : nullptr;
        EXPECT_EQ(cache->GetMethod(c.entry).method, expected) << c.entry;
        EXPECT_EQ(cache->GetMethod(c.entry).second, 0u);
    }
}

TEST(ScriptMessageCache, WrongSignaturesAreReportedOnceAndLeftEmpty)
{
    ScriptingClassPtr bad = GameClass("Bad");
    const char* const expected[] = {
        "Script error (Bad): Update() can not take parameters.",
        "Script error (Bad): Awake() can not be a coroutine.",
        "Script error(Bad): OnRenderImage.\nThe function parameters have to be of type: "
        "RenderTexture and RenderTexture.\nThe function will be ignored.",
        "Script error (Bad): OnAudioFilterRead.\nThe function must have exactly 2 parameters.\nThe "
        "function will be ignored.",
        "Script error: OnApplicationPause\nThis message parameter has to be of type: \nThe message "
        "will be ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will "
        "be ignored.",
        "Script error: OnLevelWasLoaded\nThe message must have 0 or 1 parameters.\nThe message "
        "will "
        "be ignored.",
        "Script error: OnParticleCollision\nThis message parameter has to be of type: "
        "GameObject\nThe message will be ignored.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: "
        "Collision\nThe message will be ignored.",
    };
    for (const char* text : expected)
        TestLog::ExpectError(text);
    // Starts listening before the cache is built, because the reports come from inside the
    // HeldCache constructor.
    TestWorld::LogEntries log;
    HeldCache cache(bad, -88);
    for (const TestWorld::LogEntries::Entry& entry : log.Get())
    {
        EXPECT_EQ(entry.instanceID, -88) << entry.message;
        EXPECT_EQ(entry.mode, 0x804u) << entry.message;
    }
    // Comparing the number as well catches a report made twice or one that nobody listed.
    EXPECT_EQ(log.Get().size(), std::size(expected));
    // Walks the whole table, so a refused method that slipped into some other entry would be
    // noticed too. Main's coroutine entry is the one that may be filled.
    for (int32_t entry = 0; entry < cache->GetMethodCount(); ++entry)
        EXPECT_EQ(cache->GetMethod(entry).method,
                  entry == kScriptMessageCoroutineMain ? Own(bad, "Main") : nullptr)
            << entry;

    // Shared: asking again builds nothing and reports nothing.
    HeldCache again(bad);
    // The second holder gives another owner, yet gets the same cache: sharing goes by class. A
    // rebuild would also have logged the errors again.
    EXPECT_EQ(again.cache, cache.cache);
}

TEST(ScriptMessageCache, ADerivedClassHidesItsBasesMethod)
{
    ScriptingClassPtr derived = GameClass("Derived");
    HeldCache cache(derived);
    EXPECT_EQ(cache->GetMethod(kScriptMessageUpdate).method, Own(derived, "Update"));
    // Derived has no Awake, so the entry must hold the very method that Good declares.
    EXPECT_EQ(cache->GetMethod(kScriptMessageAwake).method, Own(GameClass("Good"), "Awake"));
}

TEST(ScriptMessageCache, StateMachineMessagesAndFlags)
{
    ScriptingClassPtr machine = GameClass("Machine");
    // OnStateExit takes two parameters here, the animator and the number, so the required three
    // are not met and its entry stays null.
    TestLog::ExpectError("Script error (Machine): OnStateExit.\nThe function must have exactly 3 "
                         "parameters.\nThe function will be ignored.");
    HeldCache cache(machine);
    EXPECT_EQ(cache->GetScriptType(), kScriptTypeScriptableObject);
    EXPECT_TRUE(cache->IsStateMachineScript());
    EXPECT_TRUE(cache->IsSharedBetweenAnimators());
    EXPECT_EQ(cache->GetMethod(kScriptMessageOnStateEnter).method, Own(machine, "OnStateEnter"));
    EXPECT_EQ(cache->GetMethod(kScriptMessageOnStateExit).method, nullptr);
    EXPECT_EQ(cache->GetMethod(kScriptMessageOnStateMachineEnter).method,
              Own(machine, "OnStateMachineEnter"));
    HeldCache good(GameClass("Good"));
    EXPECT_FALSE(good->IsStateMachineScript());
    EXPECT_FALSE(good->IsSharedBetweenAnimators());
}

TEST(ScriptMessageCache, ClassesThatCannotBeHostedGetATypeAndNoTable)
{
    struct Case
    {
        // Null is a valid input: it stands for a script that can't be found and gives a cache of
        // the missing type instead of no cache.
        ScriptingClassPtr klass;
        int32_t type;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, kScriptTypeMissing, "The referenced script on this Behaviour is missing!"},
        {GameClass("Abstract"), kScriptTypeAbstract,
         "The class named 'Abstract' is abstract. The script class can't be abstract!"},
        // Abstract is told before generic.
        {ScriptingClassFromImage(ScriptingCorlibImage(), "System.Collections.Generic", "List`1"),
         kScriptTypeAbstract,
         "The class named 'List`1' is abstract. The script class can't be abstract!"},
        {GameClass("Plain"), kScriptTypeNotDerived,
         "The class named 'Plain' is not derived from MonoBehaviour or ScriptableObject!"},
        {GameClass("Player"), kScriptTypeMonoBehaviour, ""},
        {GameClass("Settings"), kScriptTypeScriptableObject, ""},
    };
    for (const Case& c : cases)
    {
        HeldCache cache(c.klass);
        // There is no class to ask for a name when the script is missing, and the message for that
        // type is expected without one.
        const char* name = c.klass != nullptr ? ScriptingClassGetName(c.klass) : nullptr;
        EXPECT_EQ(cache->GetScriptType(), c.type) << c.message;
        EXPECT_EQ(MonoScriptCache::GetScriptTypeMessage(cache->GetScriptType(), name), c.message);
        EXPECT_EQ(IsValidScriptType(c.type), c.message[0] == '\0');
        if (!IsValidScriptType(c.type))
        {
            // Without a table there is no entry to read, so the type has to be checked before
            // GetMethod is used.
            EXPECT_EQ(cache->GetMethodCount(), 0);
        }
    }
    // The remaining types are asked for directly, since none of the classes above produces them. A
    // null name is printed as 'Unknown'.
    EXPECT_EQ(MonoScriptCache::GetScriptTypeMessage(kScriptTypeNotInitialized, nullptr),
              "The class named 'Unknown' is not yet initialized!");
    EXPECT_EQ(MonoScriptCache::GetScriptTypeMessage(kScriptTypeGeneric, "Pool`1"),
              "The class named 'Pool`1' is generic. Generic MonoBehaviours are not supported!");
}

TEST(ScriptMessageCache, CachesAreSharedCountedAndFreedWithTheirLastHolder)
{
    MonoManager& manager = TestWorld::Manager();
    ScriptingClassPtr player = GameClass("Player");
    EngineString key = GetScriptClassKey(player);
    EXPECT_EQ(key, "Assembly-Game:Game:Player");
    // The test needs a class that nobody holds at this point; a cache left over from elsewhere
    // would also upset the counts below.
    EXPECT_EQ(manager.FindScriptCache(key), nullptr);
    {
        // The inner scope ends both holders before the registry is asked again. The count goes
        // from 2 with one holder to 3 with two, and once the holders are gone the registry's own
        // count must not keep the cache alive.
        HeldCache first(player);
        EXPECT_EQ(manager.FindScriptCache(key), first.cache);
        EXPECT_EQ(MonoScriptCache::GetRefCount(first.cache), 2);  // the holder and the registry
        HeldCache second(player);
        EXPECT_EQ(second.cache, first.cache);
        EXPECT_EQ(MonoScriptCache::GetRefCount(first.cache), 3);
        manager.ReleaseScriptCache(key);  // others still hold it: nothing happens
        EXPECT_EQ(manager.FindScriptCache(key), first.cache);
    }
    // The registry let go with the last holder.
    EXPECT_EQ(manager.FindScriptCache(key), nullptr);
}

// Without a script manager (the data builder's process) no registry holds a
// new cache: its one holder is its only count and frees it.
TEST(ScriptMessageCache, WithoutAScriptManagerTheLastHolderFreesTheCache)
{
    // The manager is shared with the other tests, so it is remembered here and put back at the
    // end.
    Object* contextManager = GetManagerPtrFromContext(kMonoManagerSlot);
    SetManagerInContext(kMonoManagerSlot, nullptr);
    // The null class takes the same path: its cache is also counted once and freed by its holder.
    for (ScriptingClassPtr klass : {GameClass("Player"), ScriptingClassPtr(nullptr)})
    {
        HeldCache held(klass);
        EXPECT_EQ(MonoScriptCache::GetRefCount(held.cache), 1);
    }
    SetManagerInContext(kMonoManagerSlot, contextManager);
}

TEST(ScriptMessageCache, ClassesWhoseKeysHashAlikeKeepTheirOwnTables)
{
    ScriptingClassPtr a = GameClass("CxAAABBBB");
    ScriptingClassPtr b = GameClass("CFrK9VoFn");
    EngineString keyA = GetScriptClassKey(a);
    EngineString keyB = GetScriptClassKey(b);
    // A precondition, hence ASSERT: if the keys stopped hashing alike, the rest would pass without
    // testing a collision.
    ASSERT_EQ(MurmurHash2A(keyA.data(), keyA.size(), 0xD00DD00Du),
              MurmurHash2A(keyB.data(), keyB.size(), 0xD00DD00Du));
    HeldCache cacheA(a);
    HeldCache cacheB(b);
    EXPECT_NE(cacheA.cache, cacheB.cache);
    // The caches report equal hashes and still are two objects, so a lookup has to compare more
    // than the hash.
    EXPECT_EQ(cacheA->GetClassKeyHash(), cacheB->GetClassKeyHash());
    EXPECT_EQ(cacheA->GetClass(), a);
    EXPECT_EQ(cacheB->GetClass(), b);
    EXPECT_EQ(cacheA->GetMethod(kScriptMessageUpdate).method, Own(a, "Update"));
    // Update belongs to the other class of the pair in one direction and LateUpdate in the other,
    // so both null checks guard against mixed tables.
    EXPECT_EQ(cacheA->GetMethod(kScriptMessageLateUpdate).method, nullptr);
    EXPECT_EQ(cacheB->GetMethod(kScriptMessageLateUpdate).method, Own(b, "LateUpdate"));
    EXPECT_EQ(cacheB->GetMethod(kScriptMessageUpdate).method, nullptr);
}

TEST(ScriptMessageCache, CommandsAreInstalledOnce)
{
    HeldCache cache(GameClass("Player"));
    // Building the message table doesn't create the serialization commands; they are null until
    // someone installs them.
    EXPECT_EQ(cache->GetCommandCache(), nullptr);
    auto* first = TAVIX_NEW(SerializationCommandCache, kMemSerialization)();
    auto* second = TAVIX_NEW(SerializationCommandCache, kMemSerialization)();
    EXPECT_EQ(cache->InstallCommandCache(first), first);
    // The first one installed wins. A later caller gets that one back and keeps ownership of its
    // own, which is why second is freed by the test. Freeing first here would leave the script
    // cache with a dead pointer.
    EXPECT_EQ(cache->InstallCommandCache(second), first);
    EXPECT_EQ(cache->GetCommandCache(), first);
    FreeSerializationCommandCache(second);  // the first goes with the script cache
}

// Kept at namespace scope because the hook lambda captures nothing and needs somewhere to put the
// names.
std::vector<std::string> s_RPCNames;

TEST(ScriptMessageCache, TheRPCHookHearsInstanceMethodsWithTheAttribute)
{
    s_RPCNames.clear();
    // Exchanging keeps the installed hook, so it can be put back as soon as the cache is built.
    // The hook is called during building, so a Derived cache still held elsewhere would leave the
    // list empty.
    const auto installed = std::exchange(g_ScriptRPCCalls.EntriesForTests().registerRPCName,
                                         [](const char* name) { s_RPCNames.push_back(name); });
    HeldCache cache(GameClass("Derived"));  // found through the base class
    g_ScriptRPCCalls.EntriesForTests().registerRPCName = installed;
    // Ping is heard once, although it is declared in Good and the cache is for Derived. Broadcast
    // has the attribute as well but is static, so it must not appear.
    EXPECT_EQ(s_RPCNames, std::vector<std::string>{"Ping"});
}
}  // namespace
