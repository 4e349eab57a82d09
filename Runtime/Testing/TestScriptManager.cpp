#include "Runtime/Testing/TestScriptManager.h"

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// Points at the vector of the running ReportsOf call and is null outside one.
std::vector<std::string>* s_Reports = nullptr;

void Collect(const char* message, const char*, LogType)
{
    s_Reports->push_back(message);
}

// The log reports the action makes; nothing reaches the console.
template <class Action>
std::vector<std::string> ReportsOf(Action action)
{
    std::vector<std::string> reports;
    ScriptLogCallback previous = GetScriptLogCallback();
    s_Reports = &reports;
    {
        ConsoleCapture quiet;
        SetScriptLogCallback(&Collect, true);
        action();
    }
    // The old callback returns before s_Reports is cleared, because Collect uses that pointer
    // without a check.
    SetScriptLogCallback(previous, true);
    s_Reports = nullptr;
    return reports;
}
}  // namespace

std::vector<std::string> CommonClassLookupReports()
{
    // A script manager looks its classes up through itself: without one in the
    // context, an empty one (as created from code) stands there meanwhile.
    MonoManager* standIn = nullptr;
    if (GetMonoManager() == nullptr)
    {
        standIn = static_cast<MonoManager*>(CreateObjectFromClassID(
            MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMonoManagerSlot, standIn);
    }
    std::vector<std::string> reports = ReportsOf(
        []
        {
            CommonScriptingClasses scratch;
            scratch.Init();
        });
    if (standIn != nullptr)
    {
        SetManagerInContext(kMonoManagerSlot, nullptr);
        DestroySingleObject(standIn);
    }
    return reports;
}

void ExpectCommonClassLookupReports()
{
    for (const std::string& report : CommonClassLookupReports())
        TestLog::ExpectError(report);
}

void AwakeTestScriptManager(MonoManager& manager)
{
    std::vector<std::string> reports =
        ReportsOf([&manager] { manager.OnAfterLoad(kDidLoadFromDisk); });
    SetLogPreprocessCallback(nullptr);
    EXPECT_EQ(reports, CommonClassLookupReports());
}

void EngineScriptsEnvironment::SetUp()
{
    InitializeClassesForTests();
    m_Scripts = static_cast<MonoManager*>(
        CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kMonoManagerSlot, m_Scripts);
    m_Scripts->GetAssemblyNames() = {"TavixEngine.dll"};
    for (const std::string& assembly : m_OtherAssemblies)
        m_Scripts->GetAssemblyNames().push_back(EngineString(assembly.c_str()));
    AwakeTestScriptManager(*m_Scripts);
}

void EngineScriptsEnvironment::TearDown()
{
    DestroySingleObject(m_Scripts);
    m_Scripts = nullptr;
    CleanupClassesForTests();
}
