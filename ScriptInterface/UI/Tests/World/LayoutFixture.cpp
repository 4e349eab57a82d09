/*
 * Builds small UI scenes for the layout tests and runs layout on demand. A test makes rects,
 * attaches components to them by class name, changes something and calls Frame, then reads the
 * outcome through Placement or TakePasses. Between a change and the Frame call, QueuedRoots shows
 * what waits for a rebuild. The logging components share one global list, which is emptied around
 * each test. The registrations at the end give the test components the names by which they are
 * looked up.
 */
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace LayoutScripts
{
// One list for all logging components, so it keeps the order of passes across objects.
std::vector<std::string> g_Passes;

// A "size-x" pass on an object named Child is logged as "size-x Child".
void LoggingLayoutBehaviour::Log(const char* pass)
{
    g_Passes.push_back(std::string(pass) + " " + TavixEngine::ToUTF8(get_name()));
}

// Reads the width at the moment of the call, so the result depends on the horizontal passes having
// run. When heightFromWidth is not positive, preferredHeight stays as the test set it.
void TestSizeSource::CalculateLayoutInputVertical()
{
    Log("size-y");
    if (heightFromWidth > 0.0f)
        preferredHeight =
            heightFromWidth / As<TavixEngine::RectTransform>(get_transform())->get_rect().m_Width;
}
}  // namespace LayoutScripts

using namespace LayoutScripts;
using TavixEngine::Vector2;

void LayoutTest::SetUp()
{
    ScriptComponentTest::SetUp();
    // Called for its effect alone: the registry exists before a test makes its first rect.
    CanvasUpdateRegistry::get_instance();
    g_Passes.clear();
}

void LayoutTest::TearDown()
{
    Frame();  // leaves the queues empty
    // Cleared after the frame above, which may itself log passes.
    g_Passes.clear();
    ScriptComponentTest::TearDown();
}

TavixEngine::RectTransform* LayoutTest::NewRect(const char* name, RectTransform* parent,
                                                float width, float height)
{
    const char* rectTransform = "RectTransform";
    ::GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &rectTransform, 1);
    // Kept by instance ID and not by pointer, since a test may destroy the object itself before
    // the fixture ends.
    m_GameObjects.push_back(gameObject.GetInstanceID());
    auto* rect = static_cast<RectTransform*>(GetOrCreateScriptingObject(gameObject.GetTransform()));
    if (parent != nullptr)
        rect->SetParent(parent, false);
    // With both anchors on one point, sizeDelta is the size itself, whatever the size of the
    // parent.
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{0.0f, 0.0f});
    rect->set_pivot(Vector2{0.0f, 0.0f});
    rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2{width, height});
    return rect;
}

// Looks in the UI library first and among the test classes second. Returns the script instance,
// not the engine component that holds it.
System::Object* LayoutTest::AddByName(RectTransform* rect, const char* className)
{
    ScriptingClassPtr klass = ScriptingClassFromImage(ScriptRuntimeFindImage("TavixEngine.UI"),
                                                      "TavixEngine.UI", className);
    if (klass == nullptr)
        klass = TestWorld::GameClass(className);
    EngineString error;
    auto& gameObject =
        *static_cast<::GameObject*>(ScriptingObjectGetEnginePtr(rect->get_gameObject()));
    Component* added =
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), klass, nullptr, &error);
    EXPECT_TRUE(error.empty()) << error;
    return static_cast<MonoBehaviour*>(added)->GetInstance();
}

TestSizeSource* LayoutTest::AddSizeSource(RectTransform* rect, float minWidth, float preferredWidth,
                                          float flexibleWidth)
{
    auto* source = Add<TestSizeSource>(rect, "TestSizeSource");
    source->minWidth = minWidth;
    source->preferredWidth = preferredWidth;
    source->flexibleWidth = flexibleWidth;
    // Heights of -1 count as not given. A group that forces no expansion then makes the child 0
    // high.
    source->minHeight = -1.0f;
    source->preferredHeight = -1.0f;
    source->flexibleHeight = -1.0f;
    return source;
}

// Needs a child with a parent rect. Each rect is relative to its own pivot, and the local position
// joins the two. Since y points up, the top inset is the parent's top edge minus the child's: in a
// parent 200 high, with lower left pivots, a child 91.5 high at y 103.5 has a top inset of 200 -
// 195 = 5.
LayoutTest::Box LayoutTest::Placement(RectTransform* child)
{
    auto* parent = As<RectTransform>(child->get_parent());
    const TavixEngine::Rect outer = parent->get_rect();
    const TavixEngine::Rect inner = child->get_rect();
    const TavixEngine::Vector3 position = child->get_localPosition();
    return {position.x + inner.m_XMin - outer.m_XMin,
            (outer.m_YMin + outer.m_Height) - (position.y + inner.m_YMin + inner.m_Height),
            inner.m_Width, inner.m_Height};
}

void LayoutTest::Destroy(RectTransform* rect)
{
    DestroyObjectImmediate(
        static_cast<::GameObject*>(ScriptingObjectGetEnginePtr(rect->get_gameObject())));
}

LayoutTest::Lines LayoutTest::QueuedRoots()
{
    Lines roots;
    auto* queue = CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
    for (int32_t i = 0; i < queue->get_Count(); ++i)
    {
        auto* rebuilder = As<LayoutRebuilder>(ObjectOf(queue->get_Item(i)));
        // An entry that is no layout rebuilder shows up as "?", so a comparison with expected
        // names fails instead of missing it.
        roots.push_back(
            rebuilder != nullptr ? TavixEngine::ToUTF8(rebuilder->m_ToRebuild->get_name()) : "?");
    }
    return roots;
}

void LayoutTest::Frame()
{
    TavixEngine::Canvas::SendWillRenderCanvases();
}

LayoutTest::Lines LayoutTest::TakePasses()
{
    // Taking the list also empties it, so the next call returns only later passes.
    return std::exchange(g_Passes, {});
}

TAVIX_MANAGED_CLASS_REGISTRATION(LoggingLayoutBehaviour, "Assembly-Game", "Game",
                                 "LoggingLayoutBehaviour", TAVIX_NO_MEMBERS);

// The same member list declares the fields in the class and registers them here, which keeps the
// two in step.
TAVIX_MANAGED_CLASS_REGISTRATION(TestSizeSource, "Assembly-Game", "Game", "TestSizeSource",
                                 TEST_SIZE_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TestController, "Assembly-Game", "Game", "TestController",
                                 TEST_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TestSelfController, "Assembly-Game", "Game", "TestSelfController",
                                 TEST_SELF_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TestGroup, "Assembly-Game", "Game", "TestGroup",
                                 TEST_GROUP_MEMBERS);
