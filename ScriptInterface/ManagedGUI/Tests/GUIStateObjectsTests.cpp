/*
 * Exercises three parts of the managed GUI: the cache that keeps one state object per control ID,
 * the object stack and the slider record. The cache tests ask GetOrCreate for a class and an ID
 * and compare pointers: the same pointer means the entry was kept, another one that it was
 * replaced. The small state classes above the tests differ only in what decides such a request,
 * such as their base class, their constructor or the abstract flag. They must also be registered
 * at global scope at the end, with the same member lists their bodies expand.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "ScriptInterface/ManagedGUI/GUIStateObjects.h"

namespace GUIStateObjectsTests
{
using ClassLibraryTests::ThrownClass;
using System::TypeOf;
using TavixEngine::GUIControlStateCache;

// The list is expanded twice, in the class body and in the registration at the end. The Field
// entry is what declares cursor, which the class body uses but doesn't spell out.
#define TEXT_STATE_MEMBERS(X)                                                                      \
    X(Field, int32_t, cursor, kScriptingFieldPublic)                                               \
    X(Constructor)

class TextState : public System::Object
{
    TAVIX_MANAGED_CLASS(TextState, System::Object)
    void ctor() { cursor = 3; }
    TAVIX_MANAGED_MEMBERS(TEXT_STATE_MEMBERS)
};

// Adds nothing to TextState but a class of its own, which is what separates an exact class match
// from a match through the base class.
class RichTextState : public TextState
{
    TAVIX_MANAGED_CLASS(RichTextState, TextState)
};

class SliderState : public System::Object
{
    TAVIX_MANAGED_CLASS(SliderState, System::Object)
};

#define NAMED_STATE_MEMBERS(X) X(Constructor)

// Has only a constructor with a parameter.
class NamedState : public System::Object
{
    TAVIX_MANAGED_CLASS(NamedState, System::Object)
    void ctor(int32_t) {}

    TAVIX_MANAGED_MEMBERS(NAMED_STATE_MEMBERS)
};

// SliderState lists no constructor either and can still be made, so the abstract flag alone is
// what gets this class refused.
#define ABSTRACT_STATE_MEMBERS(X) X(Flags, kScriptingTypeAbstract)

class AbstractState : public System::Object
{
    TAVIX_MANAGED_CLASS(AbstractState, System::Object)

    TAVIX_MANAGED_MEMBERS(ABSTRACT_STATE_MEMBERS)
};

// Control IDs of their own per test: the cache lives as long as the process.
TEST(GUIControlStateCache, OneObjectPerControlWhileTheClassStaysTheSame)
{
    System::Object* first = GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 101);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetScriptingClass(), TextState::GetScriptingClassStatic());
    EXPECT_EQ(static_cast<TextState*>(first)->cursor, 3);  // its constructor ran
    EXPECT_EQ(GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 101), first);

    // The request for 102 comes between two requests for 101, so a cache that remembered just the
    // last control would fail the final check.
    System::Object* other = GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 102);
    EXPECT_NE(other, first);
    EXPECT_EQ(GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 101), first);
}

TEST(GUIControlStateCache, AnotherClassReplacesTheEntry)
{
    System::Object* text = GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 201);
    System::Object* slider = GUIControlStateCache::GetOrCreate(TypeOf<SliderState>(), 201);
    EXPECT_EQ(slider->GetScriptingClass(), SliderState::GetScriptingClassStatic());
    // By now the entry for 201 holds a SliderState, so this is a second mismatch. A cache keyed by
    // class and ID together would hand back the first TextState here.
    System::Object* again = GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 201);
    EXPECT_NE(again, text);
    EXPECT_EQ(again->GetScriptingClass(), TextState::GetScriptingClassStatic());
}

TEST(GUIControlStateCache, AnObjectOfADerivedClassIsReplaced)
{
    // A RichTextState would pass a cast to TextState, yet it must not be handed out for one: the
    // classes have to be equal, not just related.
    System::Object* rich = GUIControlStateCache::GetOrCreate(TypeOf<RichTextState>(), 301);
    System::Object* plain = GUIControlStateCache::GetOrCreate(TypeOf<TextState>(), 301);
    EXPECT_NE(plain, rich);
    EXPECT_EQ(plain->GetScriptingClass(), TextState::GetScriptingClassStatic());
}

TEST(GUIControlStateCache, AClassThatCannotBeMadeRaisesAndLeavesTheEntry)
{
    // This object stays in entry 401 through the whole loop, so every case also checks that its
    // own failure didn't drop or replace it.
    System::Object* kept = GUIControlStateCache::GetOrCreate(TypeOf<SliderState>(), 401);
    struct Case
    {
        System::Type* type;
        ScriptingClass* thrown;
    };
    const Case cases[] = {
        {nullptr, System::ArgumentNullException::GetScriptingClassStatic()},
        {TypeOf<NamedState>(), System::MissingMethodException::GetScriptingClassStatic()},
        {TypeOf<AbstractState>(), System::MissingMethodException::GetScriptingClassStatic()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ThrownClass([&] { GUIControlStateCache::GetOrCreate(c.type, 401); }), c.thrown);
        EXPECT_EQ(GUIControlStateCache::GetOrCreate(TypeOf<SliderState>(), 401), kept);
    }
}

TEST(GUIObjectStack, StartsEmptyAndIsLastInFirstOut)
{
    auto* stack = New<TavixEngine::GUIObjectStack>();
    EXPECT_EQ(stack->get_Count(), 0);
    EXPECT_EQ(ThrownClass([&] { stack->Pop(); }),
              System::InvalidOperationException::GetScriptingClassStatic());
    System::Object* objects[20];
    for (System::Object*& o : objects)
    {
        o = New<SliderState>();
        stack->Push(o);  // grows past its first array
    }
    // Peek must leave objects[19] in place, because the loop below expects the first Pop to return
    // it again.
    EXPECT_EQ(stack->Peek(), objects[19]);
    for (int i = 19; i >= 0; --i)
        EXPECT_EQ(stack->Pop(), objects[i]);
    EXPECT_EQ(stack->get_Count(), 0);
}

TEST(GUISliderRecord, StoresEachArgumentInItsField)
{
    TavixEngine::GUISliderRecord record{};
    auto* track = New<TavixEngine::GUIStyle>();
    // Nearly all arguments differ from each other, so two swapped fields would show: the
    // rectangle's 1 and 4, then 0.5, 0.1, -1 and 1 for value, size, start and end.
    record.ctor(TavixEngine::Rect{1, 2, 3, 4}, 0.5f, 0.1f, -1.0f, 1.0f, track, nullptr, true, 9);
    EXPECT_EQ(record.position.m_XMin, 1.0f);
    EXPECT_EQ(record.position.m_Height, 4.0f);
    EXPECT_EQ(record.value, 0.5f);
    EXPECT_EQ(record.size, 0.1f);
    EXPECT_EQ(record.start, -1.0f);
    EXPECT_EQ(record.end, 1.0f);
    EXPECT_EQ(record.trackStyle, track);
    EXPECT_EQ(record.thumbStyle, nullptr);
    EXPECT_TRUE(record.horizontal);
    EXPECT_EQ(record.controlID, 9);
}
}  // namespace GUIStateObjectsTests

using namespace GUIStateObjectsTests;
// The registrations name the classes without their namespace, which is why the using directive has
// to stand before them.
TAVIX_MANAGED_CLASS_REGISTRATION(TextState, "RuntimeTests", "GUIStateObjectsTests", "TextState",
                                 TEXT_STATE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(RichTextState, "RuntimeTests", "GUIStateObjectsTests",
                                 "RichTextState", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(SliderState, "RuntimeTests", "GUIStateObjectsTests", "SliderState",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(NamedState, "RuntimeTests", "GUIStateObjectsTests", "NamedState",
                                 NAMED_STATE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AbstractState, "RuntimeTests", "GUIStateObjectsTests",
                                 "AbstractState", ABSTRACT_STATE_MEMBERS);
