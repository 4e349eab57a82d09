// Stored calls of two events read from untrusted script data by an untrusted
// stored type tree, then raised: every stored call aims at one script on a live
// game object, whose methods take each kind of argument (and whose engine
// bases' methods are found by name as well). The first byte gives the byte
// order (bit 7) and whether the object arguments are the target (bit 0), a u16
// the length of the stored tree (stored form of version 15); the rest is the
// data. Whatever the bytes, a stored call is skipped or called: a raise never
// raises an error.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Fuzz/ScriptFieldInput.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"

namespace FuzzEvents
{
using namespace TavixEngine::Events;

#define TARGET_MEMBERS(X)                                                                          \
    X(Field, int32_t, calls, kScriptingFieldPrivate)                                               \
    X(Methods, Ping, TakesInt)                                                                     \
    X(Method, TakesFloat, kScriptingMethodPrivate)                                                 \
    X(Methods, TakesText, TakesBool, TakesObject, TakesTarget, Answers)

class Target : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Target, TavixEngine::MonoBehaviour)

    void Ping() { ++calls; }
    void TakesInt(int32_t) { ++calls; }
    void TakesFloat(float) { ++calls; }
    void TakesText(System::String*) { ++calls; }
    void TakesBool(bool) { ++calls; }
    void TakesObject(TavixEngine::Object*) { ++calls; }
    void TakesTarget(Target*) { ++calls; }
    int32_t Answers() { return ++calls; }

    TAVIX_MANAGED_MEMBERS(TARGET_MEMBERS)
};

#define CLICKED_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class Clicked : public SerializedEvent<>
{
    TAVIX_MANAGED_CLASS(Clicked, SerializedEvent<>)

    TAVIX_MANAGED_MEMBERS(CLICKED_MEMBERS)
};

#define MOVED_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class Moved : public SerializedEvent<float>
{
    TAVIX_MANAGED_CLASS(Moved, SerializedEvent<float>)

    TAVIX_MANAGED_MEMBERS(MOVED_MEMBERS)
};

#define SUBJECT_MEMBERS(X)                                                                         \
    X(Field, Clicked*, clicked, kScriptingFieldPublic)                                             \
    X(Field, Moved*, moved, kScriptingFieldPublic)

class Subject : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Subject, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(SUBJECT_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Target, "Assembly-Fuzz", "FuzzEvents", "Target", TARGET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Clicked, "Assembly-Fuzz", "FuzzEvents", "Clicked",
                                 CLICKED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Moved, "Assembly-Fuzz", "FuzzEvents", "Moved", MOVED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Subject, "Assembly-Fuzz", "FuzzEvents", "Subject",
                                 SUBJECT_MEMBERS);

namespace
{
template <class T>
T* NewScript()
{
    return static_cast<T*>(ScriptingObjectNew(T::GetScriptingClassStatic()));
}

// The script world, the managers that behaviours use, one game object with the
// target, and the subject's script cache, made on first use.
struct World
{
    MonoScriptCache* cache;
    Target* target;
};

World& TheWorld()
{
    static World world = []
    {
        BuildScriptWorld("Assembly-Fuzz.dll");
        RegisterStoredCallFormerNames();
        for (int slot : {kTimeManagerSlot, kDelayedCallManagerSlot})
        {
            ::Object* manager = CreateObjectFromClassID(
                slot == kTimeManagerSlot ? ClassID(TimeManager) : ClassID(DelayedCallManager), 0,
                kMemBaseObject, kCreateObjectDefault);
            manager->Reset();
            manager->OnAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(slot, manager);
        }
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithComponents("Target", &transform, 1);
        Component* component =
            AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                      Target::GetScriptingClassStatic(), nullptr, nullptr);
        World made;
        made.target = static_cast<Target*>(GetOrCreateScriptingObject(component));
        ScriptRuntimeGCHandleNewPinned(made.target);
        made.cache = MonoScriptCache::Create(Subject::GetScriptingClassStatic(), 0);
        MonoScriptCache::Retain(made.cache);
        return made;
    }();
    return world;
}

