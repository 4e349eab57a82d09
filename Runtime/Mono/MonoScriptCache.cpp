/*
 * Turns one managed class into a script type and a table of methods that the engine can call by
 * index. Create looks the class up by key in the script manager's registry and, on a miss,
 * constructs a cache and runs Build, which classifies the class, collects its methods by name and
 * checks each signature before filling an entry. Bad signatures are reported with the owner's
 * instance ID, and their entries stay null. Create hands back a pointer without a count for the
 * caller, so Retain has to follow; it also registers the cache. Release undoes one Retain and
 * frees the cache at zero.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <map>
#include <string_view>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"
#include "Runtime/Scripting/Scripting.h"

// Indexed by ScriptMessage, so the order here must match the enum entry for entry. "Start" and
// "Main" stand twice on purpose: entries 4 and 5 are the plain calls, 10 and 11 the coroutine
// ones, and Build tells them apart by return type.
const char* const kScriptMessageNames[kScriptMessageCount] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
    "OnStateEnter",
    "OnStateExit",
    "OnStateUpdate",
    "OnStateMove",
    "OnStateIK",
    "OnStateMachineEnter",
    "OnStateMachineExit",
};

namespace
{
constexpr uint32_t kClassKeySeed = 0xD00DD00Du;
const char* const kReportFile = "Runtime/Mono/MonoScriptCache";

// The instance ID ties the log entry to the behaviour or script asset that caused the build. A
// shared cache is built once, so only the first owner is ever named.
void Report(const EngineString& text, int32_t ownerInstanceID)
{
    LogMessage(text.c_str(), 0, kReportFile, 0, kModeScriptSignature, ownerInstanceID, 0, 0);
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    return ScriptingClassFromType(ScriptingMethodGetParameterType(method, index));
}

// The methods of the class and of each base up to and including TavixEngine.Object.
void CollectMethods(ScriptingClassPtr klass, ScriptingClassPtr objectClass,
                    dynamic_array<ScriptingMethodPtr>& methods)
{
    // Walks from the class towards its bases, so methods of more derived classes come first in the
    // list; the name lookup in Build depends on that order. The test for the end comes after the
    // methods are taken, which is why objectClass itself is included.
    for (ScriptingClassPtr c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        ScriptingClassGetMethods(c, methods);
        if (c == objectClass)
            break;
    }
}

bool IsOrDerives(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // A common class that could not be found is null and matches nothing, so a missing base counts
    // as "not derived" instead of reaching the runtime call.
    return klass != nullptr && base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// Whether the method takes exactly the expected parameter classes (each
// parameter may be declared as a base of the expected class, or as
// System.Object); reports the mismatch.
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                           const ScriptingClassPtr* expected, int32_t count,
                           int32_t ownerInstanceID)
{
    const char* className = ScriptingClassGetName(klass);
    const char* methodName = ScriptingMethodGetName(method);
    // The count is tested first because the loop below asks for parameter i of the method for each
    // i below count, which needs that many parameters to exist.
    if (ScriptingMethodGetParameterCount(method) != count)
    {
        Report(FormatString("Script error (%s): %s.\nThe function must have exactly %i "
                            "parameters.\nThe function will be ignored.",
                            className, methodName, count),
               ownerInstanceID);
        return false;
    }
    ScriptingClassPtr systemObject = GetCommonScriptingClasses()->systemObject;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr declared = ParameterClass(method, i);
        // The test runs from the expected class to the declared one, since the engine passes an
        // object of the expected class and the method may take it as something more general.
        // OnAudioFilterRead expects (float[], int), so (object, int) passes, while (string, int)
        // is reported.
        if (declared == systemObject || IsOrDerives(expected[i], declared))
            continue;
        // One mismatch is enough to reject the method. The report lists the whole expected
        // signature, not just the wrong parameter, and the return below keeps it to one report per
        // method.
        EngineString types;
        for (int32_t j = 0; j < count; ++j)
        {
            if (j != 0)
                types += " and ";
            if (expected[j] != nullptr)
                types += ScriptingClassGetName(expected[j]);
        }
        Report(FormatString("Script error(%s): %s.\nThe function parameters have to be of type: "
                            "%s.\nThe function will be ignored.",
                            className, methodName, types.c_str()),
               ownerInstanceID);
        return false;
    }
    return true;
}

// The class's or a base's method of that name (each searched without its own
// bases), stopping before the state machine behaviour class itself.
ScriptingMethodPtr FindStateMachineMethod(ScriptingClassPtr klass, const char* name,
                                          ScriptingClassPtr stateMachineBehaviour)
{
    // Each class is searched alone so that the walk can stop short of stateMachineBehaviour. A
    // method found only on that base is not an override by the script, and its entry has to stay
    // empty so that the engine doesn't call it.
    for (ScriptingClassPtr c = klass; c != nullptr && c != stateMachineBehaviour;
         c = ScriptingClassGetParent(c))
        if (ScriptingMethodPtr method =
                ScriptingClassFindMethod(c, name, -1, kScriptingFindNoBaseClasses))
            return method;
    return nullptr;
}

// Whether a method with one parameter of class parameter can receive the
// engine message; the type name for the report otherwise.
bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter,
                             const CommonScriptingClasses& common, EngineString& typeName)
{
    // A type given by name is tried first, but a mismatch is not final: the tests below can still
    // accept the parameter. The name is stored before the test so that a later rejection can
    // report it.
    if (message.parameterTypeName != nullptr)
    {
        typeName = message.parameterTypeName;
        if (common.engineImage != nullptr &&
            ScriptingClassFromImage(common.engineImage, "TavixEngine", message.parameterTypeName) ==
                parameter)
            return true;
    }
    if (parameter == common.systemObject)
        return true;
    // The kind holds either one of the special kMessageParameter values or a class ID. The special
    // values are handled first; what the switch leaves over is read as a class ID if it lies
    // within 0 to kClassIDCount - 1.
    int kind = message.parameterKind;
    switch (kind)
    {
        case kMessageParameterCollision2D:
            if (message.parameterTypeName == nullptr)
                typeName = "Collision2D";
            return parameter == common.collision2D;
        case kMessageParameterCollision:
            if (message.parameterTypeName == nullptr)
                typeName = "Collision";
            return parameter == common.collision;
        // The message passes a managed object of no fixed class, so any declared class is accepted
        // here.
        case kMessageParameterManagedObject:
            return true;
        case kMessageParameterBool:
            return parameter == common.boolean;
        case kMessageParameterInt:
            return parameter == common.int32;
        case kMessageParameterFloat:
            return parameter == common.floatSingle;
        default:
            break;
    }
    if (kind >= 0 && kind < kClassIDCount)
    {
        if (message.parameterTypeName == nullptr)
            typeName = Object::ClassIDToName(kind);
        int32_t parameterClassID = ScriptingClassToClassID(parameter);
        // The parameter may be declared as the message's engine class or as a base of it: a
        // message that carries a BoxCollider can be received as Collider, but one that carries a
        // Collider can't be received as BoxCollider. A class ID of -1 means that the parameter is
        // no engine class.
        return parameterClassID != -1 && IsDerivedFromClassID(kind, parameterClassID);
    }
    return false;
}
}  // namespace

// Its registerRPCName entry may be empty, so Build tests it for null before use.
constinit CallTable<ScriptRPCCalls> g_ScriptRPCCalls{"ScriptRPCCalls"};

// The class must not be null; Create tests this first. A class Menu in namespace UI of assembly
// Game gives "Game:UI:Menu". The assembly is part of the key, so classes with equal names in two
// assemblies get separate caches.
EngineString GetScriptClassKey(ScriptingClassPtr klass)
{
    return FormatString("%s:%s:%s", ScriptingClassGetAssemblyName(klass),
                        ScriptingClassGetNamespace(klass), ScriptingClassGetName(klass));
}

// An empty result means there is nothing to complain about: the hostable types, and unknown values
// too, end in the default case. A null class name is replaced because it goes into a %s.
EngineString MonoScriptCache::GetScriptTypeMessage(int32_t scriptType, const char* className)
{
    if (className == nullptr)
        className = "Unknown";
    switch (scriptType)
    {
        case kScriptTypeNotInitialized:
            return FormatString("The class named '%s' is not yet initialized!", className);
        case kScriptTypeNotDerived:
            return FormatString(
                "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!",
                className);
        case kScriptTypeClassNotFound:
            return FormatString("The class named '%s' does not exist!", className);
        case kScriptTypeAbstract:
            return FormatString(
                "The class named '%s' is abstract. The script class can't be abstract!", className);
        case kScriptTypeInterface:
            return FormatString(
                "The class named '%s' is an interface. The script can't be an interface!",
                className);
        case kScriptTypeGeneric:
            return FormatString(
                "The class named '%s' is generic. Generic MonoBehaviours are not supported!",
                className);
        case kScriptTypeMissing:
            return "The referenced script on this Behaviour is missing!";
        default:
            return EngineString();
    }
}

// Members are initialised in the order of their declaration, and m_ClassKey is declared last. The
// hash is therefore taken from classKey before the string is moved away; declaring m_ClassKey
// above m_ClassKeyHash would hash a moved-from string.
MonoScriptCache::MonoScriptCache(ScriptingClassPtr klass, EngineString classKey)
    : ScriptCommandCacheSlot(klass), m_RefCount(1), m_Methods(kMemDynamicArray),
      m_ScriptType(kScriptTypeNotInitialized),
      m_ClassKeyHash(MurmurHash2A(classKey.data(), classKey.size(), kClassKeySeed)),
      m_IsStateMachineScript(false), m_SharedBetweenAnimators(false),
      m_ClassKey(std::move(classKey))
{
}

MonoScriptCache* MonoScriptCache::Create(ScriptingClassPtr klass, int32_t ownerInstanceID)
{
    // All null classes share the one key "ClassNotFound", and so share one cache, whose type Build
    // sets to kScriptTypeMissing.
    EngineString key = klass != nullptr ? GetScriptClassKey(klass) : EngineString("ClassNotFound");
    MonoManager* manager = GetMonoManager();
    if (manager != nullptr)
        if (MonoScriptCache* registered = manager->FindScriptCache(key))
            return registered;
    // The new cache is not registered here but in the first Retain. With a manager its count runs
    // 1 after Create, 2 after Retain and back to 1 after Release, where the registry is told to
    // let go. Without one it runs 0, 1, 0 and is freed directly.
    MonoScriptCache* cache = TAVIX_NEW(MonoScriptCache, kMemScriptManager)(klass, std::move(key));
    // The first count is the registry's: without a script manager nothing
    // registers the cache, and its holders alone keep it.
    if (manager == nullptr)
        cache->m_RefCount.store(0, std::memory_order_relaxed);
    cache->Build(ownerInstanceID);
    return cache;
}

// Runs once per cache, from Create. Returning early leaves the method table with no entries at
// all, not with null ones, so the script type has to be checked before GetMethod is called with an
// index.
void MonoScriptCache::Build(int32_t ownerInstanceID)
{
    const CommonScriptingClasses* commonClasses = GetCommonScriptingClasses();
    if (m_Class == nullptr || commonClasses == nullptr)
    {
        m_ScriptType = kScriptTypeMissing;
        return;
    }
    const CommonScriptingClasses& common = *commonClasses;
    // The order decides which reason is given. Abstract and generic come before the base class
    // tests, so an abstract class derived from MonoBehaviour becomes kScriptTypeAbstract and can't
    // be hosted.
    if (ScriptingClassIsAbstract(m_Class))
        m_ScriptType = kScriptTypeAbstract;
    else if (ScriptingClassIsGeneric(m_Class))
        m_ScriptType = kScriptTypeGeneric;
    else if (IsOrDerives(m_Class, common.monoBehaviour))
        m_ScriptType = kScriptTypeMonoBehaviour;
    else if (IsOrDerives(m_Class, common.scriptableObject))
        m_ScriptType = kScriptTypeScriptableObject;
    else
        m_ScriptType = kScriptTypeNotDerived;
    if (m_ScriptType != kScriptTypeMonoBehaviour && m_ScriptType != kScriptTypeScriptableObject)
        return;

    const MessageHandler& messages = GetMessageHandler();
    // The script messages take entries 0 to 27 and the engine message with ID j takes 28 + j, so
    // message 3 sits at 31. The size is fixed now: a message registered after this build has no
    // entry in this table.
    m_Methods.resize_initialized(size_t(kScriptMessageCount + messages.GetMessageCount()),
                                 ScriptingMethodRef());

    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    CollectMethods(m_Class, common.engineObject, methods);
    // For each name, the first instance method of the most derived class that declares one.
    std::map<std::string_view, ScriptingMethodPtr> byName;
    // emplace keeps the entry that is already there, so the most derived method wins. Static
    // methods are skipped before that: if a derived class has a static Update and its base an
    // instance Update, the base's method is taken. The map's keys only view the names, so the
    // runtime's strings must outlive it.
    for (ScriptingMethodPtr method : methods)
        if (ScriptingMethodIsInstance(method))
            byName.emplace(ScriptingMethodGetName(method), method);

    const char* className = ScriptingClassGetName(m_Class);
    // The arrays below hold the full signatures of the messages that take arguments, in the order
    // in which the arguments are passed.
    const ScriptingClassPtr renderImage[] = {common.renderTexture, common.renderTexture};
    const ScriptingClassPtr serializeOne[] = {common.bitStream};
    const ScriptingClassPtr serializeTwo[] = {common.bitStream, common.networkMessageInfo};
    const ScriptingClassPtr instantiate[] = {common.networkMessageInfo};
    const ScriptingClassPtr audioFilter[] = {common.floatSingleArray, common.int32};
    const ScriptingClassPtr stateEvent[] = {common.animator, common.animatorStateInfo,
                                            common.int32};
    const ScriptingClassPtr stateMachineEvent[] = {common.animator, common.int32};
    for (int32_t k = 0; k < kScriptMessageCount; ++k)
    {
        const char* name = kScriptMessageNames[k];
        auto found = byName.find(name);
        if (found == byName.end())
            continue;
        ScriptingMethodPtr method = found->second;
        // Captures method by reference, so the state machine cases below can replace it first and
        // have the replacement checked.
        auto checked = [&](const ScriptingClassPtr* expected, int32_t count)
        { return CheckMethodParameters(method, m_Class, expected, count, ownerInstanceID); };
        bool accepted;
        switch (k)
        {
            case kScriptMessageOnStateEnter:
            case kScriptMessageOnStateExit:
            case kScriptMessageOnStateUpdate:
            case kScriptMessageOnStateMove:
            case kScriptMessageOnStateIK:
                // The method from byName may belong to the state machine base itself, because the
                // collected list goes up to the engine's object class. The search is repeated here
                // without that base, and null means the script has no override of its own.
                method = FindStateMachineMethod(m_Class, name, common.stateMachineBehaviour);
                accepted = method != nullptr && checked(stateEvent, 3);
                break;
            case kScriptMessageOnStateMachineEnter:
            case kScriptMessageOnStateMachineExit:
                method = FindStateMachineMethod(m_Class, name, common.stateMachineBehaviour);
                accepted = method != nullptr && checked(stateMachineEvent, 2);
                break;
            case kScriptMessageOnRenderImage:
                accepted = checked(renderImage, 2);
                break;
            case kScriptMessageOnSerializeNetworkView:
                // Two forms are allowed. Any count other than 1 is checked against the
                // two-parameter form, so a method with three parameters is reported as needing
                // exactly 2.
                accepted = ScriptingMethodGetParameterCount(method) == 1 ? checked(serializeOne, 1)
                                                                         : checked(serializeTwo, 2);
                break;
            case kScriptMessageOnNetworkInstantiate:
                accepted = checked(instantiate, 1);
                break;
            case kScriptMessageOnAudioFilterRead:
                accepted = checked(audioFilter, 2);
                break;
            default:
            {
                // Only a return type that is exactly IEnumerator makes a coroutine; a class that
                // implements it does not count.
                bool coroutine = common.iEnumerator != nullptr &&
                                 ScriptingClassFromType(ScriptingMethodGetReturnType(method)) ==
                                     common.iEnumerator;
                // A Start that returns IEnumerator is turned away from entry 4 and accepted at
                // entry 10. A plain Start passes both times and fills both entries, so it is entry
                // 4 that shows whether Start is a coroutine.
                bool startsCoroutine =
                    k == kScriptMessageCoroutineStart || k == kScriptMessageCoroutineMain;
                if (ScriptingMethodGetParameterCount(method) != 0)
                {
                    Report(FormatString("Script error (%s): %s() can not take parameters.",
                                        className, name),
                           ownerInstanceID);
                    accepted = false;
                }
                else if (coroutine && !startsCoroutine)
                {
                    // Start and Main as coroutines go to their coroutine entries.
                    if (k != kScriptMessageStart && k != kScriptMessageMain)
                        Report(FormatString("Script error (%s): %s() can not be a coroutine.",
                                            className, name),
                               ownerInstanceID);
                    accepted = false;
                }
                else
                    accepted = true;
                break;
            }
        }
        // A rejected method leaves the null entry from the resize in place, which is what call
        // sites test for.
        if (accepted)
            m_Methods[size_t(k)] = ScriptingMethodRef{method, 0};
    }

    for (int32_t j = 0; j < messages.GetMessageCount(); ++j)
    {
        const MessageIdentifier& message = messages.GetMessageIdentifier(j);
        // Messages not meant for scripts keep a null entry even if the class has a method of that
        // name. The entry can't be left out, as the index is computed from the message ID.
        if ((message.options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        auto found = byName.find(message.name);
        if (found == byName.end())
            continue;
        ScriptingMethodPtr method = found->second;
        int32_t parameters = ScriptingMethodGetParameterCount(method);
        // A method without parameters is accepted even when the message carries one, so a script
        // may leave an argument it doesn't need undeclared. With one parameter, the message must
        // have one to give and its type must fit.
        if (parameters >= 2)
        {
            Report(FormatString("Script error: %s\nThe message must have 0 or 1 parameters.\nThe "
                                "message will be ignored.",
                                message.name),
                   ownerInstanceID);
            continue;
        }
        if (parameters == 1)
        {
            if (message.parameterKind == kMessageParameterNone)
            {
                Report(FormatString("Script error: %s\nThe message may not have any "
                                    "parameters.\nThe message will be ignored.",
                                    message.name),
                       ownerInstanceID);
                continue;
            }
            EngineString typeName;
            if (!AcceptsMessageParameter(message, ParameterClass(method, 0), common, typeName))
            {
                Report(FormatString("Script error: %s\nThis message parameter has to be of type: "
                                    "%s\nThe message will be ignored.",
                                    message.name, typeName.c_str()),
                       ownerInstanceID);
                continue;
            }
        }
        m_Methods[size_t(kScriptMessageCount + j)] = ScriptingMethodRef{method, 0};
    }

    // Goes through the full method list instead of byName, so RPC methods hidden by a derived
    // class or sharing a name are included. The same name can therefore be passed to
    // registerRPCName more than once.
    if (auto registerRPCName = g_ScriptRPCCalls->registerRPCName; registerRPCName && common.rpc)
    {
        dynamic_array<ScriptingMethodPtr> all(kMemTempAlloc);
        CollectMethods(m_Class, common.engineObject, all);
        for (ScriptingMethodPtr method : all)
            if (ScriptingMethodIsInstance(method) &&
                ScriptingMethodHasAttribute(method, common.rpc))
                registerRPCName(ScriptingMethodGetName(method));
    }

    // Reached only for hostable classes; for the others both flags keep the false from the
    // constructor.
    m_IsStateMachineScript = IsOrDerives(m_Class, common.stateMachineBehaviour);
    m_SharedBetweenAnimators =
        common.sharedBetweenAnimatorsAttribute != nullptr &&
        ScriptingClassHasAttribute(m_Class, common.sharedBetweenAnimatorsAttribute);
}

// The count goes up before the cache is offered to the registry, so the registry never sees it
// without a holder. The cache must not be null.
void MonoScriptCache::Retain(MonoScriptCache* cache)
{
    cache->m_RefCount.fetch_add(1, std::memory_order_relaxed);
    if (MonoManager* manager = GetMonoManager())
        manager->RegisterScriptCache(cache);
}

void MonoScriptCache::Release(MonoScriptCache* cache)
{
    // fetch_sub returns the old value, so 1 is taken off to get the count that is left.
    // Acquire-release ordering makes the other holders' earlier writes visible to the thread that
    // frees the cache.
    int32_t count = cache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
    {
        // The command cache is read out of the object, so it has to be freed before the object is
        // deleted.
        g_ScriptFieldCalls.Filled().freeCommandCache(cache->GetCommandCache());
        TAVIX_DELETE(cache, kMemScriptManager);
        return;
    }
    MonoManager* manager = GetMonoManager();
    // Another cache may be registered under the same key. Without the comparison, releasing by key
    // would drop that one instead. The cache must not be used after this call, as it may be gone.
    if (count == 1 && manager != nullptr && manager->FindScriptCache(cache->m_ClassKey) == cache)
        manager->ReleaseScriptCache(cache->m_ClassKey);
}

// Includes the registry's own count: with a script manager, a cache with one holder gives 2.
int32_t MonoScriptCache::GetRefCount(const MonoScriptCache* cache)
{
    return cache->m_RefCount.load(std::memory_order_relaxed);
}
