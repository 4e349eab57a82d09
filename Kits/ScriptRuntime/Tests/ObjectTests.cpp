/*
 * Exercises the runtime's object, array and string primitives against the classes in
 * TestClasses.h. The object tests create instances both through the raw runtime calls, which
 * report failure with a null result, and through New and checked indexing, which throw
 * ScriptingThrownException around a managed exception object. The string tests convert in both
 * directions and compare exact units or bytes, with the ill-formed cases laid out in tables. Each
 * test builds its own objects, but all of them need the runtime to be running already.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

using namespace RuntimeTests;

namespace
{
// Copies by length rather than up to a terminator, so zero units inside the string take part in
// comparisons. The string must not be null.
std::u16string Units(const System::String* s)
{
    return std::u16string(s->GetChars(), static_cast<size_t>(s->get_Length()));
}
}  // namespace

TEST(ScriptRuntimeObjects, NewObjectsStartZeroedAndDispatchThroughTheirClass)
{
    // Without a constructor: every field zero, yet virtual calls reach the class.
    auto* raw = static_cast<Dog*>(ScriptRuntimeNewObject(Dog::GetScriptingClassStatic()));
    ASSERT_NE(raw, nullptr);
    // legs is the telling field here: the managed constructor would have set it to 4, so 0 shows
    // that the raw call ran no constructor.
    EXPECT_EQ(raw->legs, 0);
    EXPECT_EQ(raw->name, nullptr);
    EXPECT_EQ(raw->position.x, 0.0f);
    EXPECT_EQ(raw->pack, nullptr);
    Animal* asAnimal = raw;
    // Dog overrides Sound, giving 2 instead of Animal's 1, but inherits Weight, which stays 10.
    EXPECT_EQ(asAnimal->Sound(), 2);
    EXPECT_EQ(asAnimal->Weight(), 10);
    raw->barks = 3;
    ICounter* counter = raw;  // the interface part has its vtable too
    EXPECT_EQ(counter->Count(), 3);
    // Greet ignores its argument, so null is fine, and the length 4 is that of "woof".
    EXPECT_EQ(static_cast<IGreeter*>(raw)->Greet(nullptr)->get_Length(), 4);

    // New runs the managed constructor.
    EXPECT_EQ(New<Animal>()->legs, 4);
    EXPECT_EQ(New<Animal>(6)->legs, 6);
    // Puppy's Count adds 100 to barks, and barks is still zero, so 0 + 100 = 100.
    EXPECT_EQ(New<Puppy>()->Count(), 100);
}

TEST(ScriptRuntimeObjects, ClassesThatCannotHaveInstances)
{
    EXPECT_EQ(ScriptRuntimeNewObject(nullptr), nullptr);
    EXPECT_EQ(ScriptRuntimeNewObject(AbstractShape::GetScriptingClassStatic()), nullptr);
    EXPECT_EQ(ScriptRuntimeNewObject(ICounter::GetScriptingClassStatic()), nullptr);
    // Strings and arrays have a length that this call has no parameter for; they are made by
    // String::New and ScriptRuntimeNewArray instead.
    EXPECT_EQ(ScriptRuntimeNewObject(g_ScriptingBuiltinClasses[kScriptingBuiltinString]), nullptr);
    EXPECT_EQ(ScriptRuntimeNewObject(g_ScriptingBuiltinClasses[kScriptingBuiltinArray]), nullptr);
    EXPECT_EQ(
        ScriptRuntimeNewObject(ScriptRuntimeArrayClassGet(Animal::GetScriptingClassStatic(), 1)),
        nullptr);
    // A value type gives a zeroed box.
    System::Object* box = ScriptRuntimeNewObject(Point::GetScriptingClassStatic());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<Point*>(ScriptRuntimeUnbox(box))->y, 0.0f);
}

// The raw call answers null for the same class; New turns that case into an exception, so its
// callers need no null check.
TEST(ScriptRuntimeObjects, NewOfAClassWithoutInstancesThrowsAManagedException)
{
    try
    {
        New<AbstractShape>();
        FAIL() << "no exception";
    }
    catch (const ScriptingThrownException& e)
    {
        // Compares the exact class, so an exception of a derived or more general class would fail
        // here.
        EXPECT_EQ(e.GetException()->GetScriptingClass(),
                  System::MissingMethodException::GetScriptingClassStatic());
        EXPECT_EQ(std::string(e.GetException()->get_Message()->ToUTF8()),
                  "Cannot create an instance of the abstract class RuntimeTests.AbstractShape.");
    }
}

TEST(ScriptRuntimeObjects, BoxingKeepsClassAndData)
{
    int32_t i = -7;
    bool t = true;
    double d = 2.5;
    Point p{1.5f, -2.0f};
    Color c = Color::Green;
    // Labelled carries a reference, so its row checks that the pointer in the box is the same one,
    // not a copy of the string.
    Labelled l{9, System::String::New("x")};
    struct Row
    {
        ScriptingClass* klass;
        const void* data;
        size_t size;
    };
    const Row rows[] = {
        {ScriptingClassOfType<int32_t>(), &i, sizeof i},
        {ScriptingClassOfType<bool>(), &t, sizeof t},
        {ScriptingClassOfType<double>(), &d, sizeof d},
        {ScriptingClassOfType<Point>(), &p, sizeof p},
        {ScriptingClassOfType<Color>(), &c, sizeof c},
        {ScriptingClassOfType<Labelled>(), &l, sizeof l},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.klass->name);
        System::Object* box = ScriptRuntimeBox(row.klass, row.data);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ScriptRuntimeObjectGetClass(box), row.klass);
        // Compares all of sizeof, so the box must hold the value byte for byte, including any
        // padding between members.
        EXPECT_EQ(std::memcmp(ScriptRuntimeUnbox(box), row.data, row.size), 0);
        EXPECT_EQ(box->GetType(), ScriptRuntimeClassGetSystemType(row.klass));
    }
    // Reference classes are not boxed.
    Animal* a = New<Animal>();
    EXPECT_EQ(ScriptRuntimeBox(Animal::GetScriptingClassStatic(), &a), nullptr);
}

TEST(ScriptRuntimeObjects, ArraysAreZeroedWithElementsOfTheirClassSize)
{
    auto* points = System::ArrayOf<Point>::New(5);
    EXPECT_EQ(points->get_Length(), 5);
    for (Point& point : *points)
        EXPECT_EQ(point.x, 0.0f);
    (*points)[4] = Point{3, 4};
    // The elements start 32 bytes into the array object, and a Point is two floats, 8 bytes, so
    // element 4 lies at 32 + 4 * 8 = 64. A change to the array header or to Point's fields breaks
    // this.
    EXPECT_EQ(reinterpret_cast<char*>(&points->Data()[4]) - reinterpret_cast<char*>(points),
              32 + 4 * 8);

    auto* counters = System::ArrayOf<ICounter*>::New(2);
    EXPECT_EQ(ScriptRuntimeObjectGetClass(counters)->elementClass,
              ICounter::GetScriptingClassStatic());
    EXPECT_EQ(System::ArrayOf<bool>::New(3)->get_Length(), 3);
    // Length zero gives a real, empty array; only the negative length below is answered with null.
    EXPECT_NE(System::ArrayOf<int64_t>::New(0), nullptr);
    EXPECT_EQ(ScriptRuntimeNewArray(ScriptingClassOfType<int32_t>(), -1), nullptr);
    EXPECT_EQ(ScriptRuntimeNewArray(nullptr, 1), nullptr);
}

TEST(ScriptRuntimeObjects, CheckedIndexingThrowsTheManagedException)
{
    auto* numbers = System::ArrayOf<int32_t>::New(2);
    // The indices are just below the range, equal to the length, and the most negative value,
    // which would go wrong if the check negated or scaled the index first.
    for (int32_t index : {-1, 2, INT32_MIN})
    {
        try
        {
            (*numbers)[index] = 1;
            ADD_FAILURE() << "no exception for index " << index;
        }
        catch (const ScriptingThrownException& e)
        {
            EXPECT_NE(As<System::IndexOutOfRangeException>(e.GetException()), nullptr);
        }
    }
}

TEST(ScriptRuntimeStrings, DecodesUTF8AndReplacesIllFormedSequences)
{
    struct Row
    {
        std::string utf8;
        std::u16string units;
    };
    // An ill-formed input gives one U+FFFD for each longest valid beginning of a sequence, or for
    // a single byte if there is none. E2 82 is a valid beginning cut short, so it gives one. C0
    // can start nothing, and A0 may not follow ED, so there every byte is replaced separately.
    // U+1F600 becomes D83D DE00: 1F600 - 10000 = F600, whose upper ten bits are 3D and lower ten
    // 200.
    const Row rows[] = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                   // outside the basic plane: a pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // zero units are kept
        {"\x80", u"\uFFFD"},                                   // a lone continuation byte
        {"\xE2\x82", u"\uFFFD"},                               // cut short
        {"\xE2\x82x", u"\uFFFDx"},                             // the breaking byte starts again
        {"\xC0\x80", u"\uFFFD\uFFFD"},                         // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},     // past U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Row& row : rows)
    {
        // Passing the size keeps the row with a zero byte whole; reading up to a terminator would
        // stop after "a".
        System::String* s = System::String::New(row.utf8.data(), row.utf8.size());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Units(s), row.units) << "input of " << row.utf8.size() << " bytes";
        EXPECT_EQ(s->GetChars()[s->get_Length()], 0);  // zero-terminated
    }
}

TEST(ScriptRuntimeStrings, EncodesPairsAsOneCodePointAndLoneSurrogatesByTheirValue)
{
    struct Row
    {
        std::u16string units;
        std::string utf8;
    };
    // A pair is joined into one four-byte sequence, while a surrogate without its partner is
    // written as three bytes, D83D as ED A0 BD. Decoding replaces encoded surrogates, so such text
    // does not survive a round trip.
    const Row rows[] = {
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD83D)), "\xED\xA0\xBD"},             // high surrogate alone
        {std::u16string(1, char16_t(0xDE00)) + u"x", "\xED\xB8\x80x"},     // low surrogate first
        {std::u16string(u"\xDE00\xD83D", 2), "\xED\xB8\x80\xED\xA0\xBD"},  // reversed pair
    };
    for (const Row& row : rows)
    {
        // Four bytes for each unit is ample: one unit needs at most three bytes, and a pair needs
        // four for its two units.
        std::string out(row.units.size() * 4, '\0');
        size_t written = ScriptRuntimeUTF16ToUTF8(
            row.units.data(), static_cast<int32_t>(row.units.size()), out.data());
        // Cuts the buffer to the returned byte count; otherwise its unused zeros would make the
        // comparison fail.
        out.resize(written);
        EXPECT_EQ(out, row.utf8);
    }
}

TEST(ScriptRuntimeStrings, EqualityAndHashFollowTheText)
{
    System::String* a = System::String::New("same");
    System::String* b = System::String::New("same");
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // A shorter string that is a prefix, so comparing only the common length would wrongly
    // succeed.
    EXPECT_FALSE(a->Equals(System::String::New("sam")));
    EXPECT_FALSE(a->Equals(New<Tag>()));
    EXPECT_FALSE(a->Equals(nullptr));
    // Pointer comparison: a string's ToString answers the string itself, not a copy.
    EXPECT_EQ(a->ToString(), a);
    // Dog has no ToString of its own, so the answer is the namespace and class name.
    System::String* name = New<Dog>()->ToString();
    EXPECT_EQ(Units(name), u"RuntimeTests.Dog");
}
