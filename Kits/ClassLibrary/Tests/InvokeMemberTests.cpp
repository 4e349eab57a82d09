/*
 * Checks calling methods by name through Type::InvokeMember: how arguments are matched and
 * converted, which methods the binding flags admit, and how results and failures come back. Base
 * and Target are registered with the script runtime, and nearly all their methods just write their
 * name and argument to s_Calls. Invoke makes one call and returns either that text or the class
 * name of the exception raised, so a whole case is a single string comparison. The shared string
 * means that calls have to run one after another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

namespace InvokeMemberTests
{
using RuntimeTests::Animal;
using RuntimeTests::Color;
using RuntimeTests::Dog;
using RuntimeTests::ICounter;
using RuntimeTests::IGreeter;
using System::Reflection::BindingFlags;

// Each method assigns rather than appends, so this holds the last call alone.
std::string s_Calls;

// The access that reflection sees comes from the flags here, not from C++: Secret is a public C++
// member but registered as private. Entries without a flag count as public.
#define BASE_MEMBERS(X)                                                                            \
    X(Method, Speak)                                                                               \
    X(Method, Secret, kScriptingMethodPrivate)                                                     \
    X(Method, Guarded, kScriptingMethodFamily)                                                     \
    X(Method, Shared)

class Base : public System::Object
{
    TAVIX_MANAGED_CLASS(Base, System::Object)

    virtual void Speak() { s_Calls = "Base.Speak"; }
    void Secret() { s_Calls = "Base.Secret"; }
    void Guarded() { s_Calls = "Base.Guarded"; }
    static void Shared() { s_Calls = "Base.Shared"; }

    TAVIX_MANAGED_MEMBERS(BASE_MEMBERS)
};

// The overloads of Pick and Either need a cast to one exact signature, as &Target::Pick alone
// would be ambiguous. They are registered under one shared name, which leaves the choice to the
// binder.
#define TARGET_MEMBERS(X)                                                                          \
    X(Methods, Speak, TakesInt, TakesLong)                                                         \
    X(Method, TakesDouble, kScriptingMethodPrivate)                                                \
    X(Methods, TakesChar, TakesColor, TakesObject, TakesAnimal, TakesCounter)                      \
    X(MethodAs, "Pick", static_cast<void (Target::*)(int32_t)>(&Target::Pick))                     \
    X(MethodAs, "Pick", static_cast<void (Target::*)(int64_t)>(&Target::Pick))                     \
    X(MethodAs, "Pick", static_cast<void (Target::*)(double)>(&Target::Pick))                      \
    X(MethodAs, "Pick", static_cast<void (Target::*)()>(&Target::Pick))                            \
    X(MethodAs, "Either", static_cast<void (Target::*)(ICounter*)>(&Target::Either))               \
    X(MethodAs, "Either", static_cast<void (Target::*)(IGreeter*)>(&Target::Either))               \
    X(Methods, Twice, Fails, Static)

// Most methods print the value they received, so a wrong conversion shows up as well as a wrong
// choice of method.
class Target : public Base
{
    TAVIX_MANAGED_CLASS(Target, Base)

    void Speak() override { s_Calls = "Target.Speak"; }
    void TakesInt(int32_t v) { s_Calls = "TakesInt " + std::to_string(v); }
    void TakesLong(int64_t v) { s_Calls = "TakesLong " + std::to_string(v); }
    void TakesDouble(double v) { s_Calls = "TakesDouble " + std::to_string(v); }
    void TakesChar(char16_t v) { s_Calls = "TakesChar " + std::to_string(int(v)); }
    void TakesColor(Color v) { s_Calls = "TakesColor " + std::to_string(int(v)); }
    void TakesObject(System::Object* v)
    {
        s_Calls = v != nullptr ? "TakesObject" : "TakesObject null";
    }
    void TakesAnimal(Animal* v) { s_Calls = v != nullptr ? "TakesAnimal" : "TakesAnimal null"; }
    // Calls through the interface, so the outcome also shows that the pointer passed is usable as
    // an ICounter.
    void TakesCounter(ICounter* v) { s_Calls = "TakesCounter " + std::to_string(v->Count()); }
    void Pick(int32_t) { s_Calls = "Pick Int32"; }
    void Pick(int64_t) { s_Calls = "Pick Int64"; }
    void Pick(double) { s_Calls = "Pick Double"; }
    void Pick() { s_Calls = "Pick"; }
    void Either(ICounter*) { s_Calls = "Either ICounter"; }
    void Either(IGreeter*) { s_Calls = "Either IGreeter"; }
    // Returns its result and leaves s_Calls alone, unlike the methods that record a call.
    int32_t Twice(int32_t v) { return v * 2; }
    // The message is looked for later in the inner exception.
    void Fails() { Throw(New<System::ArgumentException>(System::String::New("inside"))); }
    static void Static(int32_t v) { s_Calls = "Static " + std::to_string(v); }

    TAVIX_MANAGED_MEMBERS(TARGET_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Base, "RuntimeTests", "InvokeMemberTests", "Base", BASE_MEMBERS);

// The last two strings are the namespace and class name that reflection reports; the
// missing-method message below is expected to contain InvokeMemberTests.Target.
TAVIX_MANAGED_CLASS_REGISTRATION(Target, "RuntimeTests", "InvokeMemberTests", "Target",
                                 TARGET_MEMBERS);

template <typename T>
System::Object* Box(T value)
{
    // The class follows from the C++ type T, so the casts at the call sites matter:
    // Box(int16_t(1)) and Box(int32_t(1)) are different arguments to the binder.
    return ScriptRuntimeBox(ScriptingClassOfType<T>(), &value);
}

std::string ClassName(System::Object* object)
{
    return ScriptRuntimeObjectGetClass(object)->name;
}

std::string Text(System::String* s)
{
    // A UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair takes 4 for two units, so
    // this room suffices. The resize then cuts to the length written: "inside" gets 18 bytes and
    // keeps 6.
    std::string out(static_cast<size_t>(s->get_Length()) * 3, '\0');
    out.resize(ScriptRuntimeUTF16ToUTF8(s->GetChars(), s->get_Length(), out.data()));
    return out;
}

// Admits every access level but no static methods; kStatic is the counterpart for statics.
constexpr BindingFlags kInstance = BindingFlags::InvokeMethod | BindingFlags::Public |
                                   BindingFlags::NonPublic | BindingFlags::Instance;
constexpr BindingFlags kStatic = BindingFlags::InvokeMethod | BindingFlags::Public |
                                 BindingFlags::NonPublic | BindingFlags::Static;

// The calls made, or the class of the exception raised.
std::string Invoke(System::Type* type, BindingFlags flags, System::Object* target, const char* name,
                   std::vector<System::Object*> arguments, bool withList = true)
{
    // Without this, a call that reached no method could report the text of the one before.
    s_Calls.clear();
    // Stays null when withList is false, which differs from a list of length 0.
    System::ArrayOf<System::Object*>* args = nullptr;
    if (withList)
    {
        args = System::ArrayOf<System::Object*>::New(int32_t(arguments.size()));
        for (size_t i = 0; i < arguments.size(); ++i)
            args->Data()[i] = arguments[i];
    }
    try
    {
        type->InvokeMember(System::String::New(name), flags, target, args);
        return s_Calls;
    }
    catch (const ScriptingThrownException& e)
    {
        // Other kinds of C++ exception are not caught here and go on to the test framework.
        return ClassName(e.GetException());
    }
}

TEST(InvokeMember, TheDefaultBinderChoosesAndConvertsTheArguments)
{
    Target* target = New<Target>();
    Dog* dog = New<Dog>();
    // The number that TakesCounter is expected to report when given the dog.
    dog->barks = 3;
    System::Type* type = target->GetType();
    // Conversions that widen are accepted, such as a boxed Int16 -7 for an Int32, and null for a
    // value type arrives as 0. 4000000000 lies above the Int32 range, so it shows that an unsigned
    // value is widened without turning negative. A boxed UInt32 fits both the Int64 and the Double
    // overload of Pick, and Int64 is preferred as the more specific. The dog fits both interfaces
    // of Either and neither is more specific, so that call is ambiguous.
    struct Case
    {
        const char* method;
        std::vector<System::Object*> arguments;
        // Either the text left in s_Calls or an exception's class name without its namespace.
        std::string outcome;
    } cases[] = {
        {"TakesInt", {Box(int32_t(-7))}, "TakesInt -7"},
        {"TakesInt", {Box(int16_t(-7))}, "TakesInt -7"},
        {"TakesInt", {Box(char16_t(65))}, "TakesInt 65"},
        {"TakesInt", {Box(uint8_t(200))}, "TakesInt 200"},
        {"TakesInt", {Box(Color::Green)}, "TakesInt 2"},
        {"TakesInt", {nullptr}, "TakesInt 0"},
        {"TakesLong", {Box(uint32_t(4000000000u))}, "TakesLong 4000000000"},
        {"TakesDouble", {Box(2.5f)}, "TakesDouble 2.500000"},
        {"TakesDouble", {Box(int64_t(-3))}, "TakesDouble -3.000000"},
        {"TakesColor", {Box(int32_t(1))}, "TakesColor 1"},
        {"TakesObject", {Box(int32_t(1))}, "TakesObject"},
        {"TakesObject", {nullptr}, "TakesObject null"},
        {"TakesAnimal", {dog}, "TakesAnimal"},
        {"TakesCounter", {dog}, "TakesCounter 3"},
        // Narrowing, or a class that does not fit: nothing matches.
        {"TakesInt", {Box(int64_t(1))}, "MissingMethodException"},
        {"TakesInt", {Box(1.0f)}, "MissingMethodException"},
        {"TakesInt", {Box(true)}, "MissingMethodException"},
        {"TakesChar", {Box(int32_t(65))}, "MissingMethodException"},
        {"TakesColor", {Box(int16_t(1))}, "MissingMethodException"},
        {"TakesAnimal", {System::String::New("dog")}, "MissingMethodException"},
        {"TakesInt", {}, "MissingMethodException"},
        {"Missing", {}, "MissingMethodException"},
        // Overloads: the most specific that fits.
        {"Pick", {Box(int32_t(1))}, "Pick Int32"},
        {"Pick", {Box(int16_t(1))}, "Pick Int32"},
        {"Pick", {Box(uint32_t(1))}, "Pick Int64"},
        {"Pick", {Box(1.0f)}, "Pick Double"},
        {"Pick", {}, "Pick"},
        {"Either", {dog}, "AmbiguousMatchException"},
        // The override runs; the base's private method is not seen, its protected one is.
        {"Speak", {}, "Target.Speak"},
        {"Secret", {}, "MissingMethodException"},
        {"Guarded", {}, "Base.Guarded"},
        {"Static", {Box(int32_t(1))}, "MissingMethodException"},
        {"Fails", {}, "TargetInvocationException"},
    };
    // Several cases share a method name, so the printed name narrows a failure to a group; the
    // outcomes tell which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(Invoke(type, kInstance, target, c.method, c.arguments), c.outcome) << c.method;
}

TEST(InvokeMember, FlagsAdmitMethodsByAccessAndKind)
{
    Target* target = New<Target>();
    System::Type* type = target->GetType();
    // Leaves out NonPublic, so TakesDouble, registered as private, is not found even though the
    // boxed double fits exactly.
    const BindingFlags publicOnly =
        BindingFlags::InvokeMethod | BindingFlags::Public | BindingFlags::Instance;
    EXPECT_EQ(Invoke(type, publicOnly, target, "TakesDouble", {Box(1.0)}),
              "MissingMethodException");
    EXPECT_EQ(Invoke(type, publicOnly, target, "TakesInt", {Box(int32_t(4))}), "TakesInt 4");
    // Statics: this class's own, no target; a base's static is not seen.
    EXPECT_EQ(Invoke(type, kStatic, nullptr, "Static", {Box(int32_t(5))}), "Static 5");
    EXPECT_EQ(Invoke(type, kStatic, nullptr, "Shared", {}), "MissingMethodException");
    // The same method is found once the search starts at the class that declares it.
    EXPECT_EQ(Invoke(System::TypeOf<Base>(), kStatic, nullptr, "Shared", {}), "Base.Shared");
    // TakesInt exists and the argument fits, but without the Instance flag it is not considered.
    EXPECT_EQ(Invoke(type, kStatic, nullptr, "TakesInt", {Box(int32_t(1))}),
              "MissingMethodException");
    // A private method is found on its own class.
    EXPECT_EQ(Invoke(System::TypeOf<Base>(), kInstance, target, "Secret", {}), "Base.Secret");
    // No list at all reads as no arguments; an instance method needs a target.
    EXPECT_EQ(Invoke(type, kInstance, target, "Pick", {}, false), "Pick");
    // The method itself is found here; the failure comes from the null target.
    EXPECT_EQ(Invoke(type, kInstance, nullptr, "Pick", {}), "NullReferenceException");
}

TEST(InvokeMember, ResultsComeBackAndFailuresCarryTheirCause)
{
    Target* target = New<Target>();
    System::Type* type = target->GetType();
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(1);
    // An Int16 goes in, is widened to Int32 for the call, and 21 * 2 comes back as a boxed Int32.
    args->Data()[0] = Box(int16_t(21));
    System::Object* result =
        type->InvokeMember(System::String::New("Twice"), kInstance, target, args);
    // An ASSERT, because the lines below read through the pointer.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ClassName(result), "Int32");
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntimeUnbox(result)), 42);
    // A method returning void gives null.
    EXPECT_EQ(type->InvokeMember(System::String::New("Speak"), kInstance, target, nullptr),
              nullptr);

    try
    {
        type->InvokeMember(System::String::New("Fails"), kInstance, target, nullptr);
        // Reached only if nothing was thrown; otherwise the catch block would be skipped and the
        // test would pass without checking anything.
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptingThrownException& e)
    {
        // The exception caught is the wrapper; the one thrown inside the method hangs below it
        // with its message intact.
        System::Exception* inner = e.GetException()->get_InnerException();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(ClassName(inner), "ArgumentException");
        EXPECT_EQ(Text(inner->get_Message()), "inside");
    }
    try
    {
        type->InvokeMember(System::String::New("Nope"), kInstance, target, nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptingThrownException& e)
    {
        // The message names the type that was searched in full, followed by the method asked for.
        EXPECT_EQ(Text(e.GetException()->get_Message()),
                  "Method 'InvokeMemberTests.Target.Nope' not found.");
    }
}
}  // namespace InvokeMemberTests
