// The layout properties of TavixEngine.RectTransform as a script reaches them:
// values through the engine, the engine's near-equality on setting, the
// derived rectangle and the failure form for gone objects.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using TavixEngine::Rect;
using TavixEngine::Vector2;
using ManagedRect = TavixEngine::RectTransform;
using Thrown = std::pair<std::string, std::string>;

// Stricter than comparing floats: 0.0 and -0.0 are equal as numbers but differ here, and a value
// that is off in its last bit is caught.
bool SameBits(Vector2 a, Vector2 b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RectTransformBinding : public ScriptComponentTest
{
protected:
    // A game object with a rect transform; its managed transform.
    ManagedRect* NewRect(const char* name)
    {
        // The component list names RectTransform, so the object gets that as its transform. The
        // cast to the managed type below relies on it, and the first test checks the class.
        const char* rectTransform = "RectTransform";
        ::GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &rectTransform, 1);
        // The object is recorded by instance ID and not by pointer, so the entry can outlast the
        // object, as it does in the test that destroys one.
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return static_cast<ManagedRect*>(GetOrCreateScriptingObject(gameObject.GetTransform()));
    }
};

TEST_F(RectTransformBinding, AnEngineRectTransformIsAManagedRectTransform)
{
    ManagedRect* rect = NewRect("Panel");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(rect), ManagedRect::GetScriptingClassStatic());
    rect->set_position(TavixEngine::Vector3{1.0f, 2.0f, 0.0f});  // Transform's members stay
    EXPECT_EQ(rect->get_position().y, 2.0f);
}

TEST_F(RectTransformBinding, LayoutValuesAndTheDerivedRectangle)
{
    ManagedRect* screen = NewRect("Screen");
    // With the pivot in the lower left corner the rectangle starts at the origin, which gives 0,
    // 0, 800, 600 and keeps the child's numbers simple.
    screen->set_pivot(Vector2{0.0f, 0.0f});
    screen->set_sizeDelta(Vector2{800.0f, 600.0f});
    Rect r = screen->get_rect();
    EXPECT_EQ((std::array<float, 4>{r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}),
              (std::array<float, 4>{0.0f, 0.0f, 800.0f, 600.0f}));

    ManagedRect* child = NewRect("Child");
    // The false keeps the layout values instead of the world position.
    child->SetParent(screen, false);
    struct Step
    {
        void (ManagedRect::*set)(Vector2);
        Vector2 (ManagedRect::*get)();
        Vector2 value;
        std::array<float, 4> rect;  // the child's rectangle afterwards
    };
    // The steps build on each other, so their order matters. Size 200 by 100 around a middle pivot
    // starts at -100, -50. Pivot (0, 1) moves that to 0, -100. Anchors from 0 to 0.5 add half the
    // parent, 400 and 300, giving 600 by 400. Anchors from 0 to 1 add all of it, giving 1000 by
    // 700. The anchored position moves the rectangle's origin, so the rectangle itself stays the
    // same.
    const Step steps[] = {
        {&ManagedRect::set_sizeDelta,
         &ManagedRect::get_sizeDelta,
         {200, 100},
         {-100, -50, 200, 100}},
        {&ManagedRect::set_pivot, &ManagedRect::get_pivot, {0, 1}, {0, -100, 200, 100}},
        {&ManagedRect::set_anchorMin, &ManagedRect::get_anchorMin, {0, 0}, {0, -400, 600, 400}},
        {&ManagedRect::set_anchorMax, &ManagedRect::get_anchorMax, {1, 1}, {0, -700, 1000, 700}},
        {&ManagedRect::set_anchoredPosition,
         &ManagedRect::get_anchoredPosition,
         {5, 7},
         {0, -700, 1000, 700}},
    };
    for (const Step& step : steps)
    {
        (child->*step.set)(step.value);
        EXPECT_TRUE(SameBits((child->*step.get)(), step.value));
        Rect c = child->get_rect();
        EXPECT_EQ((std::array<float, 4>{c.m_XMin, c.m_YMin, c.m_Width, c.m_Height}), step.rect);
    }
    EXPECT_EQ(child->get_localPosition().x, 5.0f);  // the anchored position moved the pivot
}

