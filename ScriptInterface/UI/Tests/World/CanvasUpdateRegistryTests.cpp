// The frame's rebuild pass: layout stages over a sorted queue, then graphic
// stages, with the queues' rules for requests made during a pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EventAction.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"

namespace RegistryScripts
{
using namespace TavixEngine::UI;

// Drives the UI rebuild registry through canvas frames and checks which elements are rebuilt, at
// which stages and in what order. Elements report to g_Rebuilds through Note, which can also run a
// hook or throw at one chosen stage. A test queues elements, sends a frame, and compares what Take
// returns with the expected lines. The log and the hook list are globals shared by the tests, so
// SetUp clears them, and TearDown runs one more frame so that nothing queued reaches the next
// test.
std::vector<std::string> g_Rebuilds;
// Run by an element at its hook stage, by index.
std::vector<std::function<void()>> g_Hooks;

// Logs first and acts afterwards, so a rebuild that throws still shows up: tag T with a throw at
// stage 1 still leaves T1 in the log.
void Note(char16_t tag, CanvasUpdateStage stage, int32_t hookStage, int32_t hook, bool throws)
{
    // The cast assumes an ASCII tag. The stage is written as its number, where 0 to 2 are layout
    // and 3 and 4 graphic, so tag L at the first stage gives L0.
    g_Rebuilds.push_back(std::string(1, static_cast<char>(tag)) +
                         std::to_string(static_cast<int>(stage)));
    // Guards the hook and the throw alike; a hookStage of -1 matches no stage, so such an element
    // only logs.
    if (static_cast<int32_t>(stage) != hookStage)
        return;
    // The index is not range-checked, so g_Hooks must keep its entries for as long as a queued
    // element may still run.
    if (hook > 0)
        g_Hooks[hook - 1]();
    if (throws)
        TavixEngine::ThrowManagedException(
            New<System::InvalidOperationException>(System::String::New("boom")));
}

// Expanded twice: by TAVIX_MANAGED_MEMBERS inside the class and by the registration at the end of
// the file. A field added here reaches both.
#define LOGGING_ELEMENT_MEMBERS(X)                                                                 \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, char16_t, tag, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::Transform*, transform, kScriptingFieldPublic)                            \
    X(Field, int32_t, hookStage, kScriptingFieldPublic)                                            \
    X(Field, int32_t, hook, kScriptingFieldPublic) /* 1-based index into g_Hooks, 0 for none */    \
    X(Field, bool, throws, kScriptingFieldPublic)

// An element that is no engine object; logs "<tag><stage>" when rebuilt.
class LoggingElement : public System::Object, public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(LoggingElement, System::Object)

    void Rebuild(CanvasUpdateStage executing) override
    {
        Note(tag, executing, hookStage, hook, throws);
    }
    // May be null; the ordering test queues such an element and expects it ahead of the parented
    // ones.
    TavixEngine::Transform* get_transform() override { return transform; }
    bool IsDestroyed() override { return false; }
    // The registry's error messages end with this text, as in "Element L", so the expected errors
    // in the refusal test depend on its exact form.
    System::String* ToString() override
    {
        return System::String::New((std::string("Element ") + static_cast<char>(tag)).c_str());
    }

    TAVIX_MANAGED_MEMBERS(LOGGING_ELEMENT_MEMBERS)
};

#define ELEMENT_SCRIPT_MEMBERS(X)                                                                  \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, char16_t, tag, kScriptingFieldPublic)

// An element that is a script component.
class ElementScript : public TavixEngine::MonoBehaviour, public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(ElementScript, TavixEngine::MonoBehaviour)

    void Rebuild(CanvasUpdateStage executing) override { Note(tag, executing, -1, 0, false); }
    // The qualified name matters: a plain get_transform() would resolve to this override and call
    // itself without end.
    TavixEngine::Transform* get_transform() override { return Component::get_transform(); }
    // Uses the engine's equality because a live call never has a null this; only an operator that
    // counts a destroyed object as null can return true here.
    bool IsDestroyed() override { return TavixEngine::Object::op_Equality(this, nullptr); }

    TAVIX_MANAGED_MEMBERS(ELEMENT_SCRIPT_MEMBERS)
};
}  // namespace RegistryScripts

