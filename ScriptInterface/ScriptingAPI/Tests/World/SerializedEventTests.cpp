// Serialized-callback events: stored calls read from script data under their
// current and former field names, found by name on their targets and called
// before the handlers added at run time; the argument checks of typed calls;
// and a raise that a handler ends with an error.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace EventTests
{
using namespace TavixEngine::Events;
using System::String;

// Shared log that the target methods and most handlers below append to. Tests compare it whole, so
// both the order of the calls and any extra call show up. It is static and therefore outlives a
// test.
std::vector<std::string> s_Calls;

// Returns the log and leaves it empty in one step, so the next expectation sees only what was
// called after this one. Calling it without using the result simply clears the log.
std::vector<std::string> TakeCalls()
{
    return std::exchange(s_Calls, {});
}

// Records only whether an object arrived, not which one, so a log entry can't tell the screen from
// the holder.
std::string NameOf(TavixEngine::Object* object)
{
    return object != nullptr ? "object" : "null";
}

// Close is declared private to the scripting side although the C++ method is public. That makes
// the first entry of kClickCalls a search for a private method. The same list is expanded in the
// class and again in its registration.
#define SCREEN_BASE_MEMBERS(X)                                                                     \
    X(Method, Close, kScriptingMethodPrivate)                                                      \
    X(Methods, TakesInt, TakesObject)

// Holds the methods that stored calls on a Screen can reach only through its base class: Close,
// TakesInt and TakesObject are not declared again in Screen.
class ScreenBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenBase, TavixEngine::MonoBehaviour)

    void Close() { s_Calls.push_back("Close"); }
    void TakesInt(int32_t v) { s_Calls.push_back("TakesInt " + std::to_string(v)); }
    void TakesObject(TavixEngine::Object* o) { s_Calls.push_back("TakesObject " + NameOf(o)); }

    TAVIX_MANAGED_MEMBERS(SCREEN_BASE_MEMBERS)
};

// Private is not asked for here, unlike Close. A method must be in such a list as well as in the
// class body, since the stored calls look it up by its name as text.
#define SCREEN_MEMBERS(X)                                                                          \
    X(Methods, TakesFloat, TakesText, TakesBool, TakesScreen, TakesPair, Fails)

// The usual target of the tests, with one method for each kind of argument. Floats are logged
// through std::to_string, which writes six decimals, so 2.5 appears as "TakesFloat 2.500000".
class Screen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(Screen, ScreenBase)

    void TakesFloat(float v) { s_Calls.push_back("TakesFloat " + std::to_string(v)); }
    void TakesText(String* v)
    {
        s_Calls.push_back("TakesText " + (v != nullptr ? v->ToUTF8() : std::string("null")));
    }
    void TakesBool(bool v) { s_Calls.push_back(v ? "TakesBool true" : "TakesBool false"); }
    // Matches the two parameters of PairEvent, in order. The object may be null, but the text is
    // dereferenced without a check, so callers must pass one.
    void TakesPair(TavixEngine::Object* o, String* v)
    {
        s_Calls.push_back("TakesPair " + NameOf(o) + " " + v->ToUTF8());
    }
    // The null case logs the bare word "null" without the method's name, which is the entry
    // kClickRaise expects for the holder passed as a screen.
    void TakesScreen(Screen* s) { s_Calls.push_back(s != nullptr ? "TakesScreen" : "null"); }
    // Bound as a handler only to be removed again: if the removal missed it, the raise that
    // follows would end with this exception instead of returning.
    void Fails() { Throw(New<System::InvalidOperationException>(String::New("fails"))); }

    TAVIX_MANAGED_MEMBERS(SCREEN_MEMBERS)
};

#define CLICK_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// A class without type parameters over the event that takes none. It adds no members, so the
// stored and run-time calls the tests reach into are inherited.
class ClickEvent : public SerializedEvent<>
{
    TAVIX_MANAGED_CLASS(ClickEvent, SerializedEvent<>)

    TAVIX_MANAGED_MEMBERS(CLICK_EVENT_MEMBERS)
};

#define VALUE_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// Its float parameter lets a test tell the value given to Raise from the constant kept in a stored
// call.
class ValueEvent : public SerializedEvent<float>
{
    TAVIX_MANAGED_CLASS(ValueEvent, SerializedEvent<float>)

    TAVIX_MANAGED_MEMBERS(VALUE_EVENT_MEMBERS)
};

using PairEventBase = SerializedEvent<TavixEngine::Object*, String*>;

#define PAIR_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// Two reference parameters, either of which can be null, used to check the order of arguments and
// the lookup of methods by the event's own parameters.
class PairEvent : public PairEventBase
{
    TAVIX_MANAGED_CLASS(PairEvent, PairEventBase)

    TAVIX_MANAGED_MEMBERS(PAIR_EVENT_MEMBERS)
};

using QuadEventBase = SerializedEvent<String*, String*, String*, String*>;

