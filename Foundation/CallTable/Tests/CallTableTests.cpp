/*
 * Checks how a CallTable is installed, replaced, read and refused, with a small table of two
 * function pointers. The two number helpers return different values, so a call's result shows
 * which of them the table holds. The tables are static because an install links the table's own
 * record into a program-wide list, which must not be left pointing at a dead local. Fatal errors
 * abort the process, so they are checked with gtest death tests, which run the statement in a
 * child process and match its error output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "Foundation/CallTable/CallTable.h"

namespace
{
// The order counts: answer is entry 0 and optional is entry 1, and the message for an empty
// required entry gives that number.
struct ProbeCalls
{
    int (*answer)();
    void (*optional)();
};

int FortyTwo()
{
    return 42;
}

int Seven()
{
    return 7;
}

void Nothing()
{
}

}  // namespace

TEST(CallTable, AnInstalledTableIsListedOnceWithItsInstaller)
{
    static constinit CallTable<ProbeCalls> table{"ProbeCalls"};
    EXPECT_FALSE(table.IsInstalled());
    EXPECT_EQ(table.Installer(), nullptr);

    table.Install("ProbeInstaller", {&FortyTwo, nullptr});
    table.Install("ProbeInstaller", {&Seven, nullptr});  // the same installer again replaces

    EXPECT_TRUE(table.IsInstalled());
    EXPECT_STREQ(table.Installer(), "ProbeInstaller");
    EXPECT_EQ(TAVIX_REQUIRED_CALL(table, answer)(), 7);
    EXPECT_EQ(table->optional, nullptr);
    int seen = 0;
    // The list is shared with whatever else the program installed, so only matching names are
    // counted. The second Install must not link the record again.
    for (const CallTableInfo* info = CallTableList(); info != nullptr; info = info->next)
        seen += std::strcmp(info->name, "ProbeCalls") == 0;
    EXPECT_EQ(seen, 1);
}

TEST(CallTable, ReplacingForTestsKeepsTheInstaller)
{
    static constinit CallTable<ProbeCalls> table{"ReplacedCalls"};
    table.Install("ProbeInstaller", {&FortyTwo, nullptr});
    // Writing through EntriesForTests bypasses Install, so neither the installer check nor the
    // list is involved.
    const ProbeCalls previous = std::exchange(table.EntriesForTests(), {&Seven, nullptr});
    EXPECT_EQ(TAVIX_REQUIRED_CALL(table, answer)(), 7);
    table.EntriesForTests() = previous;
    EXPECT_EQ(TAVIX_REQUIRED_CALL(table, answer)(), 42);
    table.EntriesForTests().answer = &Seven;
    EXPECT_EQ(TAVIX_REQUIRED_CALL(table, answer)(), 7);
    EXPECT_STREQ(table.Installer(), "ProbeInstaller");
}

TEST(CallTableDeathTest, FailuresNameTheTableTheEntryAndTheInstallers)
{
    static constinit CallTable<ProbeCalls> empty{"EmptyCalls"};
    EXPECT_DEATH(TAVIX_REQUIRED_CALL(empty, answer)(),
                 "EmptyCalls.answer is called, but nobody installed the table");

    static constinit CallTable<ProbeCalls> partial{"PartialCalls"};
    // Empty entries are accepted here because the table is not declared all-required; the failure
    // comes only at the call.
    partial.Install("FirstInstaller", {nullptr, nullptr});
    EXPECT_DEATH(TAVIX_REQUIRED_CALL(partial, answer)(),
                 "PartialCalls.answer is called, but its installer left it empty");
    EXPECT_DEATH(partial.Install("SecondInstaller", {&FortyTwo, nullptr}),
                 "PartialCalls is installed by FirstInstaller; SecondInstaller installs it again");
}

TEST(CallTable, ATableOfRequiredEntriesGivesThemAllOnceFilled)
{
    static constinit CallTable<ProbeCalls> table{"FilledCalls", CallTableEntries::kAllRequired};
    table.Install("ProbeInstaller", {&FortyTwo, &Nothing});
    EXPECT_EQ(table.Filled().answer(), 42);
    EXPECT_EQ(table.Filled().optional, &Nothing);
}

TEST(CallTableDeathTest, ATableOfRequiredEntriesFailsOnAnEmptyOneOrBeforeItsInstall)
{
    static constinit CallTable<ProbeCalls> table{"StrictCalls", CallTableEntries::kAllRequired};
    EXPECT_DEATH(table.Filled(), "StrictCalls is called, but nobody installed the table");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        table.Install("ProbeInstaller", {&FortyTwo, nullptr}),
        "StrictCalls is installed by ProbeInstaller with entry 1 \\(counting from 0\\) empty");

    static constinit CallTable<ProbeCalls> some{"SomeCalls"};
    some.Install("ProbeInstaller", {&FortyTwo, nullptr});
    // Being installed does not help: Filled refuses by how the table was declared.
    EXPECT_DEATH(some.Filled(), "SomeCalls has optional entries");
}
