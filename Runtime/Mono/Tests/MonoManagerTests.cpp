#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemAppDomain.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/TestScriptManager.h"

namespace
{
// A stored manager in either byte order: the script set as (file ID, path ID)
// pairs, then the assembly names.
StreamBytes StoredManager(bool bigEndian, std::initializer_list<int32_t> scripts,
                          std::initializer_list<std::string> assemblies)
{
    StreamBytes bytes;
    auto put = [&](uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * (bigEndian ? size - 1 - i : i))));
    };
    put(scripts.size(), 4);
    for (int32_t instanceID : scripts)
    {
        put(uint32_t(instanceID), 4);
        put(0, 8);
    }
    put(assemblies.size(), 4);
    for (const std::string& name : assemblies)
    {
        put(name.size(), 4);
        bytes.insert(bytes.end(), name.begin(), name.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    return bytes;
}

MonoManager* NewManager()
{
    return static_cast<MonoManager*>(
        CreateObjectFromClassID(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST(MonoManagerStoredForm, ReadsBothByteOrdersKeepingEmptyNamesAndOneOfEachScript)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        StreamBytes bytes =
            StoredManager(bigEndian, {7, 3, 7, -2}, {"TavixEngine.dll", "", "Missing.dll"});
        MonoManager* manager = NewManager();
        size_t end = bigEndian ? ReadObjectStream<SwappedBinaryReadTransfer>(bytes, *manager)
                               : ReadObjectStream(bytes, *manager);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(std::vector<int32_t>(manager->GetScripts().begin(), manager->GetScripts().end()),
                  (std::vector<int32_t>{-2, 3, 7}));
        const MonoManager::AssemblyNames& names = manager->GetAssemblyNames();
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[0], "TavixEngine.dll");
        EXPECT_EQ(names[1], "");
        EXPECT_EQ(names[2], "Missing.dll");

        // The names open the engine's assembly; the empty and the missing one
        // give null entries and nothing is logged.
        manager->LoadAssemblies();
        ASSERT_EQ(manager->GetAssemblyCount(), 3);
        EXPECT_EQ(manager->GetAssembly(0),
                  ScriptingAssemblyOpen(ScriptingDomainGet(), "TavixEngine.dll"));
        EXPECT_NE(manager->GetAssembly(0), nullptr);
        EXPECT_EQ(manager->GetAssembly(1), nullptr);
        EXPECT_EQ(manager->GetAssembly(2), nullptr);
        DestroySingleObject(manager);
    }
}

TEST(MonoManagerStoredForm, WritesWhatItReads)
{
    StreamBytes bytes = StoredManager(false, {12, 5}, {"TavixEngine.dll", "Game.dll", ""});
    MonoManager* manager = NewManager();
    ReadObjectStream(bytes, *manager);
    // Written in instance-ID order, as stored sets are.
    EXPECT_EQ(WriteObjectStream(*manager),
              StoredManager(false, {5, 12}, {"TavixEngine.dll", "Game.dll", ""}));
    DestroySingleObject(manager);
}
TEST(MonoManagerAfterLoad, OpensTheAssembliesRegistersTheCatcherAndFillsTheTables)
{
    // The catcher joins the domain's unhandled-exception event once per load.
    auto catchers = []
    {
        auto* handler = System::AppDomain::get_CurrentDomain()->m_UnhandledException;
        return handler != nullptr ? handler->GetInvocationList()->get_Length() : 0;
    };
    int before = catchers();
    MonoManager* manager = NewManager();
    manager->GetAssemblyNames() = {"TavixEngine.dll", "Assembly-Game.dll"};
    // Only the stand-in world's missing common classes are reported.
    ExpectCommonClassLookupReports();
    manager->OnAfterLoad(kDidLoadFromDisk);

    EXPECT_EQ(catchers(), before + 1);
    ASSERT_EQ(manager->GetAssemblyCount(), 2);
    EXPECT_EQ(manager->GetAssembly(1),
              ScriptingAssemblyOpen(ScriptingDomainGet(), "Assembly-Game.dll"));
    EXPECT_NE(manager->GetAssembly(1), nullptr);
    EXPECT_EQ(manager->GetCommonClasses().monoBehaviour, TestWorld::EngineClass("MonoBehaviour"));
    EXPECT_EQ(manager->GetCommonClasses().extractStackTrace,
              ScriptingClassFindMethod(TestWorld::EngineClass("StackTraceUtility"),
                                       "ExtractStackTrace", 0, 0));
    // The destructor takes the log hook away again.
    DestroySingleObject(manager);
}
// The player loads the manager before its context slot holds it: the after-load
// steps must find the classes of the manager's own assemblies all the same.
TEST(MonoManagerAfterLoad, FindsItsClassesWhileTheContextHasNoScriptManager)
{
    // The test world's script manager names the same assemblies.
    ExpectCommonClassLookupReports();
    Object* contextManager = GetManagerPtrFromContext(kMonoManagerSlot);
    SetManagerInContext(kMonoManagerSlot, nullptr);
    MonoManager* manager = NewManager();
    manager->GetAssemblyNames() = {"TavixEngine.dll", "Assembly-Game.dll"};
    manager->OnAfterLoad(kDidLoadFromDisk);

    EXPECT_EQ(manager->GetCommonClasses().monoBehaviour, TestWorld::EngineClass("MonoBehaviour"));
    EXPECT_FALSE(manager->GetClassPairTable().empty());
    EXPECT_EQ(GetManagerPtrFromContext(kMonoManagerSlot), nullptr);
    DestroySingleObject(manager);
    SetManagerInContext(kMonoManagerSlot, contextManager);
}
}  // namespace
