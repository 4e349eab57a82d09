/*
 * Builds the manager's tables of assemblies, namespaces, classes and methods by hand, runs
 * ExecuteInitializeOnLoad and compares the calls that really happened. The hook methods append
 * their names to one shared list, which the fixture clears before each test. Execution lists hold
 * indices into the method table, whose records point into the class table, whose records point to
 * assembly and namespace names, so a record has to be added before its index is used. The last
 * test checks the stored bytes and the type tree instead of running anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Shared by the static hooks and the tests, in call order. Repeated calls stay visible because
// nothing is merged.
std::vector<std::string> s_Calls;
}

// Static methods that record their calls; one class of the same name in each
// test assembly.
namespace InitHooks
{
// The members offered to the script runtime by name. A method left out here could not be found by
// a record naming it.
#define HOOKS_MEMBERS(X) X(Methods, First, Second, Third, Throws, WantsArgument)

class Hooks : public System::Object
{
    TAVIX_MANAGED_CLASS(Hooks, System::Object)
public:
    static void First() { s_Calls.push_back("First"); }
    static void Second() { s_Calls.push_back("Second"); }
    static void Third() { s_Calls.push_back("Third"); }
    // Records the call before throwing, so a test can tell a method that ran and failed from one
    // that was never reached.
    static void Throws()
    {
        s_Calls.push_back("Throws");
        Throw(New<System::ArgumentException>(System::String::New("init failed")));
    }
    // Can be found by name but takes a parameter, which a startup call does not supply. Its entry
    // in the list would show that it had been called all the same.
    static void WantsArgument(int32_t) { s_Calls.push_back("WantsArgument"); }

    TAVIX_MANAGED_MEMBERS(HOOKS_MEMBERS)
};
#define OTHER_HOOKS_MEMBERS(X) X(Method, First)

// Registered below under the managed name "Hooks" as well. Its different text in the call list
// shows which assembly a lookup ended in.
class OtherHooks : public System::Object
{
    TAVIX_MANAGED_CLASS(OtherHooks, System::Object)
public:
    static void First() { s_Calls.push_back("Other.First"); }

    TAVIX_MANAGED_MEMBERS(OTHER_HOOKS_MEMBERS)
};
}  // namespace InitHooks

TAVIX_MANAGED_CLASS_REGISTRATION(InitHooks::Hooks, "Assembly-Init", "InitHooks", "Hooks",
                                 HOOKS_MEMBERS);
// The same namespace and name in the assembly searched second.
TAVIX_MANAGED_CLASS_REGISTRATION(InitHooks::OtherHooks, "Assembly-Other", "InitHooks", "Hooks",
                                 OTHER_HOOKS_MEMBERS);

namespace
{
// Owns one manager with two assembly names and one namespace name, so index 0 is valid in both
// tables and a record with default indices refers to InitHooks in Assembly-Init.
struct InitializeOnLoadTest : ::testing::Test
{
    InitializeOnLoadTest() : manager(NewObjectOfClass<RuntimeInitializeOnLoadManager>())
    {
        s_Calls.clear();
        manager->m_AssemblyNames = {"Assembly-Init", "Assembly-Other"};
        manager->m_NamespaceNames = {"InitHooks"};
    }
    ~InitializeOnLoadTest() override { DestroySingleObject(manager); }

    // A class record; answers its index.
    int Class(const char* name, int assembly = 0)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_ClassName = name;
        manager->m_ClassInfos.push_back(info);
        // The index is the position just filled: the first record answers 0, the next 1.
        return int(manager->m_ClassInfos.size()) - 1;
    }
    // A method record; answers its index.
    int Method(int classIndex, const char* name, int order = 0)
    {
        RuntimeInitializeClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        info.m_OrderNumber = order;
        manager->m_ClassMethodInfos.push_back(info);
        return int(manager->m_ClassMethodInfos.size()) - 1;
    }

    RuntimeInitializeOnLoadManager* manager;
};

TEST_F(InitializeOnLoadTest, EmptyListsCallNothing)
{
    manager->ExecuteInitializeOnLoad();
    EXPECT_TRUE(s_Calls.empty());
}

// Indices are First 0, Second 1, Third 2. The engine list {1, 0} runs before the other list {2, 0,
// 2}, and an index listed twice is called twice, also across the two lists.
TEST_F(InitializeOnLoadTest, EngineListFirstThenStoredOrderWithRepeats)
{
    int hooks = Class("Hooks");
    int first = Method(hooks, "First", 9);
    int second = Method(hooks, "Second", 1);
    int third = Method(hooks, "Third", 0);
    // The second list's smaller order numbers do not move it ahead.
    manager->m_TavixMethodExecutionOrders.push_back(second);
    manager->m_TavixMethodExecutionOrders.push_back(first);
    manager->m_MethodExecutionOrders.push_back(third);
    manager->m_MethodExecutionOrders.push_back(first);
    manager->m_MethodExecutionOrders.push_back(third);
    manager->ExecuteInitializeOnLoad();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Second", "First", "Third", "First", "Third"}));
}

// Six entries run in a row, and only Throws and Second leave a trace. Second comes last, so its
// call proves that none of the five before it ended the run.
TEST_F(InitializeOnLoadTest, MissingClassesAndMethodsAndFailuresDoNotStopTheRun)
{
    int hooks = Class("Hooks");
    int missing = Class("Missing");
    // Same class name as the first record, but moved below to namespace index 1. "Elsewhere" is
    // added so that this index is in range and the lookup itself fails, not the range check.
    int wrongNamespace = Class("Hooks");
    manager->m_NamespaceNames.push_back("Elsewhere");
    manager->m_ClassInfos[size_t(wrongNamespace)].m_NamespaceIndex = 1;
    // A braced list is evaluated from left to right, so the method records are added in the order
    // in which they will run.
    for (int index :
         {Method(missing, "First"), Method(hooks, "Throws"), Method(hooks, "NoSuchMethod"),
          Method(wrongNamespace, "First"), Method(hooks, "WantsArgument"), Method(hooks, "Second")})
        manager->m_MethodExecutionOrders.push_back(index);
    // The exception is logged; this test world has no exception formatter, so
    // the report carries no text.
    TestLog::ExpectError("");
    manager->ExecuteInitializeOnLoad();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Throws", "Second"}));
}

// The record's assembly index 1 has to be valid but does not steer the search. Both assemblies
// hold InitHooks.Hooks, and the one from Assembly-Init is called.
TEST_F(InitializeOnLoadTest, TheAssemblySearchedFirstWinsWhateverTheRecordNames)
{
    int hooks = Class("Hooks", 1);  // names Assembly-Other
    manager->m_MethodExecutionOrders.push_back(Method(hooks, "First"));
    manager->ExecuteInitializeOnLoad();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"First"});
}

// One bad index at each level: a method index in the execution list, a class index in a method
// record and an assembly index in a class record. The valid entry is put last to show that
// skipping goes on to the next one.
TEST_F(InitializeOnLoadTest, IndicesOutsideTheirTablesAreReportedAndSkipped)
{
    int hooks = Class("Hooks");
    int good = Method(hooks, "First");
    int badClass = Method(7, "First");
    // The copy becomes class record 1 and differs from the valid record 0 only in its assembly
    // index, so nothing else can cause the skip.
    manager->m_ClassInfos.push_back(manager->m_ClassInfos[0]);
    manager->m_ClassInfos.back().m_AssemblyNameIndex = -1;
    int badAssembly = Method(1, "First");
    // Only three method records exist, with indices 0 to 2, so 42 points past the table.
    for (int index : {42, badClass, badAssembly, good})
        manager->m_MethodExecutionOrders.push_back(index);
    TestLog::ExpectError("Initialize-on-load entry skipped: method index 42 is out of range");
    TestLog::ExpectError("Initialize-on-load entry skipped: class index 7 is out of range");
    TestLog::ExpectError("Initialize-on-load entry skipped: assembly index -1 is out of range");
    manager->ExecuteInitializeOnLoad();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"First"});
}

// Most numbers differ from each other, such as 2 methods and method index 5, so two swapped fields
// would change the bytes. Each list is stored as a count followed by its elements, and the bool at
// the end of a class record is padded.
TEST_F(InitializeOnLoadTest, StoredForm)
{
    int hooks = Class("Hooks");
    manager->m_ClassInfos[0].m_NumOfMethods = 2;
    manager->m_ClassInfos[0].m_MethodIndex = 5;
    manager->m_ClassInfos[0].m_IsTavixClass = true;
    Method(hooks, "Init", -3);
    manager->m_TavixMethodExecutionOrders.push_back(0);
    manager->m_MethodExecutionOrders.push_back(0);
    manager->m_MethodExecutionOrders.push_back(0);
    CheckObjectStoredForm(*manager,
                          [](ByteBuilder& b)
                          {
                              b.U32(2).String("Assembly-Init").String("Assembly-Other");
                              b.U32(1).String("InitHooks");
                              b.U32(1).I32(0).I32(0).String("Hooks").I32(2).I32(5).U8(1).Align();
                              b.U32(1).I32(0).String("Init").I32(-3);
                              b.U32(1).I32(0);
                              b.U32(2).I32(0).I32(0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*manager, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 1);
    EXPECT_EQ(NodeAt(tree, "m_ClassInfos.Array.data"), "ClassInfo");
    EXPECT_EQ(NodeAt(tree, "m_ClassMethodInfos.Array.data.m_MethodName"), "string");
    // Filled anew by each NodeAt call that gets its address, so it has to be checked before the
    // next one.
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_ClassInfos.Array.data.m_IsTavixClass", &flags), "bool");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "m_MethodExecutionOrders", &flags), "vector");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
}
}  // namespace