TEST_F(RectTransformBinding, ValuesWithinTheToleranceKeepTheStoredOne)
{
    ManagedRect* rect = NewRect("Panel");
    // Worked for 0.5: the floor of 0.00008 applies, so a change of 0.00007 is dropped and one of
    // 0.0001 is stored. At 1000 the relative part is larger, 0.000001 x 1000 = 0.001, so 0.0009 is
    // dropped and 0.002 is stored.
    struct Case
    {
        Vector2 stored;
        Vector2 set;
        bool kept;
    };
    // The tolerance is max(0.000001 x the larger magnitude, 0.00008), exclusive.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.50007f, 0.5f}, true},
        {{0.5f, 0.5f}, {0.5f, 0.49993f}, true},
        {{0.5f, 0.5f}, {0.5001f, 0.5f}, false},
        {{1000.0f, 0.0f}, {1000.0009f, 0.0f}, true},  // 0.001 at this magnitude
        {{1000.0f, 0.0f}, {1000.002f, 0.0f}, false},
        {{0.0f, 0.0f}, {0.0f, -0.0001f}, false},
    };
    struct Property
    {
        void (ManagedRect::*set)(Vector2);
        Vector2 (ManagedRect::*get)();
    };
    for (Property p :
         {Property{&ManagedRect::set_pivot, &ManagedRect::get_pivot},
          Property{&ManagedRect::set_anchoredPosition, &ManagedRect::get_anchoredPosition}})
    {
        for (const Case& c : cases)
        {
            (rect->*p.set)(c.stored);
            // Stored values go through the same near-equality. A case whose stored value lies too
            // close to what the case before left behind would not take, and this stops the test
            // there.
            ASSERT_TRUE(SameBits((rect->*p.get)(), c.stored));
            (rect->*p.set)(c.set);
            // The vector is kept or replaced as a whole. One component beyond the tolerance is
            // enough to store the new value.
            EXPECT_TRUE(SameBits((rect->*p.get)(), c.kept ? c.stored : c.set))
                << c.stored.x << "," << c.stored.y << " <- " << c.set.x << "," << c.set.y;
        }
    }
}

TEST_F(RectTransformBinding, GoneOrNullRectTransformsRaiseTheEmptyNullReference)
{
    ManagedRect* gone = NewRect("Gone");
    ::Object* engine = ScriptingObjectGetEnginePtr(gone);
    // The engine pointer was fetched beforehand, while the object was alive. The whole game object
    // is destroyed, and its transform goes with it.
    DestroyObjectImmediate(&static_cast<::RectTransform*>(engine)->GetGameObject());
    const Thrown emptyNull{"NullReferenceException", ""};
    EXPECT_EQ(ThrownWithMessage([&] { gone->get_rect(); }), emptyNull);
    EXPECT_EQ(ThrownWithMessage([&] { gone->get_pivot(); }), emptyNull);
    EXPECT_EQ(ThrownWithMessage([&] { gone->set_sizeDelta(Vector2{1.0f, 1.0f}); }), emptyNull);
    Vector2 value{};
    // Calls the internal form directly, since a null object cannot be reached through a member
    // call. The value comes back through the second argument.
    EXPECT_EQ(
        ThrownWithMessage(
            [&]
            { TavixEngine::RectTransformInternalCalls::INTERNAL_get_anchorMin(nullptr, value); }),
        emptyNull);
}
}  // namespace

// The parent property warns for a rect transform, then sets the parent all the
// same; a plain transform's parent is set without a word.
TEST_F(RectTransformBinding, ParentPropertyWarnsForARectTransformAndSetsIt)
{
    ManagedRect* screen = NewRect("Screen");
    ManagedRect* child = NewRect("Child");
    // The expected warning is announced before the call that logs it.
    TestLog::ExpectWarning(
        "The parent of a RectTransform was set through the parent property, which keeps "
        "its world position, rotation and scale; SetParent(parent, false) keeps its "
        "layout values instead.");
    child->set_parent(screen);
    EXPECT_EQ(child->get_parent(), screen);

    // Naming Transform instead of RectTransform gives an object with a plain transform. Its parent
    // is still a rect transform, so the warning depends on the child's type and not on the
    // parent's.
    const char* transformName = "Transform";
    ::GameObject& plain = CreateGameObjectWithHideFlags("Plain", true, 0, &transformName, 1);
    m_GameObjects.push_back(plain.GetInstanceID());
    auto* transform =
        static_cast<TavixEngine::Transform*>(GetOrCreateScriptingObject(plain.GetTransform()));
    transform->set_parent(screen);
    EXPECT_EQ(transform->get_parent(), screen);
}
