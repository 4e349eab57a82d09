#pragma once
// The script manager in tests. A test executable's script runtime holds only
// the managed classes its tests bring, so the lookups of the engine's common
// classes that a script manager makes after load report the others missing.
// These helpers awaken one with exactly those reports accounted for.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class MonoManager;

// What the common-class lookups report now, in order.
std::vector<std::string> CommonClassLookupReports();

// Declares those reports for the running test, before it awakens a script manager.
void ExpectCommonClassLookupReports();

// Awakens the manager as the player does after loading it, outside a test: the
// lookup reports stay off the console and the log, any other report fails. The
// log hook it installs is removed again (tests of script stack traces install
// it themselves).
void AwakeTestScriptManager(MonoManager& manager);

// A test process's environment: every engine class registered, and a script
// manager holding the engine's assembly (and the other assemblies named),
// awakened as above (destroyed at the end, before the class cleanups).
class EngineScriptsEnvironment : public ::testing::Environment
{
public:
    EngineScriptsEnvironment() = default;
    explicit EngineScriptsEnvironment(std::vector<std::string> otherAssemblies)
        : m_OtherAssemblies(std::move(otherAssemblies))
    {
    }
    void SetUp() override;
    void TearDown() override;

private:
    std::vector<std::string> m_OtherAssemblies;
    MonoManager* m_Scripts = nullptr;
};