#define QUAD_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// The widest event used here. Its four parameters share one type, so only the order of the values
// can tell them apart.
class QuadEvent : public QuadEventBase
{
    TAVIX_MANAGED_CLASS(QuadEvent, QuadEventBase)

    TAVIX_MANAGED_MEMBERS(QUAD_EVENT_MEMBERS)
};

// These field names equal those of Former::Holder. The two generations differ only further down,
// inside the events, so the top level of the stored data matches by name in both.
#define HOLDER_MEMBERS(X)                                                                          \
    X(Field, ClickEvent*, onClick, kScriptingFieldPublic)                                          \
    X(Field, ValueEvent*, onValue, kScriptingFieldPublic)

// Serves twice: its fields receive the loaded events, and the component itself is the object
// argument that is not a Screen.
class Holder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Holder, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(HOLDER_MEMBERS)
};

// Stored data as an older version wrote it: the same class names, the former
// field names.
namespace Former
{
// Only m_BoolArgument has the same name in both generations; the other five correspond to the
// current m_ObjectArgument, m_ObjectArgumentAssemblyTypeName, m_IntArgument, m_FloatArgument and
// m_StringArgument.
#define FORMER_STORED_CALL_ARGUMENTS_MEMBERS(X)                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TavixEngine::Object*, objectArgument, kScriptingFieldPublic)                          \
    X(Field, String*, objectArgumentAssemblyTypeName, kScriptingFieldPublic)                       \
    X(Field, int32_t, intArgument, kScriptingFieldPublic)                                          \
    X(Field, float, floatArgument, kScriptingFieldPublic)                                          \
    X(Field, String*, stringArgument, kScriptingFieldPublic)                                       \
    X(Field, bool, m_BoolArgument, kScriptingFieldPublic)

class StoredCallArguments : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCallArguments, System::Object)
    TAVIX_MANAGED_MEMBERS(FORMER_STORED_CALL_ARGUMENTS_MEMBERS)
};

// Here instance stands where the current class has m_Target, and m_Enabled where it has
// m_CallState. Despite its name m_Enabled is an integer with the values 0, 1 and 2, not a flag.
// The mode is a plain integer too, where the current class uses StoredCallMode.
#define FORMER_STORED_CALL_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TavixEngine::Object*, instance, kScriptingFieldPublic)                                \
    X(Field, String*, methodName, kScriptingFieldPublic)                                           \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, StoredCallArguments*, arguments, kScriptingFieldPublic)                               \
    X(Field, int32_t, m_Enabled, kScriptingFieldPublic)

// Inside this namespace the name means the former class; outside it, StoredCall without a
// qualifier is the engine's current one. The tests therefore always write Former:: for the old
// data.
class StoredCall : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCall, System::Object)
    TAVIX_MANAGED_MEMBERS(FORMER_STORED_CALL_MEMBERS)
};

// m_Listeners corresponds to m_Calls of the current group.
#define FORMER_STORED_CALL_GROUP_MEMBERS(X)                                                        \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::Collections::Generic::List<StoredCall*>*, m_Listeners, kScriptingFieldPublic)

class StoredCallGroup : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCallGroup, System::Object)
    TAVIX_MANAGED_MEMBERS(FORMER_STORED_CALL_GROUP_MEMBERS)
};

// m_PersistentListeners corresponds to m_StoredCalls of the current event, so an old call lies
// under onClick, m_PersistentListeners, m_Listeners and a new one under onClick, m_StoredCalls,
// m_Calls.
#define FORMER_CLICK_EVENT_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, StoredCallGroup*, m_PersistentListeners, kScriptingFieldPublic)

class ClickEvent : public System::Object
{
    TAVIX_MANAGED_CLASS(ClickEvent, System::Object)
    TAVIX_MANAGED_MEMBERS(FORMER_CLICK_EVENT_MEMBERS)
};

#define FORMER_VALUE_EVENT_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, StoredCallGroup*, m_PersistentListeners, kScriptingFieldPublic)

class ValueEvent : public System::Object
{
    TAVIX_MANAGED_CLASS(ValueEvent, System::Object)
    TAVIX_MANAGED_MEMBERS(FORMER_VALUE_EVENT_MEMBERS)
};

#define FORMER_HOLDER_MEMBERS(X)                                                                   \
    X(Field, ClickEvent*, onClick, kScriptingFieldPublic)                                          \
    X(Field, ValueEvent*, onValue, kScriptingFieldPublic)

// Only a source of data: the tests create it directly, fill its fields and write them out, and
// never attach it to a game object.
class Holder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Holder, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(FORMER_HOLDER_MEMBERS)
};
}  // namespace Former
}  // namespace EventTests

using namespace EventTests;

TAVIX_MANAGED_CLASS_REGISTRATION(ScreenBase, "Assembly-Game", "Game", "ScreenBase",
                                 SCREEN_BASE_MEMBERS);

