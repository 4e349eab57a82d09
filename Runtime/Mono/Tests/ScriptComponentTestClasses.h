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

#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemCollections.h"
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

    int32_t score;  // a serialized field
};

// Only Start and Update.
class Starter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Starter, TavixEngine::MonoBehaviour)
    void Start();
    void Update();
};

// Yields the objects in turn; each MoveNext records "<label>#<step>@<frame> <pass>".
class Steps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(Steps, System::Object)
    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    void Reset() override {}

    static Steps* Make(const char* label, std::initializer_list<System::Object*> yields);

    System::String* label;
    System::ArrayOf<System::Object*>* yields;
    int32_t index;
    System::Object* current;
};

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

    static Steps* s_NextRoutine;
};
// Finds its base's methods.
class DerivedRunner : public Runner
{
    TAVIX_MANAGED_CLASS(DerivedRunner, Runner)
};

// A script object class; its lines are named by the object's own name.
class Preferences : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(Preferences, TavixEngine::ScriptableObject)
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
};

// State-machine scripts, one shared between animators.
class TemplateMachine : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(TemplateMachine, TavixEngine::StateMachineBehaviour)
    void Awake();
    void OnEnable();
};
class SharedTemplateMachine : public TemplateMachine
{
    TAVIX_MANAGED_CLASS(SharedTemplateMachine, TemplateMachine)
};

TavixEngine::WaitForSeconds* WaitSeconds(float seconds);
}  // namespace ScriptTests