namespace CanvasUpdateRegistryTests
{
using namespace TavixEngine::UI;
using RegistryScripts::ElementScript;
using RegistryScripts::g_Hooks;
using RegistryScripts::g_Rebuilds;
using RegistryScripts::LoggingElement;
using TavixEngine::Canvas;
using Registry = CanvasUpdateRegistry;
using Lines = std::vector<std::string>;

class CanvasUpdateRegistryTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Asked for before a test queues anything, so the registry exists when the first frame is
        // sent through Canvas.
        Registry::get_instance();
        g_Rebuilds.clear();
        g_Hooks.clear();
    }
    void TearDown() override
    {
        // Has to come before the hooks are cleared, since an element still queued may index
        // g_Hooks during this pass, and before the base class tears its world down.
        Frame();  // leaves both queues empty
        g_Hooks.clear();
        ScriptComponentTest::TearDown();
    }

    static LoggingElement* Element(char tag, TavixEngine::Transform* transform = nullptr)
    {
        auto* element = New<LoggingElement>();
        element->tag = static_cast<char16_t>(tag);
        element->transform = transform;
        // A hookStage left at 0 would match the first layout stage.
        element->hookStage = -1;
        return element;
    }
    // The element runs f when rebuilt at the stage.
    static LoggingElement* Hooked(char tag, int stage, std::function<void()> f)
    {
        LoggingElement* element = Element(tag);
        // Stored before the index is taken, so the new size is the 1-based position of f: the
        // first hook gets 1, and Note calls g_Hooks[0].
        g_Hooks.push_back(std::move(f));
        element->hookStage = stage;
        element->hook = static_cast<int32_t>(g_Hooks.size());
        return element;
    }
    TavixEngine::Transform* NewTransform(const char* name, TavixEngine::Transform* parent = nullptr)
    {
        auto* transform =
            TavixEngine::ManagedOf<TavixEngine::GameObject>(&NewGameObject(name))->get_transform();
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    }
    static void Frame() { Canvas::SendWillRenderCanvases(); }
    // Empties the log as it returns it, so each comparison covers only the frames since the
    // previous Take.
    static Lines Take() { return std::exchange(g_Rebuilds, {}); }
};

