/*
 * Carries script calls on behaviours, coroutines and scriptable objects over to the engine. The
 * managed methods only forward through InternalCall; the functions in BehaviourInternalCalls
 * resolve the engine object, check arguments, convert strings and call the runtime. SetupCoroutine
 * works the other way round and runs script methods by reflection. In the engine half a leading ::
 * names the engine's class, while the bare name is the managed one, so ::Coroutine and Coroutine
 * are different types. The registrations at the end publish the managed types.
 */
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedInvoke.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
// --- Behaviour ---

bool Behaviour::get_enabled()
{
    return InternalCall(Behaviour_get_enabled)(this);
}

void Behaviour::set_enabled(bool value)
{
    InternalCall(Behaviour_set_enabled)(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return InternalCall(Behaviour_get_isActiveAndEnabled)(this);
}

// --- MonoBehaviour ---

void MonoBehaviour::Invoke(System::String* methodName, float delay)
{
    InternalCall(MonoBehaviour_Invoke)(this, methodName, delay);
}

void MonoBehaviour::InvokeRepeating(System::String* methodName, float delay, float repeatRate)
{
    InternalCall(MonoBehaviour_InvokeRepeating)(this, methodName, delay, repeatRate);
}

// The form without a name has its own engine call, separate from the one used by the named
// overload below.
void MonoBehaviour::CancelInvoke()
{
    InternalCall(MonoBehaviour_Internal_CancelInvokeAll)(this);
}

void MonoBehaviour::CancelInvoke(System::String* methodName)
{
    InternalCall(MonoBehaviour_CancelInvoke)(this, methodName);
}

Coroutine* MonoBehaviour::StartCoroutine(System::Collections::IEnumerator* routine)
{
    return InternalCall(MonoBehaviour_StartCoroutine_Auto)(this, routine);
}

Coroutine* MonoBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    return InternalCall(MonoBehaviour_StartCoroutine)(this, methodName, value);
}

// The three StopCoroutine overloads all take a pointer, so a bare nullptr argument is ambiguous
// and needs a cast to pick one.
void MonoBehaviour::StopCoroutine(System::String* methodName)
{
    InternalCall(MonoBehaviour_StopCoroutine)(this, methodName);
}

void MonoBehaviour::StopCoroutine(System::Collections::IEnumerator* routine)
{
    InternalCall(MonoBehaviour_StopCoroutineViaEnumerator_Auto)(this, routine);
}

void MonoBehaviour::StopCoroutine(Coroutine* routine)
{
    InternalCall(MonoBehaviour_StopCoroutine_Auto)(this, routine);
}

void MonoBehaviour::StopAllCoroutines()
{
    InternalCall(MonoBehaviour_StopAllCoroutines)(this);
}

// --- Coroutine and ScriptableObject ---

void Coroutine::Finalize()
{
    // The handle passes itself rather than the record; the engine side reads m_Ptr from it.
    InternalCall(Coroutine_ReleaseCoroutine)(this);
}

// The managed object exists already and asks the engine for its counterpart. CreateInstance goes
// the other way: the engine call makes the object and returns it.
void ScriptableObject::ctor()
{
    InternalCall(ScriptableObject_Internal_CreateScriptableObject)(this);
}

ScriptableObject* ScriptableObject::CreateInstance(System::String* className)
{
    return InternalCall(ScriptableObject_CreateInstance)(className);
}

ScriptableObject* ScriptableObject::CreateInstance(System::Type* type)
{
    return InternalCall(ScriptableObject_CreateInstanceFromType)(type);
}

// --- SetupCoroutine ---

namespace
{
using System::Reflection::BindingFlags;

// Shared by the instance and static forms. kind supplies Instance or Static, and target is null
// for a static call.
System::Object* InvokeByReflection(System::Type* type, BindingFlags kind, System::Object* target,
                                   System::String* name, System::Object* argument)
{
    System::ArrayOf<System::Object*>* args = nullptr;
    // A null argument leaves the argument array null, which means a call with no parameters. An
    // array of one null would instead look for a method with one parameter, so null cannot be
    // passed on as a value here.
    if (argument != nullptr)
    {
        args = System::ArrayOf<System::Object*>::New(1);
        args->Data()[0] = argument;
    }
    // InvokeMember searches just what the flags ask for: without NonPublic it would miss private
    // script methods, and without Instance or Static it would find nothing.
    return type->InvokeMember(
        name, BindingFlags::InvokeMethod | BindingFlags::NonPublic | BindingFlags::Public | kind,
        target, args);
}
}  // namespace

