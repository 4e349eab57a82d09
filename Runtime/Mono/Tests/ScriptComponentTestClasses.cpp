#include "Runtime/Mono/Tests/ScriptComponentTestClasses.h"

#include <map>

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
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
    auto* engine = static_cast<::Object*>(static_cast<TavixEngine::Object*>(self)->m_CachedPtr);
    return engine != nullptr ? engine->GetName() : "?";
}

void Record(const std::string& line)
{
    s_Log.push_back(line);
    auto [first, last] = s_Actions.equal_range(line);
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
    Steps* next = std::exchange(s_NextRoutine, nullptr);
    return next;
}
void Runner::Ping()
{
    Record(this, "Ping");
}
void Runner::StaticPing()
{
    Record("StaticPing");
}
void Runner::Takes(int32_t value)
{
    Record(this, ("Takes " + std::to_string(value)).c_str());
}
void Runner::TakesFloat(float value)
{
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

TAVIX_MANAGED_CLASS_METADATA(ScriptTests::Recorder, "Assembly-Game", "Game", "Recorder")
{
    using R = ScriptTests::Recorder;
    b.Field("score", &R::score);
    b.Method("Awake", &R::Awake);
    b.Method("OnEnable", &R::OnEnable);
    b.Method("Start", &R::Start);
    b.Method("Update", &R::Update);
    b.Method("LateUpdate", &R::LateUpdate);
    b.Method("FixedUpdate", &R::FixedUpdate);
    b.Method("OnDisable", &R::OnDisable);
    b.Method("OnDestroy", &R::OnDestroy);
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::TemplateMachine, "Assembly-Game", "Game",
                             "TemplateMachine")
{
    b.Method("Awake", &ScriptTests::TemplateMachine::Awake);
    b.Method("OnEnable", &ScriptTests::TemplateMachine::OnEnable);
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::SharedTemplateMachine, "Assembly-Game", "Game",
                             "SharedTemplateMachine")
{
    b.Attribute<TavixEngine::SharedBetweenAnimatorsAttribute>();
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::Preferences, "Assembly-Game", "Game", "Preferences")
{
    using P = ScriptTests::Preferences;
    b.Method("Awake", &P::Awake);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("OnDisable", &P::OnDisable);
    b.Method("OnDestroy", &P::OnDestroy);
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::Starter, "Assembly-Game", "Game", "Starter")
{
    b.Method("Start", &ScriptTests::Starter::Start);
    b.Method("Update", &ScriptTests::Starter::Update);
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::Runner, "Assembly-Game", "Game", "Runner")
{
    using R = ScriptTests::Runner;
    b.StaticField("s_NextRoutine", &R::s_NextRoutine);
    b.Method("Routine", &R::Routine);
    b.Method("Ping", &R::Ping);
    b.Method("StaticPing", &R::StaticPing);
    b.Method("Takes", &R::Takes);
    b.Method("TakesFloat", &R::TakesFloat);
    b.Method("TakesLong", &R::TakesLong);
    b.Method("TakesTwo", &R::TakesTwo);
    b.Method("Throws", &R::Throws);
    b.Method("OnBecameVisible", &R::OnBecameVisible);
    b.Method("OnAnimatorIK", &R::OnAnimatorIK);
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::DerivedRunner, "Assembly-Game", "Game", "DerivedRunner")
{
}
TAVIX_MANAGED_CLASS_METADATA(ScriptTests::Steps, "Assembly-Game", "Game", "Steps")
{
    using S = ScriptTests::Steps;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("label", &S::label);
    b.Field("yields", &S::yields);
    b.Field("index", &S::index);
    b.Field("current", &S::current);
    b.Method("MoveNext", &S::MoveNext);
    b.Method("get_Current", &S::get_Current);
    b.Method("Reset", &S::Reset);
}