// The assembly, namespace and class name given here are what type names in the tests refer to:
// "Game.Screen, Assembly-Game" finds this class. Changing any of the three strings also means
// changing those names and the expected messages.
TAVIX_MANAGED_CLASS_REGISTRATION(Screen, "Assembly-Game", "Game", "Screen", SCREEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ClickEvent, "Assembly-Game", "Game", "ClickEvent",
                                 CLICK_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ValueEvent, "Assembly-Game", "Game", "ValueEvent",
                                 VALUE_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PairEvent, "Assembly-Game", "Game", "PairEvent",
                                 PAIR_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(QuadEvent, "Assembly-Game", "Game", "QuadEvent",
                                 QUAD_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Holder, "Assembly-Game", "Game", "Holder", HOLDER_MEMBERS);

// The former classes go into the namespace FormerData of the same assembly, which keeps
// ClickEvent, ValueEvent and Holder distinct from the classes of those names registered under
// Game.
TAVIX_MANAGED_CLASS_REGISTRATION(Former::StoredCallArguments, "Assembly-Game", "FormerData",
                                 "StoredCallArguments", FORMER_STORED_CALL_ARGUMENTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Former::StoredCall, "Assembly-Game", "FormerData", "StoredCall",
                                 FORMER_STORED_CALL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Former::StoredCallGroup, "Assembly-Game", "FormerData",
                                 "StoredCallGroup", FORMER_STORED_CALL_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Former::ClickEvent, "Assembly-Game", "FormerData", "ClickEvent",
                                 FORMER_CLICK_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Former::ValueEvent, "Assembly-Game", "FormerData", "ValueEvent",
                                 FORMER_VALUE_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Former::Holder, "Assembly-Game", "FormerData", "Holder",
                                 FORMER_HOLDER_MEMBERS);

namespace
{
using ScriptingAPITests::ThrownWithMessage;
// The cast is not checked, so T has to be the class of the script that was attached to the object.
template <class T>
T* Managed(::Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingObject(&object));
}

// One stored call as the tests write it, in either generation of names.
struct Stored
{
    // The tests fill this struct by position, so a field added or moved here changes the meaning
    // of every braced list below.
    const char* method;
    // As the tests use them: 0 passes the event's own arguments, 1 passes none, and 2 to 6 pass
    // the stored object, int, float, text and bool. It is an int so that values outside the range,
    // such as 7 and -1, can be written too.
    int32_t mode;
    // 0 is off; 1 and 2 both let the call run.
    int32_t state;
    const char* typeName;  // of the object argument
    int32_t intArgument;
    float floatArgument;
    const char* stringArgument;
    bool boolArgument;
    bool objectIsHolder;  // else the object argument is the target itself
};

class SerializedEventTest : public ScriptComponentTest
{
protected:
    // The log is emptied because a test that stopped at a failed assertion may have left entries
    // in it. The former names are registered before each test body, and so before any Load.
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        TakeCalls();
        RegisterStoredCallFormerNames();  // as the runtime's start-up does
    }

    // Each screen gets a game object of its own. The object is not returned, so a test that has to
    // destroy it creates it directly instead.
    Screen* NewScreen(const char* name)
    {
        return Managed<Screen>(*AddScript(NewGameObject(name), "Screen"));
    }
    Holder* NewHolder() { return Managed<Holder>(*AddScript(NewGameObject("holder"), "Holder")); }

    // Fills in the arguments object that a new StoredCall already owns. When objectIsHolder is
    // false, other is not used and may be null, and the target becomes its own object argument.
    // The mode is cast without a check, which lets the invalid modes through to the code under
    // test.
    StoredCall* MakeCall(TavixEngine::Object* target, const Stored& s, TavixEngine::Object* other)
    {
        auto* call = New<StoredCall>();
        call->m_Target = target;
        call->m_MethodName = String::New(s.method);
        call->m_Mode = StoredCallMode(s.mode);
        call->m_CallState = s.state;
        StoredCallArguments* a = call->m_Arguments;
        a->m_ObjectArgument = s.objectIsHolder ? other : target;
        a->m_ObjectArgumentAssemblyTypeName = String::New(s.typeName);
        a->m_IntArgument = s.intArgument;
        a->m_FloatArgument = s.floatArgument;
        a->m_StringArgument = String::New(s.stringArgument);
        a->m_BoolArgument = s.boolArgument;
        return call;
    }
    // Writes the same values as MakeCall under the old names. The two must stay in step, since one
    // list of expected calls is compared with the results of both.
    Former::StoredCall* MakeFormerCall(TavixEngine::Object* target, const Stored& s,
                                       TavixEngine::Object* other)
    {
        auto* call = New<Former::StoredCall>();
        call->instance = target;
        call->methodName = String::New(s.method);
        call->mode = s.mode;
        call->m_Enabled = s.state;
        // Has to be created here: the former class has only fields, and nothing in it makes an
        // arguments object.
        auto* a = New<Former::StoredCallArguments>();
        a->objectArgument = s.objectIsHolder ? other : target;
        a->objectArgumentAssemblyTypeName = String::New(s.typeName);
        a->intArgument = s.intArgument;
        a->floatArgument = s.floatArgument;
        a->stringArgument = String::New(s.stringArgument);
        a->m_BoolArgument = s.boolArgument;
        call->arguments = a;
        return call;
    }

    // Writes the source's fields with their tree, and reads them into target.
    static void Load(System::Object* source, System::Object* target)
    {
        // A failed ASSERT leaves only this function, not the test that called it, so the caller
        // goes on and needs checks of its own on what was loaded.
        ASSERT_FALSE(FieldTests::LoadFieldsThroughTree(source, target).outOfBounds);
    }
};

