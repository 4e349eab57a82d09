/*
 * Checks delegates: binding to members, statics, interfaces and registered methods, combining and
 * removing, equality, and refusal of unsuitable methods. The test classes append letters to the
 * shared string s_Calls, so its content shows which targets ran and in what order. Calls clears
 * that string, invokes an Action and returns the trace; a test that invokes another delegate type
 * has to clear it itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

namespace DelegateTests
{
// Shared by the whole file and never cleared by the listeners, so letters left from an earlier
// invocation would mix into the next trace.
std::string s_Calls;

// The registered list is what Registered searches by name. B is marked private here, and binding
// it by name must still work.
#define LISTENER_MEMBERS(X)                                                                        \
    X(Field, char16_t, name, kScriptingFieldPublic)                                                \
    X(Method, A)                                                                                   \
    X(Method, B, kScriptingMethodPrivate)                                                          \
    X(Methods, Static, Counted, Takes, TakesInt)

class Listener : public System::Object
{
    TAVIX_MANAGED_CLASS(Listener, System::Object)

    void A()
    {
        s_Calls += static_cast<char>(name);
        s_Calls += 'a';
    }
    void B()
    {
        s_Calls += static_cast<char>(name);
        s_Calls += 'b';
    }
    static void Static() { s_Calls += 's'; }
    // Returns a value so that a delegate without a result can be bound to it.
    int32_t Counted()
    {
        s_Calls += 'c';
        return 1;
    }
    // Writes the argument's name, or '0' for null, so the trace proves which object arrived.
    void Takes(Listener* other)
    {
        s_Calls += 't';
        s_Calls += other != nullptr ? static_cast<char>(other->name) : '0';
    }
    void TakesInt(int32_t) {}

    TAVIX_MANAGED_MEMBERS(LISTENER_MEMBERS)
};

// A delegate taking a listener.
class Handler final : public System::TypedDelegate<Handler, void(System::Object*)>
{
    TAVIX_MANAGED_CLASS(Handler, System::MulticastDelegate)
};

// An interface without any data, used to bind through a pointer that is not the object's primary
// base.
class IPing
{
    TAVIX_MANAGED_INTERFACE(IPing)
    virtual void Ping() = 0;
};

#define PINGER_MEMBERS(X) X(Interface, IPing)

class Pinger : public System::Object, public IPing
{
    TAVIX_MANAGED_CLASS(Pinger, System::Object)
    void Ping() override { s_Calls += 'p'; }

    TAVIX_MANAGED_MEMBERS(PINGER_MEMBERS)
};

// Another delegate type with the same signature.
class OtherAction final : public System::TypedDelegate<OtherAction, void()>
{
    TAVIX_MANAGED_CLASS(OtherAction, System::MulticastDelegate)
};

// A delegate with arguments and a result.
class Measure final : public System::TypedDelegate<Measure, int32_t(int32_t, System::String*)>
{
    TAVIX_MANAGED_CLASS(Measure, System::MulticastDelegate)
};

// Differs from Twice in its result for the same arguments, so a combined delegate reveals whose
// result it returns.
int32_t LengthPlus(int32_t extra, System::String* text)
{
    return text->get_Length() + extra;
}
int32_t Twice(int32_t value, System::String*)
{
    return value * 2;
}

TAVIX_MANAGED_CLASS_REGISTRATION(Listener, "RuntimeTests", "DelegateTests", "Listener",
                                 LISTENER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Handler, "RuntimeTests", "DelegateTests", "Handler",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(IPing, "RuntimeTests", "DelegateTests", "IPing", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Pinger, "RuntimeTests", "DelegateTests", "Pinger", PINGER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(OtherAction, "RuntimeTests", "DelegateTests", "OtherAction",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Measure, "RuntimeTests", "DelegateTests", "Measure",
                                 TAVIX_NO_MEMBERS);

using System::Action;

Listener* MakeListener(char16_t name)
{
    Listener* l = New<Listener>();
    l->name = name;
    return l;
}

// Returns a copy of the trace, so a later call cannot change a result already taken. A null action
// gives an empty string, which lets the result of a removal be passed in directly.
std::string Calls(Action* action)
{
    s_Calls.clear();
    if (action != nullptr)
        action->Invoke();
    return s_Calls;
}

TEST(Delegates, BindToMembersStaticsAndInterfaces)
{
    Listener* x = MakeListener('x');
    EXPECT_EQ(Calls(Action::Bind<&Listener::A>(x)), "xa");
    EXPECT_EQ(Calls(Action::Bind<&Listener::Static>()), "s");
    Pinger* pinger = New<Pinger>();
    // The cast moves the pointer to the IPing part of the object. The delegate has to call through
    // that part and yet report the whole Pinger as its target.
    Action* ping = Action::Bind<&IPing::Ping>(static_cast<IPing*>(pinger));
    EXPECT_EQ(ping->get_Target(), static_cast<System::Object*>(pinger));  // the whole object
    EXPECT_EQ(Calls(ping), "p");

    // Twice runs first and gives 6, then LengthPlus gives 4 + 3 = 7, which is the value returned.
    Measure* measure = Measure::Combine(Measure::Bind<&Twice>(), Measure::Bind<&LengthPlus>());
    EXPECT_EQ(measure->Invoke(3, System::String::New("abcd")), 7);  // the last one's result
}

TEST(Delegates, CombineAndRemoveKeepTheOrderOfTheInvocationList)
{
    Listener* x = MakeListener('x');
    Listener* y = MakeListener('y');
    Action* xa = Action::Bind<&Listener::A>(x);
    Action* xb = Action::Bind<&Listener::B>(x);
    Action* ya = Action::Bind<&Listener::A>(y);

    // Both operands are lists themselves, so the result must be flattened into four entries
    // instead of two nested ones. xa appears first and last, which makes it visible which
    // occurrence a removal takes.
    Action* all = Action::Combine(Action::Combine(xa, xb), Action::Combine(ya, xa));
    EXPECT_EQ(Calls(all), "xaxbyaxa");
    EXPECT_EQ(all->GetInvocationList()->get_Length(), 4);
    EXPECT_EQ(Action::Combine(nullptr, xa), xa);
    EXPECT_EQ(Action::Combine(xa, nullptr), xa);

    struct Row
    {
        Action* remove;
        const char* left;
    };
    const Row rows[] = {
        {Action::Bind<&Listener::A>(x), "xaxbya"},  // an equal delegate: the last occurrence goes
        {Action::Combine(xb, ya), "xaxa"},          // a run of the list
        {Action::Combine(ya, xb), "xaxbyaxa"},      // not a run: nothing changes
        {Action::Bind<&Listener::B>(y), "xaxbyaxa"}, {nullptr, "xaxbyaxa"},
    };
    // Each row removes from the same four-entry list. Taking out xb and ya, which stand side by
    // side, leaves "xaxa"; the reverse order ya, xb does not occur in the list, so it stays whole.
    for (const Row& row : rows)
        EXPECT_EQ(Calls(Action::Remove(all, row.remove)), row.left);
    // Removing the last remaining entry gives null, not an empty delegate, and so does removing an
    // equal list.
    EXPECT_EQ(Action::Remove(xa, Action::Bind<&Listener::A>(x)), nullptr);
    EXPECT_EQ(Action::Remove(Action::Combine(xa, xb), Action::Combine(xa, xb)), nullptr);
    EXPECT_EQ(Action::Remove(nullptr, xa), nullptr);
    EXPECT_EQ(Calls(all), "xaxbyaxa");  // delegates never change

    EXPECT_TRUE(xa->Equals(Action::Bind<&Listener::A>(x)));
    EXPECT_FALSE(xa->Equals(ya));
    EXPECT_FALSE(xa->Equals(xb));
    // The list is built anew from the same parts: equality goes by the entries and their order,
    // not by identity.
    EXPECT_TRUE(all->Equals(Action::Combine(Action::Combine(xa, xb), Action::Combine(ya, xa))));
    EXPECT_FALSE(all->Equals(xa));
}

TEST(Delegates, DelegatesOfDifferentTypesDoNotCombine)
{
    Listener* x = MakeListener('x');
    try
    {
        // Goes through the common base class because the two delegates have different types,
        // although both take nothing and return nothing. Reaching the line after it means that no
        // exception was raised.
        System::MulticastDelegate::Combine(Action::Bind<&Listener::A>(x),
                                           OtherAction::Bind<&Listener::A>(x));
        ADD_FAILURE() << "combined";
    }
    catch (const ScriptingThrownException& e)
    {
        EXPECT_NE(As<System::ArgumentException>(e.GetException()), nullptr);
    }
    // Same method and same target, yet not equal, because the delegate's own type counts.
    EXPECT_FALSE(Action::Bind<&Listener::A>(x)->Equals(OtherAction::Bind<&Listener::A>(x)));
}

// Returns the first method with that name, or null if none matches. Access is not looked at, so
// the private B is found too.
const ScriptingMethod* Registered(const char* name)
{
    const ScriptingClass* klass = Listener::GetScriptingClassStatic();
    for (int32_t i = 0; i < klass->methodCount; ++i)
        if (std::string(klass->methods[i]->name) == name)
            return klass->methods[i];
    return nullptr;
}

TEST(Delegates, ADelegateOfARegisteredMethodCallsItAndEqualsTheOneBoundInCode)
{
    Listener* x = MakeListener('x');
    Listener* y = MakeListener('y');
    // Bound by name at run time, this delegate must be indistinguishable from one bound in code.
    // The checks below compare it with such delegates, including one on another target, where the
    // method is the same but the delegates differ.
    Action* found = Action::BindMethod(x, Registered("B"));
    EXPECT_EQ(found->get_Target(), x);
    EXPECT_EQ(Calls(found), "xb");
    EXPECT_TRUE(found->Equals(Action::Bind<&Listener::B>(x)));
    EXPECT_TRUE(found->get_Method() == Action::Bind<&Listener::B>(y)->get_Method());
    EXPECT_FALSE(found->Equals(Action::Bind<&Listener::B>(y)));
    // Removes the entry bound by name using one bound in code; what is left is the A entry,
    // recognised by its method.
    EXPECT_EQ(Action::Remove(Action::Combine(Action::Bind<&Listener::A>(x), found),
                             Action::Bind<&Listener::B>(x))
                  ->get_Method(),
              Action::Bind<&Listener::A>(x)->get_Method());
    EXPECT_EQ(Calls(Action::BindMethod(nullptr, Registered("Static"))), "s");
    // A result is dropped by a delegate that returns nothing.
    EXPECT_EQ(Calls(Action::BindMethod(x, Registered("Counted"))), "c");
    // Arguments reach the method; a delegate of a base class's parameter can
    // stand for the method's own class.
    ScriptingClass* listener = Listener::GetScriptingClassStatic();
    // Handler declares an Object parameter while Takes wants a Listener. The extra argument points
    // to the class that this parameter stands for, and a match with the method's own class lets
    // the binding succeed.
    Handler* takes = Handler::BindMethod(x, Registered("Takes"), &listener);
    s_Calls.clear();
    takes->Invoke(y);
    takes->Invoke(nullptr);
    EXPECT_EQ(s_Calls, "tyt0");
    // An instance method without a target.
    EXPECT_EQ(ClassLibraryTests::ThrownClass(
                  [] { Action::BindMethod(nullptr, Registered("A"))->Invoke(); }),
              System::NullReferenceException::GetScriptingClassStatic());
}

TEST(Delegates, ADelegateRefusesAMethodThatDoesNotTakeItsArguments)
{
    Listener* x = MakeListener('x');
    ScriptingClass* listener = Listener::GetScriptingClassStatic();
    ScriptingClass* object = System::Object::GetScriptingClassStatic();
    ScriptingClass* text = System::String::GetScriptingClassStatic();
    ScriptingClass* integer = ScriptingClassOfType<int32_t>();
    // Takes wants a Listener, so standing for plain Object is refused: such a handler could be
    // given an object of another class. The remaining rows mismatch by unrelated class, by value
    // against reference, and by argument count.
    struct Row
    {
        const char* what;
        const char* method;
        ScriptingClass* parameter;  // what the handler stands for
    };
    const Row rows[] = {
        {"a base class for the method's class", "Takes", object},
        {"an unrelated class", "Takes", text},
        {"a value type for a reference", "Takes", integer},
        {"a parameterless method", "A", listener},
        {"an int method", "TakesInt", listener},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ScriptingClass* parameter = row.parameter;
        // Nothing is invoked here: the mismatch must be caught while binding, before an argument
        // could reach the wrong method.
        EXPECT_EQ(ClassLibraryTests::ThrownClass(
                      [&] { Handler::BindMethod(x, Registered(row.method), &parameter); }),
                  System::ArgumentException::GetScriptingClassStatic());
    }
    // The opposite count mismatch: Action passes no argument, but Takes needs one.
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { Action::BindMethod(x, Registered("Takes")); }),
              System::ArgumentException::GetScriptingClassStatic());
    // Static takes no arguments and returns nothing, whereas Measure passes two and expects an
    // int32_t back.
    EXPECT_EQ(
        ClassLibraryTests::ThrownClass([&] { Measure::BindMethod(nullptr, Registered("Static")); }),
        System::ArgumentException::GetScriptingClassStatic());
}
}  // namespace DelegateTests