// Aims every stored call of the event at the target.
void Aim(SerializedEventBase* event, Target* target, bool objectArguments)
{
    if (event == nullptr || event->m_StoredCalls == nullptr ||
        event->m_StoredCalls->m_Calls == nullptr)
        return;
    auto* calls = event->m_StoredCalls->m_Calls;
    for (int32_t i = 0; i < calls->get_Count(); ++i)
        if (StoredCall* call = calls->get_Item(i))
        {
            call->m_Target = target;
            if (objectArguments && call->m_Arguments != nullptr)
                call->m_Arguments->m_ObjectArgument = target;
        }
}

// A stored call without a target (the entry point aims it).
StoredCall* MakeCall(const char* method, StoredCallMode mode, const char* typeName)
{
    auto* call = New<StoredCall>();
    call->m_MethodName = System::String::New(method);
    call->m_Mode = mode;
    call->m_Arguments->m_ObjectArgumentAssemblyTypeName = System::String::New(typeName);
    call->m_Arguments->m_StringArgument = System::String::New("text");
    return call;
}
}  // namespace
}  // namespace FuzzEvents

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzEvents;
    if (size < 3)
        return 0;
    World& world = TheWorld();
    Subject* subject = NewScript<Subject>();
    if (ReadScriptFieldInput(data, size, subject, world.cache) < 0)
        return 0;
    const bool objectArguments = (data[0] & 1) != 0;
    Target* target = world.target;
    Aim(subject->clicked, target, objectArguments);
    Aim(subject->moved, target, objectArguments);
    try
    {
        for (int raise = 0; raise < 2; ++raise)
        {
            if (subject->clicked != nullptr)
                subject->clicked->Raise();
            if (subject->moved != nullptr)
                subject->moved->Raise(0.5f);
        }
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    return 0;
}

// Both events with a call of every mode, as written; the same cut short; and
// calls whose mode, state and names lead nowhere.
FuzzSeeds MakeFuzzSeeds()
{
    using namespace FuzzEvents;
    MonoScriptCache* cache = TheWorld().cache;
    auto write = [&](Subject* subject)
    {
        TypeTree tree;
        std::vector<uint8_t> bytes = WriteScriptFieldData(subject, cache, tree);
        return ScriptFieldInput(1, tree, bytes);
    };

    Subject* every = NewScript<Subject>();
    every->clicked = New<Clicked>();
    every->moved = New<Moved>();
    auto* clicked = every->clicked->m_StoredCalls->m_Calls;
    clicked->Add(MakeCall("Ping", StoredCallMode::ModeEventArguments, ""));
    clicked->Add(MakeCall("Ping", StoredCallMode::ModeNone, ""));
    clicked->Add(MakeCall("TakesObject", StoredCallMode::ModeObject, ""));
    clicked->Add(MakeCall("TakesTarget", StoredCallMode::ModeObject,
                          "FuzzEvents.Target, Assembly-Fuzz, Version=1.0.0.0"));
    clicked->Add(MakeCall("TakesInt", StoredCallMode::ModeInt, ""));
    clicked->Add(MakeCall("TakesFloat", StoredCallMode::ModeFloat, ""));
    clicked->Add(MakeCall("TakesText", StoredCallMode::ModeString, ""));
    clicked->Add(MakeCall("TakesBool", StoredCallMode::ModeBool, ""));
    clicked->Add(MakeCall("Answers", StoredCallMode::ModeNone, ""));
    every->moved->m_StoredCalls->m_Calls->Add(
        MakeCall("TakesFloat", StoredCallMode::ModeEventArguments, ""));

    Subject* nowhere = NewScript<Subject>();
    nowhere->clicked = New<Clicked>();
    auto* lost = nowhere->clicked->m_StoredCalls->m_Calls;
    lost->Add(MakeCall("TakesInt", StoredCallMode::ModeString, ""));
    lost->Add(MakeCall("Ping", StoredCallMode(9), ""));
    lost->Add(MakeCall("TakesInt", StoredCallMode::ModeObject, "System.Int32"));
    lost->Add(MakeCall("", StoredCallMode::ModeNone, ""));
    lost->get_Item(0)->m_CallState = 0;

    FuzzSeeds seeds;
    std::vector<uint8_t> all = write(every);
    seeds.push_back(FuzzSeed{"every-mode", all});
    seeds.push_back(FuzzSeed{"cut", std::vector<uint8_t>(all.begin(), all.end() - all.size() / 3)});
    seeds.push_back(FuzzSeed{"nowhere", write(nowhere)});
    return seeds;
}