// Fifteen calls, of which nine run. The six that don't are the text call to TakesInt, the one with
// state 0, the two with modes 7 and -1, and the two whose names find no method. A new entry that
// runs needs its line in kClickRaise at the same position.
const Stored kClickCalls[] = {
    // mode 0 to a private parameterless method of the base class
    {"Close", 0, 2, "", 0, 0, "", false, false},
    // mode 5 (text) to a method that takes an int: not found
    {"TakesInt", 5, 2, "", 0, 0, "t", false, false},
    // off, then on in both forms
    {"TakesInt", 3, 0, "", 10, 0, "", false, false},
    {"TakesInt", 3, 1, "", 11, 0, "", false, false},
    {"TakesInt", 3, 2, "", 12, 0, "", false, false},
    // mode 2: an empty type name and one naming no class take Object
    {"TakesObject", 2, 2, "", 0, 0, "", false, false},
    {"TakesObject", 2, 2, "No.Such.Class, Nowhere", 0, 0, "", false, false},
    // mode 2 naming the screen's class, given the holder: passed as null
    {"TakesScreen", 2, 2, "Game.Screen, Assembly-Game, Version=1.2.3.4, Culture=neutral", 0, 0, "",
     false, true},
    {"TakesScreen", 2, 2, "Game.Screen, Assembly-Game", 0, 0, "", false, false},
    {"TakesText", 5, 2, "", 0, 0, "hello", false, false},
    {"TakesBool", 6, 2, "", 0, 0, "", true, false},
    // unknown modes and names are skipped
    {"Close", 7, 2, "", 0, 0, "", false, false},
    {"Close", -1, 2, "", 0, 0, "", false, false},
    {"NoSuchMethod", 1, 2, "", 0, 0, "", false, false},
    {"", 1, 2, "", 0, 0, "", false, false},
};

// What one raise logs: nine entries from the stored calls in stored order, then the handler.
// "TakesInt 10" is missing because its state is 0, and "null" is the holder that did not fit the
// class Game.Screen.
const std::vector<std::string> kClickRaise = {
    "Close", "TakesInt 11", "TakesInt 12",     "TakesObject object", "TakesObject object",
    "null",  "TakesScreen", "TakesText hello", "TakesBool true",     "handler",
};

// A free function, so it is bound without a target object.
void Handler()
{
    s_Calls.push_back("handler");
}
}  // namespace

TEST_F(SerializedEventTest, StoredCallsReadUnderCurrentAndFormerNamesRunBeforeHandlers)
{
    // Both passes must give the same result. Each makes its own screen and holder, so no handler
    // or loaded call from the first pass reaches the second.
    for (bool former : {false, true})
    {
        SCOPED_TRACE(former ? "former names" : "current names");
        Screen* screen = NewScreen("screen");
        Holder* target = NewHolder();
        System::Object* source;
        if (former)
        {
            auto* old = static_cast<Former::Holder*>(
                ScriptingObjectNew(Former::Holder::GetScriptingClassStatic()));
            // Each level of the old data is created by hand. In the other branch New<ClickEvent>()
            // is enough, since its m_StoredCalls and m_Calls are used at once.
            old->onClick = New<Former::ClickEvent>();
            old->onClick->m_PersistentListeners = New<Former::StoredCallGroup>();
            old->onClick->m_PersistentListeners->m_Listeners =
                New<System::Collections::Generic::List<Former::StoredCall*>>();
            for (const Stored& s : kClickCalls)
                old->onClick->m_PersistentListeners->m_Listeners->Add(
                    MakeFormerCall(screen, s, target));
            old->onValue = New<Former::ValueEvent>();
            old->onValue->m_PersistentListeners = New<Former::StoredCallGroup>();
            old->onValue->m_PersistentListeners->m_Listeners =
                New<System::Collections::Generic::List<Former::StoredCall*>>();
            // Mode 4 with the constant 2.5, on an event that will be raised with another value.
            old->onValue->m_PersistentListeners->m_Listeners->Add(MakeFormerCall(
                screen, {"TakesFloat", 4, 2, "", 0, 2.5f, "", false, false}, target));
            source = old;
        }
        else
        {
            auto* current =
                static_cast<Holder*>(ScriptingObjectNew(Holder::GetScriptingClassStatic()));
            current->onClick = New<ClickEvent>();
            for (const Stored& s : kClickCalls)
                current->onClick->m_StoredCalls->m_Calls->Add(MakeCall(screen, s, target));
            current->onValue = New<ValueEvent>();
            current->onValue->m_StoredCalls->m_Calls->Add(
                MakeCall(screen, {"TakesFloat", 4, 2, "", 0, 2.5f, "", false, false}, target));
            source = current;
        }
        Load(source, target);
        ASSERT_NE(target->onClick, nullptr);
        // All fifteen entries must arrive, including those that will never run: unusable calls are
        // skipped when the event is raised, not dropped when it is loaded.
        ASSERT_EQ(target->onClick->m_StoredCalls->m_Calls->get_Count(),
                  int32_t(std::size(kClickCalls)));

        // A handler added before the first raise still runs after the stored calls.
        target->onClick->AddHandler(EventAction<>::Bind<&Handler>());
        target->onClick->Raise();
        EXPECT_EQ(TakeCalls(), kClickRaise);
        // The second raise must log the same ten entries, which shows that neither the stored
        // calls nor the handler are added again by raising.
        target->onClick->Raise();
        EXPECT_EQ(TakeCalls(), kClickRaise);

        // A float event raised with 0.5 calls the mode-4 call with its constant.
        target->onValue->Raise(0.5f);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"TakesFloat 2.500000"});
    }
}