TEST_F(CanvasUpdateRegistryTest, EachQueuedElementIsRebuiltOncePerStageOfItsQueue)
{
    LoggingElement* layout = Element('L');
    LoggingElement* graphic = Element('G');
    EXPECT_TRUE(Registry::RegisterCanvasElementForLayoutRebuild(layout));
    // A repeated request returns false and adds no second entry, which is why L appears once per
    // stage below.
    EXPECT_FALSE(Registry::RegisterCanvasElementForLayoutRebuild(layout));
    EXPECT_TRUE(Registry::RegisterCanvasElementForGraphicRebuild(graphic));
    EXPECT_FALSE(Registry::RegisterCanvasElementForGraphicRebuild(graphic));
    Frame();
    EXPECT_EQ(Take(), (Lines{"L0", "L1", "L2", "G3", "G4"}));
    // The first frame used up both queues, so a frame with no new requests rebuilds nothing.
    Frame();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(CanvasUpdateRegistryTest, LayoutRunsParentsFirstAndGraphicsInQueueOrder)
{
    TavixEngine::Transform* root = NewTransform("Root");
    TavixEngine::Transform* child = NewTransform("Child", root);
    TavixEngine::Transform* grandchild = NewTransform("Grandchild", child);
    Registry::RegisterCanvasElementForLayoutRebuild(Element('g', grandchild));
    Registry::RegisterCanvasElementForLayoutRebuild(Element('c', child));
    Registry::RegisterCanvasElementForLayoutRebuild(Element('n'));  // no transform: depth 0
    Registry::RegisterCanvasElementForLayoutRebuild(Element('r', root));
    Registry::RegisterCanvasElementForGraphicRebuild(Element('B', grandchild));
    Registry::RegisterCanvasElementForGraphicRebuild(Element('A', root));
    Frame();
    // The queue order g, c, n, r becomes n, r, c, g: shallower transforms go first, and the whole
    // sorted list finishes one stage before the next begins. The graphic queue is not sorted, so B
    // stays ahead of A although its transform lies deeper.
    EXPECT_EQ(Take(), (Lines{"n0", "r0", "c0", "g0", "n1", "r1", "c1", "g1", "n2", "r2", "c2", "g2",
                             "B3", "A3", "B4", "A4"}));
}

TEST_F(CanvasUpdateRegistryTest, DestroyedAndUnregisteredElementsAreNotRebuilt)
{
    GameObject& owner = NewGameObject("Owner");
    auto* alive = static_cast<ElementScript*>(AddScript(owner, "ElementScript")->GetInstance());
    auto* doomed = static_cast<ElementScript*>(AddScript(owner, "ElementScript")->GetInstance());
    alive->tag = u'a';
    doomed->tag = u'd';
    LoggingElement* removed = Element('x');
    Registry::RegisterCanvasElementForLayoutRebuild(doomed);
    Registry::RegisterCanvasElementForLayoutRebuild(alive);
    Registry::RegisterCanvasElementForGraphicRebuild(doomed);
    Registry::RegisterCanvasElementForGraphicRebuild(removed);
    Registry::RegisterCanvasElementForLayoutRebuild(removed);
    // One call takes the element out of both queues, so neither x0 to x2 nor x3 and x4 are logged.
    Registry::UnRegisterCanvasElementForRebuild(removed);
    // Destroyed while still in both queues, so the pass itself has to skip it; no d line may
    // appear in either half.
    TavixEngine::Object::DestroyImmediate(doomed);
    Frame();
    EXPECT_EQ(Take(), (Lines{"a0", "a1", "a2"}));
}

TEST_F(CanvasUpdateRegistryTest, ALayoutElementQueuedDuringTheLayoutPassRunsFromTheCurrentStage)
{
    LoggingElement* late = Element('B');
    // A's hook queues B while stage 1 is walking the layout queue. B is still reached in that
    // stage and then in stage 2, but stage 0 is over and is not run again for it.
    Registry::RegisterCanvasElementForLayoutRebuild(
        Hooked('A', 1, [late] { Registry::RegisterCanvasElementForLayoutRebuild(late); }));
    Frame();
    EXPECT_EQ(Take(), (Lines{"A0", "A1", "B1", "A2", "B2"}));
}

TEST_F(CanvasUpdateRegistryTest, ALayoutRequestDuringTheGraphicPassWaitsForTheNextFrame)
{
    LoggingElement* late = Element('L');
    Registry::RegisterCanvasElementForGraphicRebuild(
        Hooked('G', 3,
               [late]
               {
                   // Accepted because only the graphic pass is running. The request must outlive
                   // the end of this frame: L is absent from the first log and gets all its layout
                   // stages in the second.
                   EXPECT_TRUE(Registry::RegisterCanvasElementForLayoutRebuild(late));
                   EXPECT_TRUE(Registry::IsRebuildingGraphics());
                   EXPECT_FALSE(Registry::IsRebuildingLayout());
               }));
    Frame();
    EXPECT_EQ(Take(), (Lines{"G3", "G4"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"L0", "L1", "L2"}));
}

TEST_F(CanvasUpdateRegistryTest, QueuesRefuseChangesDuringTheirOwnPassWithAnError)
{
    LoggingElement* refused = Element('R');
    LoggingElement* graphic = nullptr;
    // The hook captures the variable by reference because Hooked has not yet returned the element;
    // a copy taken here would be null. Both queues are empty before the test ends, so TearDown's
    // frame does not run the hook after these locals are gone.
    graphic = Hooked('G', 3,
                     [&graphic, refused]
                     {
                         // R is turned away, not postponed: it is missing from this frame and from
                         // the next.
                         EXPECT_FALSE(Registry::RegisterCanvasElementForGraphicRebuild(refused));
                         // Leaving is refused as well, so G still gets stage 4 after this call at
                         // stage 3.
                         Registry::UnRegisterCanvasElementForRebuild(graphic);
                     });
    LoggingElement* layout = nullptr;
    layout = Hooked('L', 1,
                    [&layout]
                    {
                        EXPECT_TRUE(Registry::IsRebuildingLayout());
                        // The layout pass keeps the same rule: L asks to leave at stage 1 and is
                        // still rebuilt at stage 2.
                        Registry::UnRegisterCanvasElementForRebuild(layout);
                    });
    Registry::RegisterCanvasElementForLayoutRebuild(layout);
    Registry::RegisterCanvasElementForGraphicRebuild(graphic);
    // Set before the frame that logs them, one for each refused call, in the order the hooks make
    // them: L leaving, R joining, then G leaving.
    TestLog::ExpectError("Cannot leave the rebuild queue while its rebuild pass runs: Element L.");
    TestLog::ExpectError(
        "Cannot queue a graphic rebuild while the graphic rebuild pass runs: Element R.");
    TestLog::ExpectError("Cannot leave the rebuild queue while its rebuild pass runs: Element G.");
    Frame();
    EXPECT_EQ(Take(), (Lines{"L0", "L1", "L2", "G3", "G4"}));
    Frame();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(CanvasUpdateRegistryTest, AFailingElementIsLoggedWithItsTransformAndThePassGoesOn)
{
    TavixEngine::Transform* transform = NewTransform("Thrower");
    LoggingElement* thrower = Element('T', transform);
    thrower->hookStage = 1;
    thrower->throws = true;
    Registry::RegisterCanvasElementForLayoutRebuild(thrower);
    // Queued after T at the same depth, so O1 in the log proves that the throw at T1 did not end
    // the stage.
    Registry::RegisterCanvasElementForLayoutRebuild(Element('O', NewTransform("Other")));
    TestWorld::LogEntries entries;
    TestLog::ExpectError("InvalidOperationException: boom");
    Frame();
    // T2 shows that a failure does not remove the element; it is called again at the next stage.
    EXPECT_EQ(Take(), (Lines{"T0", "O0", "T1", "O1", "T2", "O2"}));
    // ASSERT, since the next line reads entry 0 and must not run on an empty list.
    ASSERT_EQ(entries.Get().size(), 1u);
    // The element is no engine object and has no instance ID of its own, so the log entry points
    // to its transform.
    EXPECT_EQ(entries.Get()[0].instanceID, transform->GetInstanceID());
}

TEST_F(CanvasUpdateRegistryTest, EachForcedUpdateRunsOnePass)
{
    Registry::RegisterCanvasElementForLayoutRebuild(Element('L'));
    Canvas::UpdateCanvasesNow();
    EXPECT_EQ(Take(), (Lines{"L0", "L1", "L2"}));
    // The previous update emptied the queue, so forcing another does not repeat L.
    Canvas::UpdateCanvasesNow();
    EXPECT_EQ(Take(), Lines{});
    Registry::RegisterCanvasElementForLayoutRebuild(Element('M'));
    Canvas::UpdateCanvasesNow();
    EXPECT_EQ(Take(), (Lines{"M0", "M1", "M2"}));
}

// Writes to the same log as the elements, so Take shows how many times the event was raised.
void CountCall()
{
    g_Rebuilds.push_back("event");
}

TEST_F(CanvasUpdateRegistryTest, TheWillRenderEventTakesOnlyItsOwnDelegateClass)
{
    // The event is static and outlives the test, so its current delegate is kept here and put back
    // at the end.
    auto* saved = Canvas::canvasesWillRender;
    Canvas::canvasesWillRender = nullptr;
    Canvas::UpdateCanvasesNow();  // no listener: nothing
    auto* handler = Canvas::WillRenderCanvases::Bind<&CountCall>();
    Canvas::add_canvasesWillRender(handler);
    Canvas::UpdateCanvasesNow();
    Canvas::SendWillRenderCanvases();
    // One line comes from UpdateCanvasesNow and one from SendWillRenderCanvases; each raises the
    // event once.
    EXPECT_EQ(Take(), (Lines{"event", "event"}));
    Canvas::remove_canvasesWillRender(handler);
    // Removing the last handler leaves null, not an empty delegate.
    EXPECT_EQ(Canvas::canvasesWillRender, nullptr);

    // A handler of another class, as reflection can pass one.
    auto* other = TavixEngine::Events::EventAction<>::Bind<&CountCall>();
    // The cast gets the wrong class past the compiler, so only a check at run time can refuse it.
    auto [name, message] = ScriptingAPITests::ThrownWithMessage(
        [other]
        { Canvas::add_canvasesWillRender(reinterpret_cast<Canvas::WillRenderCanvases*>(other)); });
    EXPECT_EQ(name, "InvalidCastException");
    EXPECT_NE(message.find("EventAction"), std::string::npos) << message;
    EXPECT_NE(message.find("WillRenderCanvases"), std::string::npos) << message;
    // The refused handler was not added before the exception was thrown.
    EXPECT_EQ(Canvas::canvasesWillRender, nullptr);
    // The EXPECT checks above do not leave the test when they fail, so a failed one still lets the
    // delegate be restored before TearDown sends its frame.
    Canvas::canvasesWillRender = saved;
}
}  // namespace CanvasUpdateRegistryTests

using namespace RegistryScripts;

TAVIX_MANAGED_CLASS_REGISTRATION(LoggingElement, "Assembly-Game", "Game", "LoggingElement",
                                 LOGGING_ELEMENT_MEMBERS);

// The class name given here is the one the tests pass to AddScript.
TAVIX_MANAGED_CLASS_REGISTRATION(ElementScript, "Assembly-Game", "Game", "ElementScript",
                                 ELEMENT_SCRIPT_MEMBERS);
