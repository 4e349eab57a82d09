#pragma once
// Scripts for the script component tests: scripts that record every message
// they receive into one log (as "<game object name>.<Message>"), and an enumerator that
// yields a given list of objects. An action registered for a log line runs
// right after that line is recorded: tests use them to throw, destroy, add or
// stop from inside a message.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"

namespace ScriptTests
{
std::vector<std::string>& Log();
// Forgets the log and every action.
void ClearLog();
// Runs the action each time the line is recorded.
void On(const std::string& line, std::function<void()> action);
// What the frame driver is in ("update", "fixed", ...), for the enumerator's lines.
extern std::string g_Pass;

#define RECORDER_MEMBERS(X)                                                                        \
    X(Field, int32_t, score, kScriptingFieldPublic) /* a serialized field */                       \
    X(Methods, Awake, OnEnable, Start, Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy)

class Recorder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Recorder, TavixEngine::MonoBehaviour)
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnDisable();
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(RECORDER_MEMBERS)
};

#define STARTER_MEMBERS(X) X(Methods, Start, Update)

// Only Start and Update.
class Starter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Starter, TavixEngine::MonoBehaviour)
    void Start();
    void Update();

    TAVIX_MANAGED_MEMBERS(STARTER_MEMBERS)
};

#define STEPS_MEMBERS(X)                                                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, System::ArrayOf<System::Object*>*, yields, kScriptingFieldPublic)                     \
    X(Field, int32_t, index, kScriptingFieldPublic)                                                \
    X(Field, System::Object*, current, kScriptingFieldPublic)                                      \
    X(Methods, MoveNext, get_Current, Reset)

// Yields the objects in turn; each MoveNext records "<label>#<step>@<frame> <pass>".
class Steps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(Steps, System::Object)
    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    void Reset() override {}

    static Steps* Make(const char* label, std::initializer_list<System::Object*> yields);

    TAVIX_MANAGED_MEMBERS(STEPS_MEMBERS)
};

#define RUNNER_MEMBERS(X)                                                                          \
    X(Static, Steps*, s_NextRoutine, kScriptingFieldPublic)                                        \
    X(Methods, Routine, Ping, StaticPing, Takes, TakesFloat, TakesLong, TakesTwo, Throws,          \
      OnBecameVisible, OnAnimatorIK)

// Named methods for coroutines and invokes. Routine answers s_NextRoutine.
class Runner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Runner, TavixEngine::MonoBehaviour)
    System::Collections::IEnumerator* Routine();
    void Ping();
    static void StaticPing();
    void Takes(int32_t value);
    void TakesFloat(float value);
    void TakesLong(int64_t value);
    void TakesTwo(int32_t a, int32_t b);
    void Throws();
    // Engine messages.
    void OnBecameVisible();
    void OnAnimatorIK(int32_t layer);

    TAVIX_MANAGED_MEMBERS(RUNNER_MEMBERS)
};
// Finds its base's methods.
class DerivedRunner : public Runner
{
    TAVIX_MANAGED_CLASS(DerivedRunner, Runner)
};

#define PREFERENCES_MEMBERS(X) X(Methods, Awake, OnEnable, OnDisable, OnDestroy)

// A script object class; its lines are named by the object's own name.
class Preferences : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(Preferences, TavixEngine::ScriptableObject)
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(PREFERENCES_MEMBERS)
};

#define TEMPLATE_MACHINE_MEMBERS(X) X(Methods, Awake, OnEnable)

// State-machine scripts, one shared between animators.
class TemplateMachine : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(TemplateMachine, TavixEngine::StateMachineBehaviour)
    void Awake();
    void OnEnable();

    TAVIX_MANAGED_MEMBERS(TEMPLATE_MACHINE_MEMBERS)
};
#define SHARED_TEMPLATE_MACHINE_MEMBERS(X)                                                         \
    X(ClassAttribute, TavixEngine::SharedBetweenAnimatorsAttribute)

class SharedTemplateMachine : public TemplateMachine
{
    TAVIX_MANAGED_CLASS(SharedTemplateMachine, TemplateMachine)

    TAVIX_MANAGED_MEMBERS(SHARED_TEMPLATE_MACHINE_MEMBERS)
};

TavixEngine::WaitForSeconds* WaitSeconds(float seconds);
}  // namespace ScriptTests