// The stored calls are turned into callable ones at the first raise and kept. Whether a target
// still exists therefore matters at that moment and not at later raises.
TEST_F(SerializedEventTest,
       ATargetDestroyedBeforeTheFirstRaiseIsSkippedAndOneDestroyedAfterIsCalled)
{
    ::GameObject& earlyObject = NewGameObject("early");
    ::GameObject& lateObject = NewGameObject("late");
    // The game objects are kept in variables here, because the test destroys them while the event
    // still holds the managed screens.
    Screen* early = Managed<Screen>(*AddScript(earlyObject, "Screen"));
    Screen* late = Managed<Screen>(*AddScript(lateObject, "Screen"));
    auto* event = New<ClickEvent>();
    for (Screen* screen : {early, late})
        event->m_StoredCalls->m_Calls->Add(
            MakeCall(screen, {"Close", 1, 2, "", 0, 0, "", false, false}, nullptr));
    // Destroys the engine object before any raise. The managed pointer in the stored call stays
    // non-null, yet the call is skipped, so only the late screen logs "Close".
    DestroyObjectImmediate(&earlyObject);
    event->Raise();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Close"});
    // The call to this screen was already found by the first raise, so the next one still runs it.
    // Close touches only the log, not the destroyed object.
    DestroyObjectImmediate(&lateObject);
    event->Raise();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Close"});
    // After a load the calls are found again: none remains.
    event->OnAfterDeserialize();
    event->Raise();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
}

// A handler is identified by its target together with its method, not by the delegate object, so
// one removal can take several entries and a newly bound delegate can remove an older one.
TEST_F(SerializedEventTest, RemovingByTargetAndMethodTakesEveryRuntimeCallOfBothAndNoStoredCall)
{
    Screen* screen = NewScreen("screen");
    Screen* other = NewScreen("other");
    auto* event = New<ClickEvent>();
    event->m_StoredCalls->m_Calls->Add(
        MakeCall(screen, {"Close", 1, 2, "", 0, 0, "", false, false}, nullptr));
    // Kept in a variable for the removal and for its get_Method() below, while the second handler
    // on the same screen and method is bound separately.
    auto* close = EventAction<>::Bind<&ScreenBase::Close>(screen);
    event->AddHandler(close);
    event->AddHandler(EventAction<>::Bind<&Screen::Fails>(screen));     // same target, other method
    event->AddHandler(EventAction<>::Bind<&ScreenBase::Close>(other));  // other target
    event->AddHandler(EventAction<>::Bind<&ScreenBase::Close>(screen));
    // Takes two entries: this delegate and the one bound separately to the same screen and method.
    // The stored call to the same pair stays.
    event->RemoveHandler(close);
    // Removes with a delegate that was never added itself. Without a match, Fails would throw out
    // of the raise below.
    event->RemoveHandler(EventAction<>::Bind<&Screen::Fails>(screen));
    event->Raise();
    // The stored call, then the other screen's handler.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Close", "Close"}));
    // Of four handlers added, three are gone. The stored call is not counted, as it is not in this
    // list. Find then confirms that the one left belongs to the other screen, which the log can't
    // show because both write "Close".
    ASSERT_EQ(event->m_Calls->m_RuntimeCalls->get_Count(), 1);
    EXPECT_TRUE(event->m_Calls->m_RuntimeCalls->get_Item(0)->Find(other, close->get_Method()));
}

