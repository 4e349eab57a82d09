// The UI event records, the hit record, the list pools and the set-if-changed setters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/ListPool.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace EventRecordTests
{
using namespace TavixEngine;
using namespace TavixEngine::UI;
using System::Collections::Generic::List;

// The error the tests give to TestLog::ExpectError before they hand back an element that is
// already on top of the pool's stack.
const char kReleasedTwice[] =
    "An element was given back to the pool while it is the last one given back.";

// Checks a hit record against its empty state. That state is not all zero: the normal points up,
// (0, 1, 0), so a record that was merely zero-filled fails here. The checks are EXPECTs, so one
// run lists every field that is off.
void ExpectCleared(const RaycastResult& result)
{
    EXPECT_EQ(result.gameObject, nullptr);
    EXPECT_EQ(result.module, nullptr);
    EXPECT_EQ(result.distance, 0.0f);
    EXPECT_EQ(result.index, 0.0f);
    EXPECT_EQ(result.depth, 0);
    EXPECT_EQ(result.sortingLayer, 0);
    EXPECT_EQ(result.sortingOrder, 0);
    EXPECT_EQ(result.worldPosition.y, 0.0f);
    EXPECT_EQ(result.worldNormal.x, 0.0f);
    EXPECT_EQ(result.worldNormal.y, 1.0f);
    EXPECT_EQ(result.worldNormal.z, 0.0f);
    EXPECT_EQ(result.screenPosition.x, 0.0f);
    EXPECT_FALSE(result.get_isValid());
}

// The record is built without an event system, so its defaults must not depend on one. Two of them
// differ from zero: the pointer id is -1 and the drag threshold is on.
TEST(EventRecords, PointerRecordStartsWithItsDefaults)
{
    auto* data = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_FALSE(data->eligibleForClick);
    EXPECT_FALSE(data->dragging);
    EXPECT_EQ(data->button, PointerButton::Left);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(data->hovered, nullptr);
    EXPECT_EQ(data->hovered->get_Count(), 0);
    ExpectCleared(data->pointerCurrentRaycast);
    ExpectCleared(data->pointerPressRaycast);
    // Both hit records were just found to have no module, so neither getter has one to ask for a
    // camera and each must answer null.
    EXPECT_EQ(data->get_enterEventCamera(), nullptr);
    EXPECT_EQ(data->get_pressEventCamera(), nullptr);
    EXPECT_FALSE(data->IsPointerMoving());
    // One axis is enough to count as scrolling, and so is a negative amount: x stays 0 and y is
    // -1.
    data->scrollDelta = Vector2{0.0f, -1.0f};
    EXPECT_TRUE(data->IsScrolling());

    auto* move = New<MoveEventData>(static_cast<EventSystem*>(nullptr));
    EXPECT_EQ(move->get_moveDir(), MoveDirection::None);
}

// Use sets the mark and Reset takes it off again, so one record can serve for several events.
TEST(EventRecords, UseAndResetMarkTheRecord)
{
    auto* data = New<EventData>(static_cast<EventSystem*>(nullptr));
    EXPECT_FALSE(data->get_used());
    data->Use();
    EXPECT_TRUE(data->get_used());
    data->Reset();
    EXPECT_FALSE(data->get_used());
}

// The last press moves only when the pressed object really changes; setting the same object again
// must not overwrite it with that object.
TEST(EventRecords, PressingAnotherObjectRemembersTheLastPress)
{
    auto* data = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    // Plain managed objects cast to the game object type: the test needs just two distinct
    // addresses to compare, and reads nothing through them.
    auto* a = reinterpret_cast<GameObject*>(New<System::Object>());
    auto* b = reinterpret_cast<GameObject*>(New<System::Object>());
    struct Step
    {
        GameObject* press;
        GameObject* lastPress;
    };
    // One record goes through all the steps in order, so each row depends on those before it.
    // Pressing a twice leaves the last press null, b then makes it a, b again keeps a, and
    // releasing to null makes it b, which a second null keeps.
    const Step steps[] = {{a, nullptr}, {a, nullptr}, {b, a}, {b, a}, {nullptr, b}, {nullptr, b}};
    for (const Step& step : steps)
    {
        data->set_pointerPress(step.press);
        EXPECT_EQ(data->get_pointerPress(), step.press);
        EXPECT_EQ(data->get_lastPress(), step.lastPress);
    }
}

// The normal is first turned to the x axis, so Clear has to write the up vector back; zeroing the
// record or leaving the normal alone would both fail.
TEST(EventRecords, ClearingAHitKeepsTheUpNormal)
{
    RaycastResult result{};
    result.distance = 3.0f;
    result.depth = 7;
    result.worldNormal = Vector3{1.0f, 0.0f, 0.0f};
    result.Clear();
    ExpectCleared(result);
}

// Hit orders mixing raycasters with and without cameras need not be
// consistent: the list's sort must still end and keep every element.
std::mt19937 g_Coin(117);
// Ignores its arguments: a draw modulo 3 gives 0, 1 or 2, and taking 1 off gives -1, 0 or 1. The
// same pair can therefore compare differently each time it is asked for. The generator has a fixed
// seed, so a failing sequence comes back on the next run.
int32_t AnyOrder(int32_t, int32_t)
{
    return static_cast<int32_t>(g_Coin() % 3) - 1;
}

TEST(EventRecords, SortingWithAnInconsistentOrderKeepsEveryElement)
{
    auto* list = New<List<int32_t>>();
    for (int32_t i = 0; i < 1000; ++i)
        list->Add(i);
    list->Sort(System::Comparison<int32_t>::Bind<&AnyOrder>());
    std::vector<int32_t> values;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        values.push_back(list->get_Item(i));
    // The copy is sorted with a proper order. If each of 0 to 999 is still there once, the value
    // at i is i; a lost or doubled element shifts the ones after it and shows up.
    std::sort(values.begin(), values.end());
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(values[i], i);
}

// Release empties the list but keeps its storage, which is the gain of pooling: the next user
// fills it without growing it again.
TEST(ListPool, GivesBackTheSameListEmptyWithItsCapacity)
{
    using Pool = ListPool<System::Object*>;
    List<System::Object*>* list = Pool::Get();
    for (int i = 0; i < 3; ++i)
        list->Add(New<System::Object>());
    // Read before the release, as it is the figure the reused list is compared with.
    const int32_t capacity = list->get_Capacity();
    Pool::Release(list);
    EXPECT_EQ(list->get_Count(), 0);

    // The list released last is the first one handed out.
    List<System::Object*>* again = Pool::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Capacity(), capacity);
    List<System::Object*>* other = Pool::Get();
    EXPECT_NE(other, again);
    // Both lists go back, so the pool that these static calls share is not left short. They are
    // two different lists, so neither release counts as a repeat.
    Pool::Release(other);
    Pool::Release(again);
    EXPECT_TRUE(TestLog::Reports().empty());
}

