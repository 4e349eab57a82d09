/*
 * Tests delegates as invocation lists: binding, calling, combining, removing and comparing them.
 * The void targets append short marks to one shared string, so its content after a call shows
 * which targets ran and in what order. Calls clears the string before it invokes, which keeps the
 * expectations independent of each other. The small managed classes vary the kind of target and
 * the delegate type, and each has a metadata block.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/ScriptRuntime/Tests/TestClasses.h"

namespace DelegateTests
{
std::string s_Calls;

// Marks a call with the object's name and the method's letter, as in "xa" for A on the listener
// named 'x', so a wrong target shows as clearly as a wrong method. Names must fit in a char.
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

    char16_t name;
};

class IPing
{
    TAVIX_MANAGED_INTERFACE(IPing)
    virtual void Ping() = 0;
};

// Object is the first base, so the IPing part has an address of its own inside the object. A
// delegate bound through IPing has to find the whole object from it.
class Pinger : public System::Object, public IPing
{
    TAVIX_MANAGED_CLASS(Pinger, System::Object)
    void Ping() override { s_Calls += 'p'; }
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

int32_t LengthPlus(int32_t extra, System::String* text)
{
    return text->get_Length() + extra;
}
// The second parameter goes unused but is needed to match Measure's signature.
int32_t Twice(int32_t value, System::String*)
{
    return value * 2;
}

TAVIX_MANAGED_CLASS_METADATA(Listener, "RuntimeTests", "DelegateTests", "Listener")
{
    b.Field("name", &Listener::name);
}
TAVIX_MANAGED_CLASS_METADATA(IPing, "RuntimeTests", "DelegateTests", "IPing")
{
}
TAVIX_MANAGED_CLASS_METADATA(Pinger, "RuntimeTests", "DelegateTests", "Pinger")
{
    b.Interface<IPing>();
}
TAVIX_MANAGED_CLASS_METADATA(OtherAction, "RuntimeTests", "DelegateTests", "OtherAction")
{
}
TAVIX_MANAGED_CLASS_METADATA(Measure, "RuntimeTests", "DelegateTests", "Measure")
{
}

using System::Action;

Listener* MakeListener(char16_t name)
{
    Listener* l = New<Listener>();
    l->name = name;
    return l;
}

std::string Calls(Action* action)
{
    s_Calls.clear();
    // Remove returns null once no entry is left, and that counts as no calls.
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
    Action* ping = Action::Bind<&IPing::Ping>(static_cast<IPing*>(pinger));
    EXPECT_EQ(ping->get_Target(), static_cast<System::Object*>(pinger));  // the whole object
    EXPECT_EQ(Calls(ping), "p");

    // Both targets run: Twice gives 6, which is dropped, then LengthPlus gives 4 + 3 = 7.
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

    // Both operands are lists themselves and are joined into one flat list of four entries, in
    // which xa occurs twice.
    Action* all = Action::Combine(Action::Combine(xa, xb), Action::Combine(ya, xa));
    EXPECT_EQ(Calls(all), "xaxbyaxa");
    EXPECT_EQ(all->GetInvocationList()->get_Length(), 4);
    // Null adds nothing, and the other operand itself comes back, not an equal copy.
    EXPECT_EQ(Action::Combine(nullptr, xa), xa);
    EXPECT_EQ(Action::Combine(xa, nullptr), xa);

    struct Row
    {
        Action* remove;
        const char* left;
    };
    // Each row removes from the same list. The entries xb and ya stand side by side in it and go
    // together; ya and xb are both present but never adjacent in that order, so the third row
    // removes neither.
    const Row rows[] = {
        {Action::Bind<&Listener::A>(x), "xaxbya"},  // an equal delegate: the last occurrence goes
        {Action::Combine(xb, ya), "xaxa"},          // a run of the list
        {Action::Combine(ya, xb), "xaxbyaxa"},      // not a run: nothing changes
        {Action::Bind<&Listener::B>(y), "xaxbyaxa"}, {nullptr, "xaxbyaxa"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Calls(Action::Remove(all, row.remove)), row.left);
    // The delegate to remove is a newly bound object, so it has to match by target and method, not
    // by address.
    EXPECT_EQ(Action::Remove(xa, Action::Bind<&Listener::A>(x)), nullptr);
    EXPECT_EQ(Action::Remove(Action::Combine(xa, xb), Action::Combine(xa, xb)), nullptr);
    EXPECT_EQ(Action::Remove(nullptr, xa), nullptr);
    EXPECT_EQ(Calls(all), "xaxbyaxa");  // delegates never change

    EXPECT_TRUE(xa->Equals(Action::Bind<&Listener::A>(x)));
    EXPECT_FALSE(xa->Equals(ya));
    EXPECT_FALSE(xa->Equals(xb));
    // Two lists built separately are equal when their entries match in order.
    EXPECT_TRUE(all->Equals(Action::Combine(Action::Combine(xa, xb), Action::Combine(ya, xa))));
    EXPECT_FALSE(all->Equals(xa));
}

TEST(Delegates, DelegatesOfDifferentTypesDoNotCombine)
{
    Listener* x = MakeListener('x');
    try
    {
        // The call goes through the base class, which accepts both types at compile time, so the
        // mismatch shows only at run time.
        System::MulticastDelegate::Combine(Action::Bind<&Listener::A>(x),
                                           OtherAction::Bind<&Listener::A>(x));
        // Without this line the test would pass even if nothing were thrown.
        ADD_FAILURE() << "combined";
    }
    catch (const ScriptingThrownException& e)
    {
        EXPECT_NE(As<System::ArgumentException>(e.GetException()), nullptr);
    }
    // Target and method are the same here, so it is the delegate type that makes them unequal.
    EXPECT_FALSE(Action::Bind<&Listener::A>(x)->Equals(OtherAction::Bind<&Listener::A>(x)));
}
}  // namespace DelegateTests
