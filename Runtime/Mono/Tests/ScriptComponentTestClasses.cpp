/*
 * Turns script messages into lines of one process-wide log, so a test can compare the order in
 * which the engine called its scripts. The message methods pass through the two Record overloads:
 * one builds the line from the object's name, the other stores it and then runs the actions
 * registered for exactly that text. Log and actions are shared by all script classes here and last
 * until ClearLog, so a test that leaves them filled affects the next one. Coroutine tests also
 * hand an enumerator over through s_NextRoutine and mark the current pass in g_Pass, neither of
 * which ClearLog resets.
 */
#include "Runtime/Mono/Tests/ScriptComponentTestClasses.h"

#include <map>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/Scripting.h"

// --- The log ---

namespace ScriptTests
{
std::string g_Pass = "none";

namespace
{
std::vector<std::string> s_Log;
std::multimap<std::string, std::function<void()>> s_Actions;

// The engine object's name: the game object's for a component.
std::string NameOf(System::Object* self)
{
    // The name comes from the engine object behind the managed one. A managed object without an
    // engine object gives "?", and one with an empty name gives a line that starts with the dot,
    // such as ".Awake".
    auto* engine = static_cast<::Object*>(static_cast<TavixEngine::Object*>(self)->m_CachedPtr);
    return engine != nullptr ? engine->GetName() : "?";
}

void Record(const std::string& line)
{
    // The line is stored before its actions run, so lines recorded from inside an action, such as
    // the OnDisable of an object it destroys, come after the line that triggered them.
    s_Log.push_back(line);
    auto [first, last] = s_Actions.equal_range(line);
    // The actions are copied out first because an action may call On or ClearLog, and clearing the
    // map would invalidate the iterators of this loop. Actions for the same line run in the order
    // they were registered.
    std::vector<std::function<void()>> actions;
    for (auto it = first; it != last; ++it)
        actions.push_back(it->second);
    for (auto& action : actions)
        action();
}

void Record(System::Object* self, const char* message)
{
    Record(NameOf(self) + "." + message);
}
}  // namespace

std::vector<std::string>& Log()
{
    return s_Log;
}

void ClearLog()
{
    s_Log.clear();
    s_Actions.clear();
}

void On(const std::string& line, std::function<void()> action)
{
    s_Actions.emplace(line, std::move(action));
}

void Recorder::Awake()
{
    Record(this, "Awake");
}
void Recorder::OnEnable()
{
    Record(this, "OnEnable");
}
void Recorder::Start()
{
    Record(this, "Start");
}
void Recorder::Update()
{
    Record(this, "Update");
}
void Recorder::LateUpdate()
{
    Record(this, "LateUpdate");
}
void Recorder::FixedUpdate()
{
    Record(this, "FixedUpdate");
}
void Recorder::OnDisable()
{
    Record(this, "OnDisable");
}
void Recorder::OnDestroy()
{
    Record(this, "OnDestroy");
}

void TemplateMachine::Awake()
{
    Record(this, "Awake");
}
void TemplateMachine::OnEnable()
{
    Record(this, "OnEnable");
}

void Preferences::Awake()
{
    Record(this, "Awake");
}
void Preferences::OnEnable()
{
    Record(this, "OnEnable");
}
void Preferences::OnDisable()
{
    Record(this, "OnDisable");
}
void Preferences::OnDestroy()
{
    Record(this, "OnDestroy");
}

void Starter::Start()
{
    Record(this, "Start");
}
void Starter::Update()
{
    Record(this, "Update");
}

Steps* Runner::s_NextRoutine = nullptr;

System::Collections::IEnumerator* Runner::Routine()
{
    Record(this, "Routine");
    // Each enumerator is handed out once: the slot is emptied here, so a second call answers null
    // unless a test fills it again. Recording comes first, so an action on the "Routine" line can
    // still set the slot for this very call.
    Steps* next = std::exchange(s_NextRoutine, nullptr);
    return next;
}
void Runner::Ping()
{
    Record(this, "Ping");
}
void Runner::StaticPing()
{
    // A static method has no object to name, so this line has no "<name>." in front.
    Record("StaticPing");
}
void Runner::Takes(int32_t value)
{
    Record(this, ("Takes " + std::to_string(value)).c_str());
}
void Runner::TakesFloat(float value)
{
    // std::to_string writes six decimals, so 1.5f is logged as "TakesFloat 1.500000".
    Record(this, ("TakesFloat " + std::to_string(value)).c_str());
}
void Runner::TakesLong(int64_t value)
{
    Record(this, ("TakesLong " + std::to_string(value)).c_str());
}
void Runner::TakesTwo(int32_t, int32_t)
{
    Record(this, "TakesTwo");
}
void Runner::Throws()
{
    Record(this, "Throws");
    // The line is recorded before the exception leaves the method, so the log shows that the call
    // arrived.
    Throw(New<System::ArgumentException>(System::String::New("thrown by script")));
}

void Runner::OnBecameVisible()
{
    Record(this, "OnBecameVisible");
}
void Runner::OnAnimatorIK(int32_t layer)
{
    Record(this, ("OnAnimatorIK " + std::to_string(layer)).c_str());
}

bool Steps::MoveNext()
{
    const int frame = GetTimeManager().GetFrameCount();
    // Recorded before the end check, so the call that finds nothing left is logged too. With two
    // objects the lines carry #0, #1 and #2, and the call that logs #2 returns false. The index
    // then stays at 2, so further calls log #2 again.
    Record(std::string(ScriptingStringToStdString(label).c_str()) + "#" + std::to_string(index) +
           "@" + std::to_string(frame) + " " + g_Pass);
    if (index >= yields->get_Length())
        return false;
    current = yields->Data()[index++];
    return true;
}

Steps* Steps::Make(const char* text, std::initializer_list<System::Object*> objects)
{
    Steps* steps = New<Steps>();
    steps->label = System::String::New(text);
    // Sized to the list exactly, which keeps the index in the loop below in range.
    steps->yields = System::ArrayOf<System::Object*>::New(int32_t(objects.size()));
    int32_t i = 0;
    for (System::Object* object : objects)
        steps->yields->Data()[i++] = object;
    return steps;
}

}  // namespace ScriptTests

namespace ScriptTests
{
TavixEngine::WaitForSeconds* WaitSeconds(float seconds)
{
    return New<TavixEngine::WaitForSeconds>(seconds);
}
}  // namespace ScriptTests

TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::Recorder, "Assembly-Game", "Game", "Recorder",
                                 RECORDER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::TemplateMachine, "Assembly-Game", "Game",
                                 "TemplateMachine", TEMPLATE_MACHINE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::SharedTemplateMachine, "Assembly-Game", "Game",
                                 "SharedTemplateMachine", SHARED_TEMPLATE_MACHINE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::Preferences, "Assembly-Game", "Game", "Preferences",
                                 PREFERENCES_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::Starter, "Assembly-Game", "Game", "Starter",
                                 STARTER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::Runner, "Assembly-Game", "Game", "Runner",
                                 RUNNER_MEMBERS);
// Registered without members of its own, so a lookup of Ping on this class has to reach Runner's
// method.
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::DerivedRunner, "Assembly-Game", "Game",
                                 "DerivedRunner", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptTests::Steps, "Assembly-Game", "Game", "Steps",
                                 STEPS_MEMBERS);