// The second release finds the same list on top and logs, yet still pushes it, so the pool then
// holds it twice.
TEST(ListPool, GivingTheSameListBackTwiceLogsOnce)
{
    using Pool = ListPool<int32_t>;
    List<int32_t>* list = Pool::Get();
    Pool::Release(list);
    TestLog::ExpectError(kReleasedTwice);
    Pool::Release(list);
    EXPECT_EQ(TestLog::Reports().size(), 1u);
    // Both entries are now the same list: take them out again.
    EXPECT_EQ(Pool::Get(), list);
    // The pool is reached through static calls and outlives this test; a doubled entry left in it
    // would hand one list to two later callers.
    EXPECT_EQ(Pool::Get(), list);
}

// Gives SetValue an enumeration to compare, next to the primitives and structures.
enum class Side : int32_t
{
    Left,
    Right,
};

// Runs one assignment on a copy and checks both the answer and the stored value. The bytes are
// compared instead of using ==, since == calls NaN unequal to itself and cannot tell 0.0 from
// -0.0.
template <typename T>
void ExpectSetValue(T current, T value, bool changes)
{
    T field = current;
    EXPECT_EQ(PropertySetter::SetValue(field, value), changes);
    T expected = changes ? value : current;
    EXPECT_EQ(std::memcmp(&field, &expected, sizeof(T)), 0);
}

TEST(PropertySetter, SetValueChangesOnlyWhatDiffers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExpectSetValue(3, 3, false);
    ExpectSetValue(3, 4, true);
    ExpectSetValue(true, true, false);
    ExpectSetValue(true, false, true);
    ExpectSetValue<char16_t>(u'a', u'a', false);
    ExpectSetValue<char16_t>(u'a', u'b', true);
    ExpectSetValue(0.1f, 0.1f, false);
    ExpectSetValue(0.1f, std::nextafter(0.1f, 1.0f), true);  // exact comparison
    // The two zeros compare equal, so the field must keep its positive zero; the byte comparison
    // would notice the sign bit.
    ExpectSetValue(0.0f, -0.0f, false);
    ExpectSetValue(nan, nan, true);  // the primitive comparison
    ExpectSetValue(Side::Left, Side::Left, false);
    ExpectSetValue(Side::Left, Side::Right, true);
    // Structures use their boxed equality, where NaN equals NaN.
    ExpectSetValue(Vector2{1.0f, 2.0f}, Vector2{1.0f, 2.0f}, false);
    // The opposite result to the bare float above: a NaN inside a structure does not count as a
    // change.
    ExpectSetValue(Vector2{nan, 2.0f}, Vector2{nan, 2.0f}, false);
    ExpectSetValue(Vector2{1.0f, 2.0f}, Vector2{1.0f, 2.5f}, true);
}

// With a null current value there is no object whose equality could be asked, so null has to be
// handled first: null to null is no change, null to a is one.
TEST(PropertySetter, SetReferenceComparesWithTheCurrentValuesEquality)
{
    System::Object* a = New<System::Object>();
    System::Object* b = New<System::Object>();
    struct Case
    {
        System::Object* current;
        System::Object* value;
        bool changes;
    };
    const Case cases[] = {
        {nullptr, nullptr, false}, {nullptr, a, true}, {a, a, false}, {a, b, true},
        {a, nullptr, true},
    };
    for (const Case& c : cases)
    {
        System::Object* field = c.current;
        EXPECT_EQ(PropertySetter::SetReference(field, c.value), c.changes);
        // A refused change must leave the field as it was, and an accepted one must store the very
        // object passed.
        EXPECT_EQ(field, c.changes ? c.value : c.current);
    }
}
}  // namespace EventRecordTests