namespace
{
// AddsAndRemoves is a free function and receives no arguments, so the event and the handler it
// works on reach it through these two variables. The test must set both before raising.
ClickEvent* s_Raised;
EventAction<>* s_Late;

// Changes the event while that event is being raised: it adds one handler and removes the one that
// is due next.
void AddsAndRemoves()
{
    s_Calls.push_back("adds");
    s_Raised->AddHandler(s_Late);
    s_Raised->RemoveHandler(EventAction<>::Bind<&Handler>());
}

void Late()
{
    s_Calls.push_back("late");
}

// Logs before it throws, so the log proves that it was reached.
void Throws()
{
    s_Calls.push_back("throws");
    Throw(New<System::InvalidOperationException>(String::New("stop")));
}
}  // namespace

// The first raise logs "adds" and "handler" although Handler is removed in the middle. Afterwards
// the event holds AddsAndRemoves and Late, which is what the second raise would start from.
TEST_F(SerializedEventTest, ARaiseRunsTheCallsItBeganWith)
{
    s_Raised = New<ClickEvent>();
    s_Late = EventAction<>::Bind<&Late>();
    s_Raised->AddHandler(EventAction<>::Bind<&AddsAndRemoves>());
    s_Raised->AddHandler(EventAction<>::Bind<&Handler>());
    s_Raised->Raise();
    // The removed handler still ran; the added one waits for the next raise.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"adds", "handler"}));
    // Without this the second raise would log "adds" before "late" and add Late once more.
    s_Raised->RemoveHandler(EventAction<>::Bind<&AddsAndRemoves>());
    s_Raised->Raise();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"late"});
    // Cleared so that no static pointer to this test's managed objects remains after it.
    s_Raised = nullptr;
    s_Late = nullptr;
}

// The failing handler sits between two others: the first must have run, the last must not, and the
// exception must reach the caller of Raise. What the broken raise left behind must not leak into
// the next one.
TEST_F(SerializedEventTest, AfterAHandlerFailsTheNextRaiseCallsEachHandlerOnce)
{
    auto* event = New<ClickEvent>();
    event->AddHandler(EventAction<>::Bind<&Handler>());
    event->AddHandler(EventAction<>::Bind<&Throws>());
    event->AddHandler(EventAction<>::Bind<&Late>());
    EXPECT_EQ(ThrownWithMessage([&] { event->Raise(); }),
              (std::pair<std::string, std::string>{"InvalidOperationException", "stop"}));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"handler", "throws"}));
    // With the failing handler gone the next raise can finish. Had entries from the interrupted
    // raise remained, "handler" would appear twice.
    event->RemoveHandler(EventAction<>::Bind<&Throws>());
    event->Raise();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"handler", "late"}));
    // The working list, distinct from the run-time calls, must be empty again once a raise has
    // finished.
    EXPECT_EQ(event->m_Calls->m_WorkingCalls->get_Count(), 0);
}

// Drives one DelegateCall directly, without an event, so that argument arrays an event's typed
// Raise could not produce can be passed to it.
TEST_F(SerializedEventTest, TypedCallsCheckTheirArguments)
{
    Screen* screen = NewScreen("screen");
    // The last two arguments describe the wanted parameters as a pointer to classes and a count,
    // so the address of the single Single entry serves as a list of one.
    const ScriptingMethod* takesFloat = SerializedEventBase::ResolveMethod(
        screen, String::New("TakesFloat"), &g_ScriptingBuiltinClasses[kScriptingBuiltinSingle], 1);
    ASSERT_NE(takesFloat, nullptr);
    auto* call = New<DelegateCall<float>>(screen, takesFloat);
    // Builds a managed argument array from the listed objects. An element may be null, which is a
    // different case from passing no array at all.
    auto args = [](std::initializer_list<System::Object*> values)
    {
        auto* array = ArgumentArray::New(int32_t(values.size()));
        int32_t i = 0;
        for (System::Object* value : values)
            array->Data()[i++] = value;
        return array;
    };
    float half = 0.5f;
    int32_t one = 1;
    // Value types travel in the array as boxed objects, and the call compares the class of the box
    // with its parameter.
    System::Object* boxedFloat = ScriptRuntimeBox(ScriptingClassOfType<float>(), &half);
    System::Object* boxedInt = ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &one);
    struct Case
    {
        const char* what;
        ArgumentArray* args;
        const char* exception;
        const char* message;
    };
    // Two empty strings mean that nothing is thrown. The first case holds two valid floats, so
    // only their number is wrong. An int is refused, not converted to float, and null fails with
    // another exception since a float can't be null.
    const Case cases[] = {
        {"two arguments", args({boxedFloat, boxedFloat}), "ArgumentException",
         "The argument array does not hold as many arguments as the call takes."},
        {"no array", nullptr, "ArgumentException",
         "The argument array does not hold as many arguments as the call takes."},
        {"text for a float", args({String::New("x")}), "ArgumentException",
         "An argument of type System.String was passed where System.Single is taken."},
        {"an int for a float", args({boxedInt}), "ArgumentException",
         "An argument of type System.Int32 was passed where System.Single is taken."},
        {"null for a float", args({nullptr}), "NullReferenceException", ""},
        {"a float", args({boxedFloat}), "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThrownWithMessage([&] { call->Invoke(c.args); }),
                  (std::pair<std::string, std::string>{c.exception, c.message}));
    }
    // One entry for six invocations: the five refused calls threw before reaching the method, and
    // the last passed 0.5.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"TakesFloat 0.500000"});

    // Calls need a target and a method.
    EXPECT_EQ(ThrownWithMessage([&] { New<DelegateCall<float>>(nullptr, takesFloat); }),
              (std::pair<std::string, std::string>{"ArgumentNullException",
                                                   "A call needs a target object."}));
    // The exceptions come from creating the call, so a call without a method is refused before
    // anyone can invoke it.
    EXPECT_EQ(
        ThrownWithMessage([&] { New<DelegateCall<float>>(screen, nullptr); }),
        (std::pair<std::string, std::string>{"ArgumentNullException", "A call needs a method."}));
    // A method that does not take the call's parameter is refused.
    EXPECT_EQ(ThrownWithMessage([&] { New<DelegateCall<int32_t>>(screen, takesFloat); }).first,
              "ArgumentException");
}

