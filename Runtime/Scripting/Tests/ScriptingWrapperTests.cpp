/*
 * Checks the engine's scripting wrappers against small managed classes that are defined here and
 * registered under the image and namespace ScriptingTests. A class with members keeps them in a
 * list macro that is expanded in the class and again in its registration, and the list order
 * becomes the metadata order the tests index by. The tests fetch classes by name through
 * TestClass, call a wrapper and compare the answer with the registration or with the C++ object
 * behind it. The invocation tests call methods of Thrower and expect failures as exception
 * objects, not as C++ exceptions. The script runtime has to be running before a test body starts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace ScriptingTests
{
// Together with SpecialMarker this gives two attribute classes of which one derives from the
// other, so a query that also accepts subclasses can be told from one that matches exactly.
class Marker : public System::Object
{
    TAVIX_MANAGED_CLASS(Marker, System::Object)
};
// Carrying this attribute must not count as carrying Marker, although the class derives from it.
// ClassQueries checks that on the field marked.
class SpecialMarker : public Marker
{
    TAVIX_MANAGED_CLASS(SpecialMarker, Marker)
};

// ClassQueries reads the 64-bit base back through ScriptingClassEnumBaseType, and the field
// Derived::wide of this type is the one named in the message about unsupported enumerations.
enum class Wide : int64_t
{
    Far = 1,
};
TAVIX_MANAGED_ENUM(Wide)
TAVIX_MANAGED_ENUM_METADATA(Wide, "ScriptingTests", "ScriptingTests", "Wide");

// A member list applies X to each entry. It may name a class declared further down, since nothing
// is looked up until the list is expanded inside that class and at its registration.
#define I_SHAPE_MEMBERS(X) X(Method, Corners, kScriptingMethodPublic | kScriptingMethodAbstract)

// Gives Derived a second C++ base, so a pointer to the interface part and a pointer to the whole
// object have to be converted into each other. GenericListsAndArrays relies on that.
class IShape
{
    TAVIX_MANAGED_INTERFACE(IShape)
    virtual int32_t Corners() = 0;

    TAVIX_MANAGED_MEMBERS(I_SHAPE_MEMBERS)
};

// The order of the methods is the order ScriptingClassGetMethods returns and the tests index:
// Run() is 0, StaticInBase is 4. Run has two overloads, so each entry needs a cast to pick one
// address. An Attribute entry belongs to the member before it; SpecialMarker therefore lands on
// OnlyInBase, the last name of the Methods entry.
#define BASE_MEMBERS(X)                                                                            \
    X(Field, int32_t, baseField, kScriptingFieldPublic)                                            \
    X(MethodAs, "Run", static_cast<void (Base::*)()>(&Base::Run))                                  \
    X(MethodAs, "Run", static_cast<void (Base::*)(int32_t)>(&Base::Run))                           \
    X(Methods, Make, OnlyInBase)                                                                   \
    X(Attribute, SpecialMarker)                                                                    \
    X(Method, StaticInBase)

class Base : public System::Object
{
    TAVIX_MANAGED_CLASS(Base, System::Object)

    void Run() {}
    void Run(int32_t) {}
    // Static and without parameters, while Derived::Make is an instance method with one. From
    // Derived it is found by asking for zero parameters or for static methods; a plain search by
    // name stops at Derived::Make.
    static int32_t Make() { return 1; }
    void OnlyInBase() {}
    static void StaticInBase(int32_t) {}

    TAVIX_MANAGED_MEMBERS(BASE_MEMBERS)
};

// ClassAttribute marks the class itself, whereas Attribute marks the field before it. The generic
// Convert stands ahead of the ordinary one, so a search that took the first matching name would
// return it. RunStatic is registered as Run too, which gives the managed class a static overload
// beside the one with two parameters. Inserting a method or field shifts the indices used in the
// tests.
#define DERIVED_MEMBERS(X)                                                                         \
    X(ClassAttribute, Marker)                                                                      \
    X(Interface, IShape)                                                                           \
    X(GenericMethod, "Convert", 1)                                                                 \
    X(Method, Convert)                                                                             \
    X(MethodAs, "Run", static_cast<void (Derived::*)(int32_t, int32_t)>(&Derived::Run))            \
    X(MethodAs, "Run", &Derived::RunStatic)                                                        \
    X(Method, Make)                                                                                \
    X(Field, int32_t, plain, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, marked, kScriptingFieldPrivate)                                              \
    X(Attribute, SpecialMarker)                                                                    \
    X(Field, Wide, wide, kScriptingFieldPublic)

class Derived : public Base, public IShape
{
    TAVIX_MANAGED_CLASS(Derived, Base)

    void Convert(int32_t) {}
    void Run(int32_t, int32_t) {}
    static void RunStatic() {}
    int32_t Make(int32_t value) { return value; }
    // The 4 is read back through an IShape pointer kept in a managed array, which shows that the
    // stored pointer addresses the interface part.
    int32_t Corners() override { return 4; }

    TAVIX_MANAGED_MEMBERS(DERIVED_MEMBERS)
};

// The first two fields are the ones the instance id and engine pointer wrappers write and read,
// found by these names. Their order also fixes the offsets EngineObjectFieldsAndConstruction
// expects.
#define WRAPPER_MEMBERS(X)                                                                         \
    X(Field, int32_t, m_InstanceID, kScriptingFieldPublic)                                         \
    X(Field, void*, m_CachedPtr, kScriptingFieldPublic)                                            \
    X(Field, int32_t, constructed, kScriptingFieldPublic)                                          \
    X(Constructor)

// The engine's view of a managed engine object.
class Wrapper : public System::Object
{
    TAVIX_MANAGED_CLASS(Wrapper, System::Object)

    void ctor() { constructed = 1; }

    TAVIX_MANAGED_MEMBERS(WRAPPER_MEMBERS)
};

#define FAILING_CONSTRUCTOR_MEMBERS(X) X(Constructor)

// Invoking this constructor must hand the exception back through the out parameter. Allocation
// alone does not run ctor, so the object exists before the failure.
class FailingConstructor : public System::Object
{
    TAVIX_MANAGED_CLASS(FailingConstructor, System::Object)

    void ctor() { RaiseArgumentException("constructor failed"); }

    TAVIX_MANAGED_MEMBERS(FAILING_CONSTRUCTOR_MEMBERS)
};

#define FAILING_INITIALIZER_MEMBERS(X) X(ClassInitializer, &FailingInitializer::cctor)

// Here the failure comes from the class initializer, which belongs to the class and not to one
// object. ScriptingObjectNew is expected to answer with null.
class FailingInitializer : public System::Object
{
    TAVIX_MANAGED_CLASS(FailingInitializer, System::Object)

    static void cctor() { RaiseArgumentException("initializer failed"); }

    TAVIX_MANAGED_MEMBERS(FAILING_INITIALIZER_MEMBERS)
};
}  // namespace ScriptingTests

using namespace ScriptingTests;

// The strings of the registrations are what TestClass and ScriptRuntimeClassFromName search by, so
// renaming a class means changing its registration and the lookups together.
TAVIX_MANAGED_CLASS_REGISTRATION(Marker, "ScriptingTests", "ScriptingTests", "Marker",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(SpecialMarker, "ScriptingTests", "ScriptingTests", "SpecialMarker",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(IShape, "ScriptingTests", "ScriptingTests", "IShape",
                                 I_SHAPE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Base, "ScriptingTests", "ScriptingTests", "Base", BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Derived, "ScriptingTests", "ScriptingTests", "Derived",
                                 DERIVED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Wrapper, "ScriptingTests", "ScriptingTests", "Wrapper",
                                 WRAPPER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(FailingConstructor, "ScriptingTests", "ScriptingTests",
                                 "FailingConstructor", FAILING_CONSTRUCTOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(FailingInitializer, "ScriptingTests", "ScriptingTests",
                                 "FailingInitializer", FAILING_INITIALIZER_MEMBERS);

namespace
{
// Looks the class up at the time of the call, which needs the initialised runtime. The tests
// compare the result by pointer, so the same class has to give the same pointer each time.
ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromImage(ScriptRuntimeFindImage("ScriptingTests"), "ScriptingTests",
                                   name);
}

// Builds the result from pointer and length, so a zero inside the string does not cut it short. A
// null string gives an empty text.
std::string Text(ScriptingStringPtr s)
{
    EngineString text = ScriptingStringToStdString(s);
    return std::string(text.data(), text.size());
}

// Accepts null, so it can be streamed into an assertion message whether or not an exception was
// raised.
std::string MessageOf(ScriptingExceptionPtr exception)
{
    return exception != nullptr ? Text(exception->m_Message) : std::string("(no exception)");
}

// The name comes from the type and carries the namespace: System.ArgumentException, not just
// ArgumentException. The returned text belongs to the caller and is released with ScriptingFree,
// after it has been copied. The object must not be null; the tests assert that first.
std::string ClassNameOf(ScriptingObjectPtr object)
{
    char* name = ScriptingTypeGetName(ScriptingClassGetType(ScriptingObjectGetClass(object)));
    std::string text = name;
    ScriptingFree(name);
    return text;
}
}  // namespace

// The search starts at the given class and goes on to the base when nothing there fits name, count
// and flags. Run with count 1 fits neither overload in Derived, which take two parameters and
// none, so Base::Run(int32_t) is the answer. With flag 8 the base is left out and the answer is
// null.
TEST(ScriptingClassFindMethod, CountFlagsOverloadsAndBaseClasses)
{
    ScriptingClassPtr base = TestClass("Base");
    ScriptingClassPtr derived = TestClass("Derived");
    dynamic_array<ScriptingMethodPtr> baseMethods;
    dynamic_array<ScriptingMethodPtr> derivedMethods;
    ScriptingClassGetMethods(base, baseMethods);
    ScriptingClassGetMethods(derived, derivedMethods);
    // Asserted, not just expected: the table below reads up to element 4 of both arrays, so a
    // shorter list has to stop the test here.
    ASSERT_EQ(baseMethods.size(), 5u);
    ASSERT_EQ(derivedMethods.size(), 5u);
    // Base: 0 Run(), 1 Run(int), 2 static Make(), 3 OnlyInBase(), 4 static StaticInBase(int)
    // Derived: 0 Convert<T>(T) (open generic), 1 Convert(int), 2 Run(int, int), 3 static Run(), 4
    // Make(int)
    struct Row
    {
        ScriptingClassPtr klass;
        const char* name;
        // Number of parameters wanted, or -1 for any number.
        int32_t count;
        int32_t flags;
        ScriptingMethodPtr expected;
    };
    // Flags can be combined. Run with -1 and 4 | 1 asks for an instance method without parameters:
    // the only parameterless Run in Derived is static, so the search moves on to Base::Run().
    const Row rows[] = {
        {derived, "Run", -1, 0, derivedMethods[2]},  // the first overload in metadata order
        {derived, "Run", 0, 0, derivedMethods[3]},
        {derived, "Run", 1, 0, baseMethods[1]},  // none in Derived: the base is searched
        {derived, "Run", 2, 0, derivedMethods[2]},
        {derived, "Run", 0, 1, baseMethods[0]},      // 1: instance methods only
        {derived, "Run", -1, 2, derivedMethods[3]},  // 2: static methods only
        {derived, "Run", -1, 4, derivedMethods[3]},  // 4: no parameters
        {derived, "Run", -1, 4 | 1, baseMethods[0]},
        {derived, "Run", -1, 8, derivedMethods[2]},  // 8: this class only
        {derived, "Run", 1, 8, nullptr},
        {derived, "OnlyInBase", -1, 0, baseMethods[3]},
        {derived, "OnlyInBase", -1, 8, nullptr},
        {derived, "Make", -1, 0, derivedMethods[4]},  // the derived method hides the base's
        {derived, "Make", -1, 2, baseMethods[2]},
        {derived, "StaticInBase", -1, 1, nullptr},
        {derived, "StaticInBase", 1, 2 | 8, nullptr},
        {derived, "Convert", -1, 0, derivedMethods[1]},  // never the open generic method
        {derived, "Missing", -1, 0, nullptr},
        {derived, "run", -1, 0, nullptr},  // names compare byte for byte
        {base, "Run", 2, 0, nullptr},
        {base, "Make", -1, 1, nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScriptingClassFindMethod(row.klass, row.name, row.count, row.flags), row.expected)
            << row.klass->name << "." << row.name << " count " << row.count << " flags "
            << row.flags;
}

// A surrogate pair becomes one sequence of four bytes, while a surrogate without its partner is
// encoded by itself in three bytes, neither replaced nor dropped. 0xD800, for example, splits into
// the bits 1101, 100000 and 000000, which gives ED A0 80.
TEST(ScriptingStringToStdString, CharactersOutsideTheBasicPlaneAndUnpairedSurrogates)
{
    struct Row
    {
        std::u16string units;
        std::string utf8;
    };
    // A hex escape takes every hex digit that follows, so the b after BF sits in a literal of its
    // own. The row with a zero inside passes the length 3, because construction from a bare
    // pointer would stop after the x.
    const Row rows[] = {
        {u"ascii", "ascii"},
        {u"\U0001F600\U00010348", "\xF0\x9F\x98\x80\xF0\x90\x8D\x88"},
        {std::u16string(1, char16_t(0xD800)), "\xED\xA0\x80"},
        {std::u16string(u"a") + char16_t(0xDFFF) + u"b", "a\xED\xBF\xBF"
                                                         "b"},
        {std::u16string(u"\U0001F600") + char16_t(0xD83D), "\xF0\x9F\x98\x80\xED\xA0\xBD"},
        {std::u16string(u"x\0y", 3), std::string("x\0y", 3)},
    };
    for (const Row& row : rows)
    {
        // Made from UTF-16 units directly, since an unpaired surrogate has no valid UTF-8 form to
        // start from.
        ScriptingStringPtr s =
            System::String::New(row.units.data(), static_cast<int32_t>(row.units.size()));
        EXPECT_EQ(Text(s), row.utf8);
    }
    // Characters outside the basic plane survive the way in and out.
    EXPECT_EQ(Text(ScriptingStringNew("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Text(ScriptingStringNewLen("abc", 2)), "ab");
}

TEST(ScriptingWrappers, NullGivesNeutralAnswersWhereTheWrapperReadsAField)
{
    EXPECT_EQ(ScriptingObjectGetInstanceID(nullptr), 0);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(nullptr), nullptr);
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0);
    EXPECT_EQ(ScriptingStringToStdString(nullptr), EngineString());
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingNullObjectOfClass(TestClass("Base")), nullptr);
}

// Making an object and running its constructor are separate steps. The written values are checked
// through the getters and again on the C++ fields, so a getter and setter that agreed on a wrong
// place would still be noticed.
TEST(ScriptingWrappers, EngineObjectFieldsAndConstruction)
{
    ScriptingClassPtr wrapperClass = TestClass("Wrapper");
    ScriptingObjectPtr wrapper = ScriptingObjectNew(wrapperClass);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(static_cast<Wrapper*>(wrapper)->constructed, 0);  // no constructor ran
    EXPECT_EQ(ScriptingObjectSetInstanceID(wrapper, -10042), wrapper);
    // A made-up address: the test stores and compares it but does not read through it.
    Object* engineObject = reinterpret_cast<Object*>(uintptr_t(0x1234560));
    EXPECT_EQ(ScriptingObjectSetEnginePtr(wrapper, engineObject), wrapper);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), -10042);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(wrapper), engineObject);
    EXPECT_EQ(static_cast<Wrapper*>(wrapper)->m_InstanceID, -10042);
    EXPECT_EQ(static_cast<Wrapper*>(wrapper)->m_CachedPtr, static_cast<void*>(engineObject));
    // Offsets count from the start of the object, so the first field comes at 16, behind the
    // object part. The int32_t ends at 20, and the pointer needs alignment to 8, which puts it at
    // 24.
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetFieldByName(wrapperClass, "m_InstanceID")),
              16);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetFieldByName(wrapperClass, "m_CachedPtr")),
              24);

    // Has to stay null through the constructor that succeeds; the same variable then receives the
    // exception of the one that fails.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectInvokeDefaultConstructor(wrapper, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<Wrapper*>(wrapper)->constructed, 1);

    ScriptingObjectPtr failing = ScriptingObjectNew(TestClass("FailingConstructor"));
    ScriptingObjectInvokeDefaultConstructor(failing, &exception);
    EXPECT_EQ(MessageOf(exception), "constructor failed");

    // A class initialiser that throws: the object is not made, nothing escapes.
    ScriptingClassPtr failingInitializer = ScriptRuntimeClassFromName(
        ScriptRuntimeFindImage("ScriptingTests"), "ScriptingTests", "FailingInitializer");
    EXPECT_EQ(ScriptingObjectNew(failingInitializer), nullptr);
}

// The expected answers follow from DERIVED_MEMBERS, BASE_MEMBERS and the registrations, so a
// change to those has to be carried over here.
TEST(ScriptingWrappers, ClassQueries)
{
    ScriptingClassPtr derived = TestClass("Derived");
    ScriptingClassPtr marker = TestClass("Marker");
    ScriptingClassPtr special = TestClass("SpecialMarker");
    EXPECT_STREQ(ScriptingClassGetName(derived), "Derived");
    EXPECT_STREQ(ScriptingClassGetNamespace(derived), "ScriptingTests");
    EXPECT_STREQ(ScriptingClassGetAssemblyName(derived), "ScriptingTests");
    EXPECT_STREQ(ScriptingClassGetAssemblyName(ScriptingObjectGetClass(ScriptingStringNew(""))),
                 "mscorlib");
    EXPECT_EQ(ScriptingClassGetParent(derived), TestClass("Base"));
    // An implemented interface counts for this query, although the parent of Derived is Base.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(derived, TestClass("IShape")));
    EXPECT_TRUE(ScriptingClassIsInterface(TestClass("IShape")));
    EXPECT_FALSE(ScriptingClassIsInterface(derived));

    // Attributes of exactly the class asked for.
    EXPECT_TRUE(ScriptingClassHasAttribute(derived, marker));
    EXPECT_FALSE(ScriptingClassHasAttribute(derived, special));
    ScriptingFieldPtr marked = ScriptingClassGetFieldByName(derived, "marked");
    EXPECT_TRUE(ScriptingFieldHasAttribute(marked, special));
    EXPECT_FALSE(ScriptingFieldHasAttribute(marked, marker));
    // The method is found through Derived and still carries the attribute given to it in Base.
    EXPECT_TRUE(ScriptingMethodHasAttribute(ScriptingClassFindMethod(derived, "OnlyInBase", -1, 0),
                                            special));

    // Fields by name reach the bases; the own fields come in metadata order.
    EXPECT_EQ(ScriptingFieldGetParent(ScriptingClassGetFieldByName(derived, "baseField")),
              TestClass("Base"));
    EXPECT_EQ(ScriptingClassGetFieldByName(derived, "missing"), nullptr);
    dynamic_array<ScriptingFieldPtr> fields;
    // Returns own fields only: plain, marked and wide. Index 2 is therefore the enumeration field
    // used further down, and baseField, though reachable by name, is not among them.
    ScriptingClassGetFields(derived, fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_STREQ(ScriptingFieldGetName(fields[0]), "plain");
    EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(fields[0])));
    EXPECT_TRUE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(fields[2])));
    // Public access has to be recognised beside other flags, so comparing the whole flag word with
    // kScriptingFieldPublic would not do.
    EXPECT_TRUE(ScriptingFieldIsPublic(kScriptingFieldPublic | kScriptingFieldStatic));

    // An enumeration with a 64-bit base type.
    ScriptingClassPtr wide = ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(fields[2]));
    EXPECT_TRUE(ScriptingClassIsEnum(wide));
    EXPECT_EQ(ScriptingTypeGetType(ScriptingClassEnumBaseType(wide)), 10);
    EXPECT_EQ(ScriptingClassEnumBaseType(derived), nullptr);
    // The message names the enumeration with its namespace but the declaring class without.
    EXPECT_EQ(
        FormatUnsupportedEnumTypeMessage(fields[2]),
        "Unsupported enum type 'ScriptingTests.Wide' used for field 'wide' in class 'Derived'");

    // Methods: parameters, result, the open generic's parameter counts as an interface.
    ScriptingMethodPtr make = ScriptingClassFindMethod(derived, "Make", 1, 0);
    EXPECT_STREQ(ScriptingMethodGetName(make), "Make");
    EXPECT_EQ(ScriptingMethodGetParameterCount(make), 1);
    EXPECT_EQ(ScriptingTypeGetType(ScriptingMethodGetParameterType(make, 0)), 8);
    // Make has one parameter, so index 1 is the first one past the end and gives null.
    EXPECT_EQ(ScriptingMethodGetParameterType(make, 1), nullptr);
    EXPECT_EQ(ScriptingTypeGetType(ScriptingMethodGetReturnType(make)), 8);
    EXPECT_EQ(ScriptingMethodGetClass(make), derived);
    EXPECT_TRUE(ScriptingMethodIsInstance(make));
    // With count 0 Derived::Make does not fit, and the static Base::Make() is found instead.
    EXPECT_FALSE(ScriptingMethodIsInstance(ScriptingClassFindMethod(derived, "Make", 0, 0)));
    dynamic_array<ScriptingMethodPtr> methods;
    ScriptingClassGetMethods(derived, methods);
    EXPECT_TRUE(ScriptingClassIsInterface(
        ScriptingClassFromType(ScriptingMethodGetParameterType(methods[0], 0))));
}

TEST(ScriptingWrappers, GenericListsAndArrays)
{
    using System::Collections::Generic::List;
    ScriptingClassPtr list = List<int32_t>::GetScriptingClassStatic();
    EXPECT_TRUE(ScriptingClassIsGenericList(list));
    // A list over a concrete element type is a generic list but has no open type parameter, so it
    // does not count as generic. The definition List`1 does.
    EXPECT_FALSE(ScriptingClassIsGeneric(list));
    EXPECT_TRUE(ScriptingClassIsGeneric(
        ScriptingClassFromImage(ScriptingCorlibImage(), "System.Collections.Generic", "List`1")));
    EXPECT_FALSE(ScriptingClassIsGenericList(TestClass("Base")));
    ScriptingFieldPtr items = ScriptingGenericListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingTypeGetType(ScriptingFieldGetType(items)), 29);
    // For an array type this gives the class of the elements, here int32_t, not the class of the
    // array.
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items)),
              ScriptingClassOfType<int32_t>());
    EXPECT_EQ(ScriptingGenericListItemsField(TestClass("Base")), nullptr);

    // The arguments are element class, element size in bytes and length. The address function is
    // given the size again, so element 2 lies 2 * 4 = 8 bytes after the first.
    ScriptingArrayPtr numbers = ScriptingArrayNew(ScriptingClassOfType<int32_t>(), 4, 3);
    EXPECT_EQ(ScriptingArrayLength(numbers), 3);
    *static_cast<int32_t*>(ScriptingArrayElementAddress(numbers, 4, 2)) = 9;
    EXPECT_EQ(static_cast<System::ArrayOf<int32_t>*>(numbers)->Data()[2], 9);
    EXPECT_EQ(ScriptingClassGetElementSize(ScriptingObjectGetClass(numbers)), 4);

    // Arrays of an interface keep the interface parts; the engine sees whole objects.
    ScriptingClassPtr shape = TestClass("IShape");
    ScriptingArrayPtr shapes = ScriptingArrayNew(shape, 8, 2);
    auto* object = static_cast<Derived*>(ScriptingObjectNew(TestClass("Derived")));
    // The slot receives the IShape part of the object, and ScriptingArrayGetReference converts it
    // back to the whole object. Code that reads the slot as an IShape pointer, as the Corners call
    // does, depends on the first conversion.
    ScriptingArraySetReference(shapes, 1, object);
    auto* typed = static_cast<System::ArrayOf<IShape*>*>(shapes);
    EXPECT_EQ(typed->Data()[1], static_cast<IShape*>(object));
    EXPECT_EQ(typed->Data()[1]->Corners(), 4);
    EXPECT_EQ(ScriptingArrayGetReference(shapes, 1), static_cast<ScriptingObjectPtr>(object));
    EXPECT_EQ(ScriptingArrayGetReference(shapes, 0), nullptr);
}

// --- Invocations and exceptions ---

namespace ScriptingTests
{
#define THROWER_MEMBERS(X)                                                                         \
    X(Methods, Level1, Level2, Level3, ManagedThrow, RaiseNull, RaiseIndex, RaiseSecurity,         \
      RaiseTavix, RaiseNamed, RaiseForObject, RaiseOnNull, StdThrow, IntThrow, Fine)

// Collects methods that fail in the ways an invocation has to catch: raise helpers, a thrown
// managed object and plain C++ exceptions. Level1 to Level3 form a chain in which the failure
// crosses one runtime invocation after another. Fine is the method that is expected to succeed.
class Thrower : public System::Object
{
    TAVIX_MANAGED_CLASS(Thrower, System::Object)

    static ScriptingMethodPtr Find(const char* name)
    {
        // Searches by name alone with any parameter count, so the method names in this class have
        // to stay distinct.
        return ScriptingClassFindMethod(GetScriptingClassStatic(), name, -1, 0);
    }

    // Each level calls the next through the runtime, as the engine would.
    static int32_t Level1()
    {
        ScriptingArguments none;
        ScriptingExceptionPtr exception;
        // A failure in the callee arrives in exception, so it has to be thrown again to reach the
        // caller of Level1. The exception object is passed on unchanged.
        ScriptingMethodInvoke(Find("Level2"), nullptr, none, &exception, false);
        if (exception != nullptr)
            Throw(exception);
        return 1;
    }
    static int32_t Level2()
    {
        ScriptingArguments none;
        ScriptingExceptionPtr exception;
        // Here the failure is wrapped: the caught exception becomes the inner one of a new
        // SystemException, so middle is the outer message and deep 3 lies one step inside.
        ScriptingMethodInvoke(Find("Level3"), nullptr, none, &exception, false);
        if (exception != nullptr)
            Throw(New<System::SystemException>(System::String::New("middle"), exception));
        return 2;
    }
    static int32_t Level3() { RaiseArgumentException("deep %d", 3); }

    static void ManagedThrow()
    {
        Throw(New<System::IndexOutOfRangeException>(System::String::New("managed")));
    }
    static void RaiseNull() { RaiseNullReferenceException("null %s", "here"); }
    static void RaiseIndex() { RaiseIndexOutOfRangeException("index %d", 5); }
    static void RaiseSecurity() { RaiseSecurityException("denied"); }
    static void RaiseTavix() { RaiseTavixException("engine %s", "refused"); }
    static void RaiseNamed()
    {
        RaiseManagedException("System", "ArgumentOutOfRangeException", "%d of %d", 7, 3);
    }
    static void RaiseForObject() { RaiseNullReferenceForObject(nullptr); }
    // The type is spelled out because it cannot be deduced from nullptr.
    static void RaiseOnNull() { RaiseIfNull<System::Object>(nullptr); }
    static void StdThrow() { throw std::runtime_error("std failure"); }
    // An int carries no text to take over, so the invocation reports a fixed message instead.
    static void IntThrow() { throw 42; }
    // Mixes an integer, a float, a boolean and a reference, so an argument that lands in the wrong
    // place changes the result. The product is cut to an integer before the length is added.
    static int32_t Fine(int32_t value, float scale, bool negate, System::String* text)
    {
        int32_t result =
            static_cast<int32_t>(static_cast<float>(value) * scale) + text->get_Length();
        return negate ? -result : result;
    }

    TAVIX_MANAGED_MEMBERS(THROWER_MEMBERS)
};
}  // namespace ScriptingTests

TAVIX_MANAGED_CLASS_REGISTRATION(Thrower, "ScriptingTests", "ScriptingTests", "Thrower",
                                 THROWER_MEMBERS);

TEST(ScriptingMethodInvoke, ExceptionThreeInvocationsDeepArrivesWithMessageAndInner)
{
    ScriptingArguments none;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result =
        ScriptingMethodInvoke(Thrower::Find("Level1"), nullptr, none, &exception, false);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.SystemException");
    EXPECT_EQ(MessageOf(exception), "middle");
    ScriptingExceptionPtr inner = exception->get_InnerException();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ClassNameOf(inner), "System.ArgumentException");
    EXPECT_EQ(MessageOf(inner), "deep 3");
    EXPECT_EQ(inner->get_InnerException(), nullptr);
}

// In each case the caller gets a null result and the exception object. Foreign C++ exceptions turn
// into a plain System.Exception, which takes its message from what() where there is one.
TEST(ScriptingMethodInvoke, NoExceptionEverEscapes)
{
    struct Row
    {
        const char* method;
        const char* exceptionClass;
        const char* message;
    };
    const Row rows[] = {
        {"ManagedThrow", "System.IndexOutOfRangeException", "managed"},
        {"RaiseNull", "System.NullReferenceException", "null here"},
        {"RaiseIndex", "System.IndexOutOfRangeException", "index 5"},
        {"RaiseSecurity", "System.Security.SecurityException", "denied"},
        {"RaiseTavix", "TavixEngine.TavixException", "engine refused"},
        {"RaiseNamed", "System.ArgumentOutOfRangeException", "7 of 3"},
        {"RaiseForObject", "System.NullReferenceException", ""},
        {"RaiseOnNull", "System.NullReferenceException", "(null)"},
        {"StdThrow", "System.Exception", "std failure"},
        {"IntThrow", "System.Exception", "A native exception was thrown."},
    };
    for (const Row& row : rows)
    {
        ScriptingArguments none;
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(ScriptingMethodInvokeArgs(Thrower::Find(row.method), nullptr, none, &exception),
                  nullptr);
        // ClassNameOf needs an object, so a missing exception has to end the test here.
        ASSERT_NE(exception, nullptr) << row.method;
        EXPECT_EQ(ClassNameOf(exception), row.exceptionClass) << row.method;
        EXPECT_EQ(MessageOf(exception), row.message) << row.method;
    }
    // A value that is not null is handed back, so the check can be used inside an expression.
    EXPECT_EQ(RaiseIfNull(ScriptingStringNew("kept"))->get_Length(), 4);
}

// Calls the same method with raw values and then with boxed ones; the last argument of
// ScriptingMethodInvoke tells which form the block holds. Arguments go by position, so they are
// added in the order of Fine's parameters.
TEST(ScriptingMethodInvoke, ArgumentBlockValuesStringsAndConversion)
{
    ScriptingArguments arguments;
    arguments.AddInt(10);
    arguments.AddFloat(2.5f);
    arguments.AddBoolean(true);
    arguments.AddString("four");
    EXPECT_EQ(arguments.GetCount(), 4);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result =
        ScriptingMethodInvoke(Thrower::Find("Fine"), nullptr, arguments, &exception, false);
    ASSERT_NE(result, nullptr) << MessageOf(exception);
    // The int32_t result comes back boxed, and unboxing gives the address of the value. 10 * 2.5
    // is 25, plus 4 for the length of four is 29, and negate makes it -29.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntimeUnbox(result)), -29);

    // With conversion every argument is an object.
    int32_t value = 4;
    float scale = 0.5f;
    bool negate = false;
    ScriptingArguments boxed;
    boxed.AddObject(ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &value));
    boxed.AddObject(ScriptRuntimeBox(ScriptingClassOfType<float>(), &scale));
    boxed.AddObject(ScriptRuntimeBox(ScriptingClassOfType<bool>(), &negate));
    boxed.AddString(EngineString("xy"));
    result = ScriptingMethodInvoke(Thrower::Find("Fine"), nullptr, boxed, &exception, true);
    ASSERT_NE(result, nullptr) << MessageOf(exception);
    // 4 * 0.5 is 2, plus 2 for the length of xy is 4, and negate is false.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntimeUnbox(result)), 4);
}
