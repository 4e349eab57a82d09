/*
 * Compares the static class table with the class registry, then checks the questions the registry
 * answers about derivation, names, bases and subclasses. The table side goes row by row through
 * kClassTable, and the registry side is asked by class ID, with engine classes such as 0, 18 and
 * 130 and the test classes standing in for a small class tree. Registering a class changes state
 * shared by the process, so the tests that really register something do it in a child process and
 * pass their verdict back through its exit code. Two counters, raised by the class initializers,
 * show which registration took effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/ObjectTypes/ClassTable.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The lookup has to return the address of the row itself, so a copy with equal contents would fail
// here.
TEST(ClassTable, LookupFindsEachRowUnderItsOwnIDAndNothingElse)
{
    std::set<std::string> names;
    for (const ClassTableRow& row : kClassTable)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindClassTableRow(row.classID), &row);
        EXPECT_TRUE(names.insert(row.name).second) << "a class name is used twice";
    }
    // These IDs lie below the table, among the test classes, which have no row, and at the count,
    // one past the last valid ID.
    for (int classID : {-1, static_cast<int>(kTestBaseClassID), static_cast<int>(kClassIDCount)})
        EXPECT_EQ(FindClassTableRow(classID), nullptr) << classID;
}

TEST(ClassRegistry, EveryRegisteredEngineClassComesFromItsRow)
{
    // The classes whose code exists so far; later classes join as it lands.
    for (int classID : {0, 1, 2, 4, 18, 130, 224})
        EXPECT_NE(Object::FindClassInfo(classID), nullptr) << classID;

    // Rows without a registered class are skipped, so the loop alone would pass on an empty
    // registry. The count checked after it rules that out.
    int registered = 0;
    for (const ClassTableRow& row : kClassTable)
    {
        const ClassInfo* info = Object::FindClassInfo(row.classID);
        if (info == nullptr)
            continue;
        ++registered;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(info->classID, row.classID);
        EXPECT_EQ(info->name, row.name);
        // The root class has a null base in the registry and -1 in its row, so the null pointer is
        // mapped to -1 before comparing.
        EXPECT_EQ(info->base != nullptr ? info->base->classID : -1, row.baseClassID);
        EXPECT_EQ(info->isAbstract, row.isAbstract);
        // A factory is missing exactly when the row says abstract: an abstract class with a
        // factory fails just as a concrete one without.
        EXPECT_EQ(info->factory == nullptr, row.isAbstract);
        EXPECT_EQ(Object::NameToClassID(row.name), row.classID);
        EXPECT_STREQ(Object::ClassIDToName(row.classID), row.name);
    }
    EXPECT_GE(registered, 3);
    EXPECT_EQ(Object::FindClassInfo(ClassID(Object))->size, 40);
}

TEST(ClassRegistry, TheThirdFlagIsSetOnTheMarkedClassAlone)
{
    // Without a registered class the mark would have nothing to land on and the loop below would
    // report a misleading mismatch, so the test stops here.
    ASSERT_NE(Object::FindClassInfo(kTestDerivedClassID), nullptr);
    MarkClassInfoFlag3(kTestDerivedClassID);
    for (int classID = 0; classID < kClassIDCount; ++classID)
    {
        if (const ClassInfo* info = Object::FindClassInfo(classID))
        {
            EXPECT_EQ(info->flag3, classID == kTestDerivedClassID) << classID;
        }
    }
    // Unregistered IDs are left alone.
    for (int classID = 0; classID < kClassIDCount; ++classID)
        if (Object::FindClassInfo(classID) == nullptr)
        {
            // Marking must not create an entry as a side effect. One free ID is enough to show it,
            // hence the break.
            MarkClassInfoFlag3(classID);
            EXPECT_EQ(Object::FindClassInfo(classID), nullptr) << classID;
            break;
        }
    // The IDs just outside both ends of the range have to be ignored. Nothing is left to look up
    // afterwards, so returning normally is the whole check.
    MarkClassInfoFlag3(-1);
    MarkClassInfoFlag3(kClassIDCount);
}

TEST(ClassRegistry, DerivationAnswersFromTheBitTable)
{
    // Each row asks whether `derived` descends from `base`. Derivation is transitive: 130 derives
    // from 18 and 18 from 0, so {130, 0} is true while the reverse {18, 130} is false.
    struct Case
    {
        int derived;
        int base;
        bool expected;
    } cases[] = {
        {18, 0, true},
        {130, 18, true},
        {130, 0, true},
        {kTestDerivedClassID, kTestBaseClassID, true},
        {kTestDerivedClassID, 18, true},
        {kTestDerivedClassID, 0, true},
        {kTestNamedClassID, 130, true},
        {0, 18, false},
        {18, 130, false},
        {kTestBaseClassID, kTestDerivedClassID, false},
        {kTestSiblingClassID, kTestDerivedClassID, false},
        {kTestNamedClassID, kTestBaseClassID, false},
        // Skybox is not registered (yet): its row and column are empty.
        {45, 0, false},
        {45, 45, false},
        {252, 252, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFromClassID(c.derived, c.base), c.expected)
            << c.derived << " from " << c.base;

    // For each ID the diagonal and the column of class 0 are set exactly when the class is
    // registered. The row of class 0 holds nothing but its own diagonal, since the root derives
    // from no other class.
    for (int x = 0; x < kClassIDCount; ++x)
    {
        bool registered = Object::FindClassInfo(x) != nullptr;
        EXPECT_EQ(IsDerivedFromClassID(x, x), registered) << x;
        EXPECT_EQ(IsDerivedFromClassID(x, 0), registered) << x;
        if (x != 0)
        {
            EXPECT_FALSE(IsDerivedFromClassID(0, x)) << x;
        }
    }
}

TEST(ClassRegistry, NamesAndBases)
{
    EXPECT_EQ(Object::NameToClassID("EditorExtension"), 18);
    // Name lookup is case sensitive and answers -1 for an unknown name, while an ID without a
    // class gives an empty string and not null.
    EXPECT_EQ(Object::NameToClassID("editorextension"), -1);
    EXPECT_EQ(Object::NameToClassID("NoSuchClass"), -1);
    EXPECT_STREQ(Object::ClassIDToName(7), "");
    // The root answers with its own ID here, unlike its table row, whose base is -1. A loop
    // climbing through GetSuperClassID therefore has to stop at 0.
    EXPECT_EQ(Object::GetSuperClassID(0), 0);
    EXPECT_EQ(Object::GetSuperClassID(130), 18);
    EXPECT_EQ(Object::GetSuperClassID(kTestDerivedClassID), kTestBaseClassID);
}

TEST(ClassRegistry, FindAllDerivedClassesAscendingOptionallyConcreteOnly)
{
    // Engine classes deriving from EditorExtension join as their code lands:
    // look at the ascending order and at the classes of these tests.
    auto ofTheseTests = [](const dynamic_array<int>& ids)
    {
        // The order is checked on the full list, before the filter drops the engine classes this
        // test doesn't name.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        std::vector<int> kept;
        for (int id : ids)
            if (id == 18 || id == 130 || (id >= kTestBaseClassID && id <= kTestNamedClassID))
                kept.push_back(id);
        return kept;
    };
    dynamic_array<int> all;
    // The class asked about is part of its own result, so 18 comes first.
    Object::FindAllDerivedClasses(18, all, false);
    EXPECT_EQ(ofTheseTests(all),
              (std::vector<int>{18, 130, kTestBaseClassID, kTestDerivedClassID, kTestSiblingClassID,
                                kTestAbstractClassID, kTestNoInstanceClassID, kTestNamedClassID}));

    dynamic_array<int> concrete;
    // With the last argument true, 130 and kTestAbstractClassID drop out. kTestNoInstanceClassID
    // stays, so it doesn't count as abstract.
    Object::FindAllDerivedClasses(18, concrete, true);
    EXPECT_EQ(ofTheseTests(concrete),
              (std::vector<int>{18, kTestBaseClassID, kTestDerivedClassID, kTestSiblingClassID,
                                kTestNoInstanceClassID, kTestNamedClassID}));
}

// The registration table is filled once per process: these run in a child.
int g_InitCalls[2];
// Each initializer raises its own slot, so the counters tell which of two registrations
// CallClassInitializers ran, and how often.
void InitFirst()
{
    ++g_InitCalls[0];
}
void InitSecond()
{
    ++g_InitCalls[1];
}

TEST(ClassRegistry, SecondRegistrationIsReportedAndReplacesTheFirst)
{
    // Expectations failing in the child would not reach the parent, so the three conditions are
    // folded into the exit code: 0 only if the first initializer never ran, the second ran once
    // and the error was reported once.
    EXPECT_EXIT(
        {
            RegisterClass(kTestReregisteredClassID, nullptr, &InitFirst, nullptr, nullptr);
            RegisterClass(kTestReregisteredClassID, nullptr, &InitSecond, nullptr, nullptr);
            CallClassInitializers();
            const std::string expected = "ClassID: " + std::to_string(kTestReregisteredClassID) +
                                         " is already registered. ClassID's have to be unique";
            int reports = 0;
            for (const TestLog::Report& r : TestLog::Reports())
                reports += r.type == kLogTypeError && r.message == expected;
            std::exit(g_InitCalls[0] == 0 && g_InitCalls[1] == 1 && reports == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ClassRegistry, RefusesClassIDsBeyondTheDerivationTable)
{
    // Announced before the child starts, so the expectations hold in the child and for the
    // repeated calls in this process. 302 is the last accepted ID, which makes 303 the first one
    // refused.
    TestLog::ExpectError("ClassID: 303 is out of range. ClassID's have to lie between 0 and 302");
    TestLog::ExpectError("ClassID: -1 is out of range. ClassID's have to lie between 0 and 302");
    EXPECT_EXIT(
        {
            RegisterClass(303, nullptr, &InitFirst, nullptr, nullptr);
            RegisterClass(-1, nullptr, &InitFirst, nullptr, nullptr);
            CallClassInitializers();
            std::exit(g_InitCalls[0] == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The same refusals, reported in this process.
    RegisterClass(303, nullptr, &InitFirst, nullptr, nullptr);
    // These calls need no child: a refused registration leaves no initializer behind, as the zero
    // counter in the child shows.
    RegisterClass(-1, nullptr, &InitFirst, nullptr, nullptr);
}
}  // namespace