// State 2 counts as on, so a call made in code runs without further setting. It is still not
// valid, because it has neither a target nor a method name.
TEST_F(SerializedEventTest, ANewStoredCallIsOnWithEmptyArguments)
{
    auto* call = New<StoredCall>();
    EXPECT_EQ(call->m_CallState, 2);
    ASSERT_NE(call->m_Arguments, nullptr);
    // The type name starts as null, not as an empty string, so code that reads it has to accept
    // both.
    EXPECT_EQ(call->m_Arguments->m_ObjectArgumentAssemblyTypeName, nullptr);
    EXPECT_FALSE(call->IsValid());
}

TEST_F(SerializedEventTest, AStoredBoolOfAnyByteButZeroIsTrue)
{
    Screen* screen = NewScreen("screen");
    auto* event = New<ClickEvent>();
    // Three calls on one event, run in this order by a single raise. The byte 100 stands for data
    // in which true was not stored as 1. Each byte is copied in because assigning 100 to a bool
    // would store true instead of that byte.
    for (uint8_t byte : {uint8_t(0), uint8_t(1), uint8_t(100)})
    {
        StoredCall* call =
            MakeCall(screen, {"TakesBool", 6, 2, "", 0, 0, "", false, false}, nullptr);
        std::memcpy(&call->m_Arguments->m_BoolArgument, &byte, 1);  // as data may hold it
        event->m_StoredCalls->m_Calls->Add(call);
    }
    event->Raise();
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"TakesBool false", "TakesBool true", "TakesBool true"}));
}

// A name without an assembly is looked for among the engine's classes, then the core ones. A name
// that finds nothing gives the engine's Object class, never null.
TEST_F(SerializedEventTest, TheObjectArgumentsClassIsLookedUpInTheEngineFirst)
{
    ScriptingClass* engineObject = TavixEngine::Object::GetScriptingClassStatic();
    struct Case
    {
        const char* typeName;
        ScriptingClass* klass;
    };
    // An assembly in the name is respected in both directions: Game.Screen is found only with its
    // assembly, and an engine class named with an assembly that does not exist falls back to
    // Object instead of being found in the engine.
    const Case cases[] = {
        {nullptr, engineObject},
        {"", engineObject},
        {"TavixEngine.GameObject", TavixEngine::GameObject::GetScriptingClassStatic()},
        {"Game.Screen, Assembly-Game", Screen::GetScriptingClassStatic()},
        {"Game.Screen", engineObject},  // neither an engine class nor a core one
        {"System.String", String::GetScriptingClassStatic()},
        {"Nothing", engineObject},
        {"TavixEngine.GameObject, Nowhere", engineObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeName != nullptr ? c.typeName : "null");
        // A new call for each case, so nothing set or worked out for one name can affect the next.
        auto* call = New<StoredCall>();
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName =
            c.typeName != nullptr ? String::New(c.typeName) : nullptr;
        EXPECT_EQ(call->ObjectArgumentClass(), c.klass);
    }
}