System::Object* SetupCoroutine::InvokeMember(System::Object* target, System::String* name,
                                             System::Object* argument)
{
    // Checked first because GetType is called on the target below.
    if (target == nullptr)
        Throw(New<System::NullReferenceException>());
    // GetType gives the runtime class, so a method declared in a derived script class is found
    // even though the target is typed as Object.
    return InvokeByReflection(target->GetType(), BindingFlags::Instance, target, name, argument);
}

System::Object* SetupCoroutine::InvokeStatic(System::Type* klass, System::String* name,
                                             System::Object* argument)
{
    if (klass == nullptr)
        Throw(New<System::NullReferenceException>());
    return InvokeByReflection(klass, BindingFlags::Static, nullptr, name, argument);
}

// --- The engine side ---

namespace BehaviourInternalCalls
{
namespace
{
// Handed to CoroutineOwner, which prints them through "%s", so a percent sign in the text would
// stay literal.
const char kStartRefused[] = "Coroutines can only be started from a MonoBehaviour";
const char kStopRefused[] = "Coroutines can only be stopped on a MonoBehaviour";

::MonoBehaviour& Script(MonoBehaviour* self)
{
    // For calls that need no refusal message of their own; the coroutine start calls and the stops
    // by enumerator or handle use CoroutineOwner instead.
    return EngineSelf<::MonoBehaviour>(self);
}

// The coroutine calls' receiver: a live script component, else the argument
// exception with the message.
::MonoBehaviour& CoroutineOwner(MonoBehaviour* self, const char* refusal)
{
    ::Object& object = EngineSelf<::Object>(self);
    ::MonoBehaviour* script = ::MonoBehaviour::FromObject(&object);
    // The receiver was resolved as a plain Object, so this is where a non-script or an object with
    // instance ID 0 is turned away. The dereference below relies on the raise not returning.
    if (object.GetInstanceID() == 0 || script == nullptr)
        RaiseArgumentException("%s", refusal);
    return *script;
}
}  // namespace

bool Behaviour_get_enabled(Behaviour* self)
{
    return EngineSelf<::Behaviour>(self).GetEnabled();
}

void Behaviour_set_enabled(Behaviour* self, bool value)
{
    EngineSelf<::Behaviour>(self).SetEnabled(value);
}

bool Behaviour_get_isActiveAndEnabled(Behaviour* self)
{
    // Answered from the engine's manager membership, not by reading the enabled flag, so it can be
    // false while get_enabled is true.
    return EngineSelf<::Behaviour>(self).IsAddedToManager();
}

// A repeat rate of 0 marks a single call: Invoke("Fire", 2) reaches the engine as delay 2, rate 0.
void MonoBehaviour_Invoke(MonoBehaviour* self, System::String* methodName, float delay)
{
    ::Invoke(&Script(self), methodName, delay, 0.0f);
}

// Uses the same engine function as the single call, so a repeat rate of 0 arrives there exactly as
// MonoBehaviour_Invoke would send it.
void MonoBehaviour_InvokeRepeating(MonoBehaviour* self, System::String* methodName, float delay,
                                   float repeatRate)
{
    ::Invoke(&Script(self), methodName, delay, repeatRate);
}

void MonoBehaviour_CancelInvoke(MonoBehaviour* self, System::String* methodName)
{
    ::CancelInvoke(&Script(self), methodName);
}

void MonoBehaviour_Internal_CancelInvokeAll(MonoBehaviour* self)
{
    ::CancelInvoke(&Script(self));
}

Coroutine* MonoBehaviour_StartCoroutine_Auto(MonoBehaviour* self,
                                             System::Collections::IEnumerator* routine)
{
    // The routine is checked before the receiver, so with both bad the null routine is what gets
    // reported.
    RaiseIfNull(routine);
    ::MonoBehaviour& owner = CoroutineOwner(self, kStartRefused);
    // Starting and stopping by enumerator both convert the interface pointer with
    // ScriptingObjectStart. Keep the two alike, or the engine would be given different addresses
    // for the same routine.
    return static_cast<Coroutine*>(owner.StartCoroutineManaged(ScriptingObjectStart(routine)));
}

Coroutine* MonoBehaviour_StartCoroutine(MonoBehaviour* self, System::String* methodName,
                                        System::Object* value)
{
    RaiseIfNull(methodName);
    ::MonoBehaviour& owner = CoroutineOwner(self, kStartRefused);
    // Kept in a local so that the characters behind c_str() last for the whole call.
    EngineString name = ScriptingStringToStdString(methodName);
    return static_cast<Coroutine*>(owner.StartCoroutineByNameManaged(name.c_str(), value));
}

void MonoBehaviour_StopCoroutine(MonoBehaviour* self, System::String* methodName)
{
    // The temporary string lives until the end of this full statement, so its c_str() is valid
    // during the call.
    Script(self).StopCoroutineByName(ScriptingStringToStdString(methodName).c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator_Auto(MonoBehaviour* self,
                                                   System::Collections::IEnumerator* routine)
{
    RaiseIfNull(routine);
    CoroutineOwner(self, kStopRefused).StopCoroutineByEnumerator(ScriptingObjectStart(routine));
}

void MonoBehaviour_StopCoroutine_Auto(MonoBehaviour* self, Coroutine* routine)
{
    // The order matters: m_Ptr may be read only once the handle itself is known not to be null. A
    // handle without a record is refused in the same way.
    if (routine == nullptr || routine->m_Ptr == nullptr)
        RaiseNullReferenceException("(null)");
    CoroutineOwner(self, kStopRefused)
        .StopCoroutineByHandle(static_cast<::Coroutine*>(routine->m_Ptr));
}

void MonoBehaviour_StopAllCoroutines(MonoBehaviour* self)
{
    Script(self).StopAllCoroutines();
}

// The handle is a plain managed object, not an engine Object, so EngineSelf does not apply. Its
// m_Ptr holds the record as void* and is cast back here.
void Coroutine_ReleaseCoroutine(Coroutine* self)
{
    ::Coroutine::CleanupFromManaged(static_cast<::Coroutine*>(self->m_Ptr));
}

void ScriptableObject_Internal_CreateScriptableObject(ScriptableObject* self)
{
    CreateScriptableObjectForManaged(self);
}

ScriptableObject* ScriptableObject_CreateInstance(System::String* className)
{
    // The engine returns a general object pointer; the cast gives it the managed type that the
    // caller expects.
    return static_cast<ScriptableObject*>(
        CreateScriptableObject(ScriptingStringToStdString(className).c_str()));
}

ScriptableObject* ScriptableObject_CreateInstanceFromType(System::Type* type)
{
    return static_cast<ScriptableObject*>(CreateScriptableObjectFromType(type));
}
}  // namespace BehaviourInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Behaviour, "TavixEngine", "TavixEngine", "Behaviour",
                                 BEHAVIOUR_MEMBERS);

// Registered with no member list: the class's methods are declared for C++ callers but are not
// published here.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::MonoBehaviour, "TavixEngine", "TavixEngine",
                                 "MonoBehaviour", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::YieldInstruction, "TavixEngine", "TavixEngine",
                                 "YieldInstruction", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WaitForSeconds, "TavixEngine", "TavixEngine",
                                 "WaitForSeconds", WAIT_FOR_SECONDS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WaitForFixedUpdate, "TavixEngine", "TavixEngine",
                                 "WaitForFixedUpdate", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WaitForEndOfFrame, "TavixEngine", "TavixEngine",
                                 "WaitForEndOfFrame", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Coroutine, "TavixEngine", "TavixEngine", "Coroutine",
                                 COROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ScriptableObject, "TavixEngine", "TavixEngine",
                                 "ScriptableObject", SCRIPTABLE_OBJECT_MEMBERS);
// Publishes InvokeMember and InvokeStatic, through which the engine reaches the reflection helper
// above.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SetupCoroutine, "TavixEngine", "TavixEngine",
                                 "SetupCoroutine", SETUP_COROUTINE_MEMBERS);
