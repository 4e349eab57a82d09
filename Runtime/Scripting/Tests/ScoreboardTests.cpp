// The README's example class at work: fields, methods, a static event and an
// engine message, seen from managed code and from the engine.

#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/Tests/Scoreboard.h"

namespace Game
{
// Bonus is listed again so that the derived class has its own managed method entry for the
// override.
#define DOUBLE_SCOREBOARD_MEMBERS(X) X(Method, Bonus)

// Returns the amount itself as the bonus, so that Add counts each amount twice.
class DoubleScoreboard : public Scoreboard
{
    TAVIX_MANAGED_CLASS(DoubleScoreboard, Scoreboard)
    int32_t Bonus(int32_t amount) override { return amount; }

    TAVIX_MANAGED_MEMBERS(DOUBLE_SCOREBOARD_MEMBERS)
};

#define HUD_MEMBERS(X)                                                                             \
    X(Field, int32_t, refreshes, kScriptingFieldPublic)                                            \
    X(Method, OnChanged)

// A listener whose counter shows how often the static event reached it.
class Hud : public System::Object
{
    TAVIX_MANAGED_CLASS(Hud, System::Object)
    void OnChanged() { ++refreshes; }
    TAVIX_MANAGED_MEMBERS(HUD_MEMBERS)
};
}  // namespace Game

TAVIX_MANAGED_CLASS_REGISTRATION(Game::DoubleScoreboard, "Game", "Game", "DoubleScoreboard",
                                 DOUBLE_SCOREBOARD_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Hud, "Game", "Game", "Hud", HUD_MEMBERS);

using namespace Game;

TEST(ReadmeScoreboard, ManagedCodeReadsAsPlainCpp)
{
    Scoreboard* board = New<DoubleScoreboard>(System::String::New("Ada"));
    Hud* hud = New<Hud>();
    // Kept in a variable because the same delegate is passed to Remove further down.
    System::Action* refresh = System::Action::Bind<&Hud::OnChanged>(hud);
    Scoreboard::s_Changed = System::Action::Combine(Scoreboard::s_Changed, refresh);

    board->Add(5);
    board->Add(2);
    // Add(5) gives 5 + Bonus(5) = 10 points, and Add(2) adds 2 + 2 = 4, which makes 14.
    EXPECT_EQ(board->points, 14);  // the override doubles every amount
    // The history stores the plain amounts, 5 and 2, without the bonus.
    EXPECT_EQ(board->history->get_Count(), 2);
    EXPECT_EQ(hud->refreshes, 2);

    // The event is static and outlives this test, so the binding to hud is taken out again.
    // Removing the last delegate leaves null, which is why Add checks the field before it invokes
    // it.
    Scoreboard::s_Changed = System::Action::Remove(Scoreboard::s_Changed, refresh);
    EXPECT_EQ(Scoreboard::s_Changed, nullptr);
    board->Add(1);
    // Add(1) ran without a subscriber, so the count stays at 2.
    EXPECT_EQ(hud->refreshes, 2);
}

TEST(ReadmeScoreboard, TheEngineFindsTheClassAndCallsItsMessageByName)
{
    ScriptingClassPtr klass =
        ScriptingClassFromImage(ScriptRuntimeFindImage("Game"), "Game", "Scoreboard");
    // The lookup by image, namespace and name must end at the very class that the C++ type answers
    // for itself.
    ASSERT_EQ(klass, Scoreboard::GetScriptingClassStatic());
    ScriptingObjectPtr board = ScriptingObjectNew(klass);

    // Found by its name and a parameter count of 0, with the search limited to instance methods.
    ScriptingMethodPtr update =
        ScriptingClassFindMethod(klass, "Update", 0, kScriptingFindInstanceOnly);
    ASSERT_NE(update, nullptr);
    ScriptingArguments none;
    ScriptingExceptionPtr exception;
    ScriptingMethodInvoke(update, board, none, &exception, false);
    ScriptingMethodInvoke(update, board, none, &exception, false);
    EXPECT_EQ(exception, nullptr);
    // Update ran once per invoke. It touches just this counter, so the test needs no history list,
    // which the constructor with a name would create.
    EXPECT_EQ(static_cast<Scoreboard*>(board)->updates, 2);

    // The registered fields, in declaration order, with their offsets.
    dynamic_array<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(klass, fields);
    // The static s_Changed counts as a field too: points, playerName, history, updates and
    // s_Changed take the indices 0 to 4.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_STREQ(ScriptingFieldGetName(fields[0]), "points");
    EXPECT_EQ(ScriptingFieldGetOffset(fields[0]), 16);
    EXPECT_EQ(ScriptingTypeGetType(ScriptingFieldGetType(fields[1])), 14);
    EXPECT_TRUE(
        ScriptingClassIsGenericList(ScriptingClassFromType(ScriptingFieldGetType(fields[2]))));
    // Index 4 is s_Changed, listed last in SCOREBOARD_MEMBERS.
    EXPECT_NE(ScriptingFieldGetFlags(fields[4]) & kScriptingFieldStatic, 0);

    // Invoking the virtual Bonus through the runtime runs the override.
    ScriptingObjectPtr doubled = ScriptingObjectNew(DoubleScoreboard::GetScriptingClassStatic());
    ScriptingArguments amount;
    amount.AddInt(21);
    // The method is looked up on Scoreboard while the object is a DoubleScoreboard. The base Bonus
    // would answer 0, so 21 shows that the call was dispatched virtually. The int result arrives
    // boxed and has to be unboxed before it is compared.
    ScriptingObjectPtr bonus = ScriptingMethodInvoke(ScriptingClassFindMethod(klass, "Bonus", 1, 0),
                                                     doubled, amount, &exception, false);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntimeUnbox(bonus)), 21);
}
