/*
 * Calls the methods of a small managed class by descriptor through the boxed, converting and
 * unboxed invoke functions. Tests fetch a descriptor by name, pass arguments as an array of
 * untyped pointers, and read the answer from a box or a raw buffer. Failures come back through the
 * exception out parameter instead of being thrown. The static touch counter and initializer flag
 * outlive each test, so a check of an absolute value depends on what ran before it in the process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

using namespace RuntimeTests;

namespace InvokeTests
{
// The list is expanded twice, inside the class and again at its registration, so both see the same
// members. A method left out here is not found by name. Make has no body in the class; it is there
// to be refused.
#define CALCULATOR_MEMBERS(X)                                                                      \
    X(ClassInitializer, &Calculator::cctor)                                                        \
    X(Field, double, multiplier, kScriptingFieldPublic)                                            \
    X(Methods, Add, Scale, Swap, IsPositive, Describe, Split, AsCounter, Fail, FailNative, Touch)  \
    X(GenericMethod, "Make", 1)

// The methods differ in the shape of their parameters and results, so that each exercises another
// way of passing values. The field multiplier is not written in the body; it comes from the member
// list.
class Calculator : public System::Object
{
    TAVIX_MANAGED_CLASS(Calculator, System::Object)

    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    // Reading an instance field makes the result depend on the target as well as on both
    // arguments: 1.5 * 3 * 2 gives 9.
    double Scale(double value, float factor) { return value * factor * multiplier; }
    Point Swap(Point p) { return Point{p.y, p.x}; }
    bool IsPositive(int64_t value) { return value > 0; }
    System::String* Describe(Animal* animal)
    {
        return System::String::New(animal != nullptr ? "animal" : "none");
    }
    // Mixes a reference parameter with two by-reference ones. The text must hold at least one
    // character, because the head is built from exactly one: "hello" gives "h" and 5.
    void Split(System::String* text, System::String*& head, int32_t& length)
    {
        head = System::String::New(text->GetChars(), 1);
        length = text->get_Length();
    }
    // The conversion to the interface can yield an address inside the dog, so the invoke has to
    // lead back from it to the whole object.
    ICounter* AsCounter(Dog* dog) { return dog; }
    void Fail() { Throw(New<System::ArgumentException>(System::String::New("bad argument"))); }
    // Not derived from System::Exception, so it takes another route through the invoke than Fail
    // does.
    void FailNative() { throw std::runtime_error("native failure"); }
    static void Touch() { ++s_Touched; }
    static void cctor() { s_Initialized = true; }

    TAVIX_MANAGED_MEMBERS(CALCULATOR_MEMBERS)
    static int32_t s_Touched;
    // Set nowhere but in cctor, so a true value shows that the class initializer has run.
    static bool s_Initialized;
};
int32_t Calculator::s_Touched = 0;
bool Calculator::s_Initialized = false;

TAVIX_MANAGED_CLASS_REGISTRATION(Calculator, "RuntimeTests", "InvokeTests", "Calculator",
                                 CALCULATOR_MEMBERS);

// Returns the first method with that name, so overloads cannot be told apart. An unknown name
// gives null, which the tests hand on to the invoke unchecked.
const ScriptingMethod* MethodNamed(const ScriptingClass* klass, const char* name)
{
    for (int32_t i = 0; i < klass->methodCount; ++i)
        if (std::strcmp(klass->methods[i]->name, name) == 0)
            return klass->methods[i];
    return nullptr;
}

const ScriptingMethod* CalculatorMethod(const char* name)
{
    return MethodNamed(Calculator::GetScriptingClassStatic(), name);
}

// One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for two units), so
// the buffer always suffices. It is then cut to the count written: "hello" reserves 15 bytes and
// keeps 5. The string must not be null.
std::string Text(System::String* s)
{
    std::string out(static_cast<size_t>(s->get_Length()) * 3, '\0');
    out.resize(ScriptRuntimeUTF16ToUTF8(s->GetChars(), s->get_Length(), out.data()));
    return out;
}

// Copies the value out of the box without checking its type, so T must be the boxed type and the
// box must not be null.
template <typename T>
T Unboxed(System::Object* box)
{
    return *static_cast<T*>(ScriptRuntimeUnbox(box));
}

// Accepts a missing exception or message, so it can also be used in failure output where either
// may be null.
std::string MessageOf(System::Exception* exception)
{
    return exception != nullptr && exception->m_Message != nullptr ? Text(exception->m_Message)
                                                                   : std::string();
}

TEST(ScriptRuntimeInvoke, StaticMethodsTakeValuesByAddressAndAnswerBoxes)
{
    int32_t a = 40;
    int32_t b = 2;
    void* args[] = {&a, &b};
    // Starts out non-null so that the null check below proves the invoke resets it.
    System::Exception* exception = New<System::Exception>();
    System::Object* result =
        ScriptRuntimeInvoke(CalculatorMethod("Add"), nullptr, args, &exception);
    EXPECT_EQ(exception, nullptr);  // cleared first
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ScriptRuntimeObjectGetClass(result), ScriptingClassOfType<int32_t>());
    EXPECT_EQ(Unboxed<int32_t>(result), 42);
    // Methods without a result answer null.
    EXPECT_EQ(ScriptRuntimeInvoke(CalculatorMethod("Touch"), nullptr, nullptr, &exception),
              nullptr);
    // Holds only while no earlier test in the same process has called Touch.
    EXPECT_EQ(Calculator::s_Touched, 1);
    EXPECT_TRUE(Calculator::s_Initialized);  // a static call is a first use
}

TEST(ScriptRuntimeInvoke, InstanceMethodsWithValuesStructsStringsAndReferences)
{
    Calculator* calculator = New<Calculator>();
    calculator->multiplier = 2;
    System::Exception* exception = nullptr;

    double value = 1.5;
    float factor = 3;
    // The pointers carry no type, so each variable must have exactly the parameter's type: a
    // double, then a float.
    void* scaleArgs[] = {&value, &factor};
    EXPECT_EQ(Unboxed<double>(ScriptRuntimeInvoke(CalculatorMethod("Scale"), calculator, scaleArgs,
                                                  &exception)),
              9.0);

    Point p{1, 2};
    void* swapArgs[] = {&p};
    Point swapped = Unboxed<Point>(
        ScriptRuntimeInvoke(CalculatorMethod("Swap"), calculator, swapArgs, &exception));
    EXPECT_EQ(swapped.x, 2);
    EXPECT_EQ(swapped.y, 1);

    int64_t negative = -5;
    void* boolArgs[] = {&negative};
    System::Object* no =
        ScriptRuntimeInvoke(CalculatorMethod("IsPositive"), calculator, boolArgs, &exception);
    EXPECT_EQ(ScriptRuntimeObjectGetClass(no), ScriptingClassOfType<bool>());
    EXPECT_FALSE(Unboxed<bool>(no));

    // For a reference parameter the array holds the object pointer itself, not the address of a
    // variable, unlike the values above.
    void* describeArgs[] = {New<Dog>()};
    EXPECT_EQ(Text(static_cast<System::String*>(ScriptRuntimeInvoke(
                  CalculatorMethod("Describe"), calculator, describeArgs, &exception))),
              "animal");

    // By-reference parameters receive the address of the caller's variable.
    System::String* head = nullptr;
    int32_t length = 0;
    void* splitArgs[] = {System::String::New("hello"), &head, &length};
    ScriptRuntimeInvoke(CalculatorMethod("Split"), calculator, splitArgs, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Text(head), "h");
    EXPECT_EQ(length, 5);

    // An interface result comes back as the whole object.
    Dog* dog = New<Dog>();
    void* counterArgs[] = {dog};
    EXPECT_EQ(
        ScriptRuntimeInvoke(CalculatorMethod("AsCounter"), calculator, counterArgs, &exception),
        static_cast<System::Object*>(dog));
}

TEST(ScriptRuntimeInvoke, VirtualAndInterfaceMethodsRunTheTargetsOverride)
{
    System::Exception* exception = nullptr;
    // Both descriptors come from the base class and the interface, so the expected numbers can
    // only be reached by choosing the override from the target.
    const ScriptingMethod* sound = MethodNamed(Animal::GetScriptingClassStatic(), "Sound");
    const ScriptingMethod* count = MethodNamed(ICounter::GetScriptingClassStatic(), "Count");
    Puppy* puppy = New<Puppy>();
    puppy->barks = 1;
    struct Row
    {
        const ScriptingMethod* method;
        System::Object* target;
        int32_t expected;
    };
    // The last row resolves the method on one SilentCounter and runs it on another, so the
    // resolved method must not be tied to the object it was looked up with.
    const Row rows[] = {
        {sound, New<Animal>(), 1},
        {sound, New<Dog>(), 2},
        {count, puppy, 101},                // Dog's registered Count, Puppy's override runs
        {count, New<SilentCounter>(), 42},  // through the interface part
        {ScriptRuntimeObjectGetVirtualMethod(New<SilentCounter>(), count), New<SilentCounter>(),
         42},
    };
    for (const Row& row : rows)
    {
        System::Object* result = ScriptRuntimeInvoke(row.method, row.target, nullptr, &exception);
        ASSERT_NE(result, nullptr) << MessageOf(exception);
        EXPECT_EQ(Unboxed<int32_t>(result), row.expected);
    }
    // An object that does not implement the interface.
    EXPECT_EQ(ScriptRuntimeInvoke(count, New<Animal>(), nullptr, &exception), nullptr);
    EXPECT_NE(As<System::ArgumentException>(exception), nullptr);
}

TEST(ScriptRuntimeInvoke, NoExceptionEscapes)
{
    Calculator* calculator = New<Calculator>();
    // Shared by all the calls below without a reset. Each expects another exception type than the
    // call before, so a value left over from the previous call would fail the check.
    System::Exception* exception = nullptr;

    EXPECT_EQ(ScriptRuntimeInvoke(CalculatorMethod("Fail"), calculator, nullptr, &exception),
              nullptr);
    ASSERT_NE(As<System::ArgumentException>(exception), nullptr);
    EXPECT_EQ(MessageOf(exception), "bad argument");

    // A C++ exception that is not managed becomes a System.Exception.
    EXPECT_EQ(ScriptRuntimeInvoke(CalculatorMethod("FailNative"), calculator, nullptr, &exception),
              nullptr);
    ASSERT_NE(exception, nullptr);
    // Compares the exact class, since a cast to System.Exception would also accept the derived
    // types.
    EXPECT_EQ(ScriptRuntimeObjectGetClass(exception),
              g_ScriptingBuiltinClasses[kScriptingBuiltinException]);
    EXPECT_EQ(MessageOf(exception), "native failure");

    // An instance method without a target.
    EXPECT_EQ(ScriptRuntimeInvoke(CalculatorMethod("Fail"), nullptr, nullptr, &exception), nullptr);
    // Had the body run, it would have thrown an ArgumentException; this type shows that the
    // missing target was noticed first.
    EXPECT_NE(As<System::NullReferenceException>(exception), nullptr);

    // An open generic method is never called.
    int32_t unused = 0;
    void* args[] = {&unused};
    EXPECT_EQ(ScriptRuntimeInvoke(CalculatorMethod("Make"), calculator, args, &exception), nullptr);
    EXPECT_NE(As<System::ArgumentException>(exception), nullptr);
}

TEST(ScriptRuntimeInvoke, ConvertingInvokeTakesObjectsForEveryParameter)
{
    Calculator* calculator = New<Calculator>();
    calculator->multiplier = 1;
    System::Exception* exception = nullptr;
    int32_t forty = 40;
    int32_t two = 2;
    // Here value arguments are boxes, where the plain invoke takes the addresses of the values.
    void* boxes[] = {ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &forty),
                     ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &two)};
    System::Object* sum =
        ScriptRuntimeInvokeConverting(CalculatorMethod("Add"), nullptr, boxes, 2, &exception);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(Unboxed<int32_t>(sum), 42);

    // Null for a value type passes its zero value.
    void* nulls[] = {nullptr, nullptr};
    EXPECT_EQ(Unboxed<int32_t>(ScriptRuntimeInvokeConverting(CalculatorMethod("Add"), nullptr,
                                                             nulls, 2, &exception)),
              0);

    // A box of another type, an object of an unrelated class, a wrong count.
    double wide = 1;
    // Only the first argument is wrong. The value 1 would fit an int32_t, yet a box of double is
    // refused rather than converted.
    void* wrongBox[] = {ScriptRuntimeBox(ScriptingClassOfType<double>(), &wide), boxes[1]};
    EXPECT_EQ(
        ScriptRuntimeInvokeConverting(CalculatorMethod("Add"), nullptr, wrongBox, 2, &exception),
        nullptr);
    EXPECT_EQ(MessageOf(exception),
              "Object of type 'System.Double' cannot be converted to type 'System.Int32'.");
    void* wrongObject[] = {New<Tag>()};
    EXPECT_EQ(ScriptRuntimeInvokeConverting(CalculatorMethod("Describe"), calculator, wrongObject,
                                            1, &exception),
              nullptr);
    EXPECT_EQ(
        MessageOf(exception),
        "Object of type 'RuntimeTests.Tag' cannot be converted to type 'RuntimeTests.Animal'.");
    // The array still holds two boxes; the count passed in is what gets compared with the
    // parameters.
    EXPECT_EQ(ScriptRuntimeInvokeConverting(CalculatorMethod("Add"), nullptr, boxes, 1, &exception),
              nullptr);
    EXPECT_EQ(MessageOf(exception), "Parameter count mismatch.");

    // A by-reference parameter given as an object gets its value written back.
    System::String* head = nullptr;
    int32_t zero = 0;
    System::Object* lengthBox = ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &zero);
    // The array holds a copy of the null head pointer, so the local variable cannot change. The
    // length is written into the box itself, which is why lengthBox reads 3 afterwards.
    void* splitArgs[] = {System::String::New("abc"), head, lengthBox};
    ScriptRuntimeInvokeConverting(CalculatorMethod("Split"), calculator, splitArgs, 3, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Unboxed<int32_t>(lengthBox), 3);
}
// The engine's direct path answers what the boxed invoke answers, unboxed, and
// writes nothing past the result.
TEST(ScriptRuntimeInvokeUnboxed, AnswersWhatTheBoxedInvokeAnswers)
{
    Calculator* calculator = New<Calculator>();
    calculator->multiplier = 2;
    int32_t a = 40;
    int32_t b = 2;
    double value = 1.5;
    float factor = 3;
    Point point{1, 2};
    int64_t positive = 7;
    Dog* dog = New<Dog>();
    Puppy* puppy = New<Puppy>();
    puppy->barks = 1;
    const ScriptingMethod* sound = MethodNamed(Animal::GetScriptingClassStatic(), "Sound");
    const ScriptingMethod* count = MethodNamed(ICounter::GetScriptingClassStatic(), "Count");
    struct Row
    {
        const char* what;
        const ScriptingMethod* method;
        System::Object* target;
        std::vector<void*> args;
        // Each row runs twice, boxed and unboxed, so its method must give the same answer both
        // times; a reference row must return the same object, because the pointers are compared.
        size_t size;  // of the result; 0: a reference
    };
    const Row rows[] = {
        {"static", CalculatorMethod("Add"), nullptr, {&a, &b}, sizeof(int32_t)},
        {"double", CalculatorMethod("Scale"), calculator, {&value, &factor}, sizeof(double)},
        {"struct", CalculatorMethod("Swap"), calculator, {&point}, sizeof(Point)},
        {"bool", CalculatorMethod("IsPositive"), calculator, {&positive}, sizeof(bool)},
        {"interface result", CalculatorMethod("AsCounter"), calculator, {dog}, 0},
        {"virtual", sound, dog, {}, sizeof(int32_t)},
        {"interface method", count, puppy, {}, sizeof(int32_t)},
        {"interface part", count, New<SilentCounter>(), {}, sizeof(int32_t)},
    };
    for (const Row& row : rows)
    {
        std::vector<void*> args = row.args;
        System::Exception* exception = nullptr;
        System::Object* boxed =
            ScriptRuntimeInvoke(row.method, row.target, args.data(), &exception);
        ASSERT_EQ(exception, nullptr) << row.what;
        unsigned char result[32];
        // The fill pattern exposes stray writes: after a bool, bytes 1 to 31 must still be 0xAB.
        // The buffer has to be larger than the largest result in the table.
        std::memset(result, 0xAB, sizeof result);
        exception = New<System::Exception>();
        EXPECT_TRUE(
            ScriptRuntimeInvokeUnboxed(row.method, row.target, args.data(), result, &exception))
            << row.what;
        EXPECT_EQ(exception, nullptr) << row.what;  // cleared first
        size_t size = row.size != 0 ? row.size : sizeof(System::Object*);
        if (row.size == 0)
            EXPECT_EQ(std::memcmp(result, &boxed, size), 0) << row.what;
        else
            EXPECT_EQ(std::memcmp(result, ScriptRuntimeUnbox(boxed), size), 0) << row.what;
        for (size_t i = size; i < sizeof result; ++i)
            ASSERT_EQ(result[i], 0xAB) << row.what << ": byte " << i << " written";
    }
    // Without a result, and with no place for one.
    int32_t touched = Calculator::s_Touched;
    int32_t untouched = 0x5A5A5A5A;
    System::Exception* exception = nullptr;
    EXPECT_TRUE(ScriptRuntimeInvokeUnboxed(CalculatorMethod("Touch"), nullptr, nullptr, &untouched,
                                           &exception));
    EXPECT_EQ(untouched, 0x5A5A5A5A);
    void* args[] = {&a, &b};
    // A null result pointer discards the sum, and the call still counts as successful.
    EXPECT_TRUE(
        ScriptRuntimeInvokeUnboxed(CalculatorMethod("Add"), nullptr, args, nullptr, &exception));
    EXPECT_EQ(Calculator::s_Touched, touched + 1);
}

TEST(ScriptRuntimeInvokeUnboxed, CatchesEveryExceptionAndLeavesTheResult)
{
    Calculator* calculator = New<Calculator>();
    int32_t unused = 0;
    void* genericArgs[] = {&unused};
    const ScriptingMethod* count = MethodNamed(ICounter::GetScriptingClassStatic(), "Count");
    ScriptingClass* exceptionClass = g_ScriptingBuiltinClasses[kScriptingBuiltinException];
    struct Row
    {
        const char* what;
        const ScriptingMethod* method;
        System::Object* target;
        void** args;
        ScriptingClass* expected;
        // Null leaves the message unchecked, so the row tests the exception's class alone.
        const char* message;
    };
    const Row rows[] = {
        {"managed", CalculatorMethod("Fail"), calculator, nullptr,
         System::ArgumentException::GetScriptingClassStatic(), "bad argument"},
        {"native", CalculatorMethod("FailNative"), calculator, nullptr, exceptionClass,
         "native failure"},
        {"no target", CalculatorMethod("Fail"), nullptr, nullptr,
         System::NullReferenceException::GetScriptingClassStatic(), nullptr},
        {"generic", CalculatorMethod("Make"), calculator, genericArgs,
         System::ArgumentException::GetScriptingClassStatic(), nullptr},
        {"not implemented", count, New<Animal>(), nullptr,
         System::ArgumentException::GetScriptingClassStatic(),
         "Object does not match target type."},
    };
    for (const Row& row : rows)
    {
        // The pattern must survive the failed call, showing that nothing is stored in the result
        // when an exception is reported.
        int32_t result = 0x5A5A5A5A;
        System::Exception* exception = nullptr;
        EXPECT_FALSE(
            ScriptRuntimeInvokeUnboxed(row.method, row.target, row.args, &result, &exception))
            << row.what;
        ASSERT_NE(exception, nullptr) << row.what;
        EXPECT_EQ(ScriptRuntimeObjectGetClass(exception), row.expected) << row.what;
        if (row.message != nullptr)
        {
            EXPECT_EQ(MessageOf(exception), row.message) << row.what;
        }
        EXPECT_EQ(result, 0x5A5A5A5A) << row.what;
    }
}
}  // namespace InvokeTests
