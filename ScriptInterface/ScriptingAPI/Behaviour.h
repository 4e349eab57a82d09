#pragma once
// TavixEngine.Behaviour, MonoBehaviour (the base of every script component),
// the yield instructions a coroutine returns, the coroutine handle and
// ScriptableObject (script-made data assets).

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Coroutine;

#define BEHAVIOUR_MEMBERS(X) X(Methods, get_enabled, set_enabled)

class Behaviour : public Component
{
    TAVIX_MANAGED_CLASS(Behaviour, Component)

    bool get_enabled();
    void set_enabled(bool value);
    // Enabled on a game object active in the hierarchy.
    bool get_isActiveAndEnabled();

    TAVIX_MANAGED_MEMBERS(BEHAVIOUR_MEMBERS)
};

class MonoBehaviour : public Behaviour
{
    TAVIX_MANAGED_CLASS(MonoBehaviour, Behaviour)

    // Calls the named method once after the delay in seconds.
    void Invoke(System::String* methodName, float delay);
    // First call after the delay, then every repeat interval.
    void InvokeRepeating(System::String* methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(System::String* methodName);

    // The first step runs at once; null when the coroutine ended in it.
    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value = nullptr);
    void StopCoroutine(System::String* methodName);
    void StopCoroutine(System::Collections::IEnumerator* routine);
    void StopCoroutine(Coroutine* routine);
    void StopAllCoroutines();
};

class YieldInstruction : public System::Object
{
    TAVIX_MANAGED_CLASS(YieldInstruction, System::Object)
};

#define WAIT_FOR_SECONDS_MEMBERS(X)                                                                \
    X(Field, float, m_Seconds, kScriptingFieldPrivate) /* read by the engine */                    \
    X(Constructor)

// Resumes in the update pass once the seconds have passed.
class WaitForSeconds : public YieldInstruction
{
    TAVIX_MANAGED_CLASS(WaitForSeconds, YieldInstruction)

    void ctor(float seconds) { m_Seconds = seconds; }

    TAVIX_MANAGED_MEMBERS(WAIT_FOR_SECONDS_MEMBERS)
};

// Resumes after the next fixed step.
class WaitForFixedUpdate : public YieldInstruction
{
    TAVIX_MANAGED_CLASS(WaitForFixedUpdate, YieldInstruction)
};

// Resumes at the end of the frame.
class WaitForEndOfFrame : public YieldInstruction
{
    TAVIX_MANAGED_CLASS(WaitForEndOfFrame, YieldInstruction)
};

#define COROUTINE_MEMBERS(X)                                                                       \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's coroutine record */

// A running coroutine, made by the engine; yielding it waits for its end.
class Coroutine : public YieldInstruction
{
    TAVIX_MANAGED_CLASS(Coroutine, YieldInstruction)

    // Tells the engine that no script holds the record any more.
    void Finalize() override;

    TAVIX_MANAGED_MEMBERS(COROUTINE_MEMBERS)
};

#define SCRIPTABLE_OBJECT_MEMBERS(X) X(Constructor)

class ScriptableObject : public Object
{
    TAVIX_MANAGED_CLASS(ScriptableObject, Object)

    // Creates the engine object for this managed object.
    void ctor();
    static ScriptableObject* CreateInstance(System::String* className);
    static ScriptableObject* CreateInstance(System::Type* type);
    template <class T>
    static T* CreateInstance()
    {
        return CastTo<T>(CreateInstance(System::TypeOf<T>()));
    }

    TAVIX_MANAGED_MEMBERS(SCRIPTABLE_OBJECT_MEMBERS)
};

#define SETUP_COROUTINE_MEMBERS(X) X(Methods, InvokeMember, InvokeStatic)

// Calls of script methods by name through reflection, for the engine: used
// when it cannot pass a message's argument to the method's parameter itself.
class SetupCoroutine : public System::Object
{
    TAVIX_MANAGED_CLASS(SetupCoroutine, System::Object)

    // The instance method `name` of the target's own class, public or not,
    // called with the argument (none when null) as the default binder converts it.
    static System::Object* InvokeMember(System::Object* target, System::String* name,
                                        System::Object* argument);
    // The same for a static method of the class.
    static System::Object* InvokeStatic(System::Type* klass, System::String* name,
                                        System::Object* argument);

    TAVIX_MANAGED_MEMBERS(SETUP_COROUTINE_MEMBERS)
};

namespace BehaviourInternalCalls
{
bool Behaviour_get_enabled(Behaviour* self);
void Behaviour_set_enabled(Behaviour* self, bool value);
bool Behaviour_get_isActiveAndEnabled(Behaviour* self);

void MonoBehaviour_Invoke(MonoBehaviour* self, System::String* methodName, float delay);
void MonoBehaviour_InvokeRepeating(MonoBehaviour* self, System::String* methodName, float delay,
                                   float repeatRate);
void MonoBehaviour_CancelInvoke(MonoBehaviour* self, System::String* methodName);
void MonoBehaviour_Internal_CancelInvokeAll(MonoBehaviour* self);
Coroutine* MonoBehaviour_StartCoroutine_Auto(MonoBehaviour* self,
                                             System::Collections::IEnumerator* routine);
Coroutine* MonoBehaviour_StartCoroutine(MonoBehaviour* self, System::String* methodName,
                                        System::Object* value);
void MonoBehaviour_StopCoroutine(MonoBehaviour* self, System::String* methodName);
void MonoBehaviour_StopCoroutineViaEnumerator_Auto(MonoBehaviour* self,
                                                   System::Collections::IEnumerator* routine);
void MonoBehaviour_StopCoroutine_Auto(MonoBehaviour* self, Coroutine* routine);
void MonoBehaviour_StopAllCoroutines(MonoBehaviour* self);

void Coroutine_ReleaseCoroutine(Coroutine* self);

void ScriptableObject_Internal_CreateScriptableObject(ScriptableObject* self);
ScriptableObject* ScriptableObject_CreateInstance(System::String* className);
ScriptableObject* ScriptableObject_CreateInstanceFromType(System::Type* type);
}  // namespace BehaviourInternalCalls
}  // namespace TavixEngine
