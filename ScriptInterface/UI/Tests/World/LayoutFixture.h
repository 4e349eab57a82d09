#pragma once
// A UI scene for the layout tests: rect transforms made by name, size sources
// whose sizes the tests set, controllers that log the passes they run as
// "<pass> <object>", and the frame's rebuild pass.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"

namespace LayoutScripts
{
using namespace TavixEngine::UI;

// The passes run since the tests last took them.
extern std::vector<std::string> g_Passes;

class LoggingLayoutBehaviour : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LoggingLayoutBehaviour, TavixEngine::MonoBehaviour)

    void Log(const char* pass);
};

#define TEST_SIZE_SOURCE_MEMBERS(X)                                                                \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Field, float, minWidth, kScriptingFieldPublic)                                               \
    X(Field, float, preferredWidth, kScriptingFieldPublic)                                         \
    X(Field, float, flexibleWidth, kScriptingFieldPublic)                                          \
    X(Field, float, minHeight, kScriptingFieldPublic)                                              \
    X(Field, float, preferredHeight, kScriptingFieldPublic)                                        \
    X(Field, float, flexibleHeight, kScriptingFieldPublic)                                         \
    X(Field, int32_t, layoutPriority, kScriptingFieldPublic)                                       \
    X(Field, float, heightFromWidth, kScriptingFieldPublic)

// Reports the sizes the tests give it (all -1, priority 0 when made).
class TestSizeSource : public LoggingLayoutBehaviour, public LayoutSizeSource
{
    TAVIX_MANAGED_CLASS(TestSizeSource, LoggingLayoutBehaviour)

    void CalculateLayoutInputHorizontal() override { Log("size-x"); }
    // With heightFromWidth set, the preferred height is it divided by the
    // current width, as wrapped text's is.
    void CalculateLayoutInputVertical() override;
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override { return preferredWidth; }
    float get_flexibleWidth() override { return flexibleWidth; }
    float get_minHeight() override { return minHeight; }
    float get_preferredHeight() override { return preferredHeight; }
    float get_flexibleHeight() override { return flexibleHeight; }
    int32_t get_layoutPriority() override { return layoutPriority; }

    TAVIX_MANAGED_MEMBERS(TEST_SIZE_SOURCE_MEMBERS)
};

#define TEST_CONTROLLER_MEMBERS(X) X(Interface, LayoutController)

class TestController : public LoggingLayoutBehaviour, public LayoutController
{
    TAVIX_MANAGED_CLASS(TestController, LoggingLayoutBehaviour)

    void SetLayoutHorizontal() override { Log("set-x"); }
    void SetLayoutVertical() override { Log("set-y"); }

    TAVIX_MANAGED_MEMBERS(TEST_CONTROLLER_MEMBERS)
};

#define TEST_SELF_CONTROLLER_MEMBERS(X)                                                            \
    X(Interface, LayoutController)                                                                 \
    X(Interface, LayoutSelfController)

class TestSelfController : public LoggingLayoutBehaviour, public LayoutSelfController
{
    TAVIX_MANAGED_CLASS(TestSelfController, LoggingLayoutBehaviour)

    void SetLayoutHorizontal() override { Log("self-x"); }
    void SetLayoutVertical() override { Log("self-y"); }

    TAVIX_MANAGED_MEMBERS(TEST_SELF_CONTROLLER_MEMBERS)
};

#define TEST_GROUP_MEMBERS(X)                                                                      \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Interface, LayoutController)                                                                 \
    X(Interface, LayoutGroupController)

// A group in name only: a size source and a group controller that log.
class TestGroup : public LoggingLayoutBehaviour,
                  public LayoutSizeSource,
                  public LayoutGroupController
{
    TAVIX_MANAGED_CLASS(TestGroup, LoggingLayoutBehaviour)

    void CalculateLayoutInputHorizontal() override { Log("group-size-x"); }
    void CalculateLayoutInputVertical() override { Log("group-size-y"); }
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override { return 0.0f; }
    float get_flexibleWidth() override { return 0.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override { return 0.0f; }
    float get_flexibleHeight() override { return 0.0f; }
    int32_t get_layoutPriority() override { return 0; }
    void SetLayoutHorizontal() override { Log("group-set-x"); }
    void SetLayoutVertical() override { Log("group-set-y"); }

    TAVIX_MANAGED_MEMBERS(TEST_GROUP_MEMBERS)
};
}  // namespace LayoutScripts

class LayoutTest : public ScriptComponentTest
{
public:
    using RectTransform = TavixEngine::RectTransform;
    using Lines = std::vector<std::string>;

    // A child's rect in its parent's: insets from the left and top edges, size.
    struct Box
    {
        float left;
        float top;
        float width;
        float height;
        bool operator==(const Box&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Box& b)
        {
            return out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height
                       << "}";
        }
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // A rect anchored at the parent's lower left, pivot at its lower left,
    // width by height.
    RectTransform* NewRect(const char* name, RectTransform* parent = nullptr, float width = 0.0f,
                           float height = 0.0f);
    // A component of the UI library (TavixEngine.UI) or of the tests (Game).
    template <typename T>
    T* Add(RectTransform* rect, const char* className)
    {
        return static_cast<T*>(AddByName(rect, className));
    }
    LayoutScripts::TestSizeSource* AddSizeSource(RectTransform* rect, float minWidth,
                                                 float preferredWidth, float flexibleWidth = -1.0f);
    static Box Placement(RectTransform* child);
    // Destroys the rect's game object with its children.
    static void Destroy(RectTransform* rect);
    // The roots now queued for a layout rebuild, by object name.
    static Lines QueuedRoots();
    static void Frame();
    static Lines TakePasses();

private:
    System::Object* AddByName(RectTransform* rect, const char* className);
};