TEST_F(SerializedEventTest, TheObjectArgumentsTypeNameLosesVersionCultureAndKey)
{
    struct Case
    {
        const char* stored;
        const char* tidy;
    };
    // The first two cases are cut back to class and assembly, with a token of null and one of
    // sixteen hexadecimal digits. The token "nonsense" fits neither form, so that name stays
    // whole. Short and empty names pass through unchanged.
    const Case cases[] = {
        {"Game.Screen, Assembly-Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
         "Game.Screen, Assembly-Game"},
        {"A.B, C, Version=12.3.45.6, Culture=en-GB, PublicKeyToken=0123456789abcdef", "A.B, C"},
        {"A.B, C, PublicKeyToken=nonsense", "A.B, C, PublicKeyToken=nonsense"},
        {"A.B", "A.B"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        auto* arguments = New<StoredCallArguments>();
        arguments->m_ObjectArgumentAssemblyTypeName = String::New(c.stored);
        // Called directly in place of a load. It rewrites the field itself, so the tidy name is
        // what later lookups read.
        arguments->OnAfterDeserialize();
        EXPECT_EQ(arguments->m_ObjectArgumentAssemblyTypeName->ToUTF8(), c.tidy);
    }
}

namespace
{
// Joins the texts with no separator, so any swap of arguments changes the result. All four must be
// non-null.
void Joins(String* a, String* b, String* c, String* d)
{
    s_Calls.push_back(a->ToUTF8() + b->ToUTF8() + c->ToUTF8() + d->ToUTF8());
}
}  // namespace

// Covers events of two and four parameters through both routes: stored calls for the pair, a
// run-time handler for the four.
TEST_F(SerializedEventTest, EventsOfSeveralArgumentsPassThemInOrder)
{
    Screen* screen = NewScreen("screen");
    auto* pair = New<PairEvent>();
    // Mode 0 searches for a method taking an object and a text, which TakesPair does. TakesObject,
    // added next, takes one parameter and is passed over without an error, so each raise logs a
    // single line.
    pair->m_StoredCalls->m_Calls->Add(
        MakeCall(screen, {"TakesPair", 0, 2, "", 0, 0, "", false, false}, nullptr));
    // Mode 0 takes the event's own parameters: a method of other ones is not found.
    pair->m_StoredCalls->m_Calls->Add(
        MakeCall(screen, {"TakesObject", 0, 2, "", 0, 0, "", false, false}, nullptr));
    pair->Raise(screen, String::New("x"));
    // Null is accepted for a reference parameter and reaches the method as null, unlike null for a
    // float in TypedCallsCheckTheirArguments.
    pair->Raise(nullptr, String::New("y"));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"TakesPair object x", "TakesPair null y"}));
    // The event keeps the argument array used by its raises, sized to its parameter count. Invoke
    // takes an array from the caller instead, so its length has to be checked, and one element is
    // too few.
    EXPECT_EQ(pair->m_RaiseArguments->get_Length(), 2);
    EXPECT_EQ(ThrownWithMessage([&] { pair->Invoke(ArgumentArray::New(1)); }),
              (std::pair<std::string, std::string>{
                  "ArgumentException",
                  "The argument array does not hold as many arguments as the call takes."}));

    auto* quad = New<QuadEvent>();
    auto* joins = EventAction<String*, String*, String*, String*>::Bind<&Joins>();
    quad->AddHandler(joins);
    quad->Raise(String::New("a"), String::New("b"), String::New("c"), String::New("d"));
    quad->RemoveHandler(joins);
    // Raised again after the removal: the single "abcd" below comes from the first raise only.
    quad->Raise(String::New("a"), String::New("b"), String::New("c"), String::New("d"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"abcd"});

    // The event knows its own class by its full name, including version, culture and key token,
    // here those of an assembly registered without them. ToString gives the class name twice,
    // separated by a space.
    EXPECT_EQ(pair->m_TypeName->ToUTF8(),
              "Game.PairEvent, Assembly-Game, Version=0.0.0.0, Culture=neutral, "
              "PublicKeyToken=null");
    EXPECT_EQ(pair->ToString()->ToUTF8(), "Game.PairEvent Game.PairEvent");
}

// Stricter than an ordinary cast: the class must be the same one, and a derived class does not
// count as its base.
TEST_F(SerializedEventTest, TheCheckedCastPassesNullAndTheExactClassOnly)
{
    Screen* screen = NewScreen("screen");
    ScriptingClass* screenClass = Screen::GetScriptingClassStatic();
    EXPECT_EQ(TavixEngine::CastClassChecked(nullptr, screenClass), nullptr);
    EXPECT_EQ(TavixEngine::CastClassChecked(screen, screenClass), screen);
    // Screen derives from ScreenBase, so a usual upcast would succeed, but here it is refused,
    // with both class names in the message.
    EXPECT_EQ(
        ThrownWithMessage(
            [&] { TavixEngine::CastClassChecked(screen, ScreenBase::GetScriptingClassStatic()); }),
        (std::pair<std::string, std::string>{
            "InvalidCastException",
            "Cannot cast from source type Game.Screen to destination type Game.ScreenBase."}));
    // Throwing a null exception still throws: the caller gets a NullReferenceException in its
    // place.
    EXPECT_EQ(ThrownWithMessage([] { TavixEngine::ThrowManagedException(nullptr); }).first,
              "NullReferenceException");
}
