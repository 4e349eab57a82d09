/*
 * Runs CommonScriptingClasses::Init once against the test program's classes and checks both its
 * entries and its reports. Collect gathers the reports in s_Reports while Init runs, and the
 * expectations then count exact message texts. The second half looks the same classes and methods
 * up directly and compares the pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Shared with the callback, which is a plain function pointer and can carry no state of its own;
// the test clears it first.
std::vector<std::string> s_Reports;

void Collect(const char* message, const char*, LogType)
{
    s_Reports.push_back(message);
}

TEST(CommonScriptingClasses, EntriesAreFoundOnceAndOnlyRequiredOnesAreReportedMissing)
{
    s_Reports.clear();
    SetScriptLogCallback(&Collect, true);
    CommonScriptingClasses common;
    common.Init();
    TestLog::Reinstall();

    // Compares whole texts, so a count of 1 also proves that the entry was not reported twice.
    auto reported = [](const std::string& text)
    { return std::count(s_Reports.begin(), s_Reports.end(), text); };
    // Required entries are reported exactly when the program lacks them.
    EXPECT_EQ(reported("Unable to find type [TavixEngine.dll]TavixEngine.LayerMask"),
              common.layerMask == nullptr ? 1 : 0);
    EXPECT_EQ(reported("Unable to find type [mscorlib.dll]System.DateTime"),
              common.dateTime == nullptr ? 1 : 0);
    // Together with the count above this pins the case down: DateTime is found, so its report must
    // appear 0 times.
    EXPECT_NE(common.dateTime, nullptr);
    EXPECT_EQ(reported("Unable to find method InvokeTextureRebuilt_Internal in "
                       "[TavixEngine.dll]TavixEngine.Font"),
              common.fontInvokeTextureRebuilt == nullptr ? 1 : 0);
    EXPECT_NE(common.fontInvokeTextureRebuilt, nullptr);
    EXPECT_EQ(reported("Mono Class SerializePrivateVariables couldn't be found! This might lead "
                       "to random crashes later on!"),
              common.serializePrivateVariables == nullptr ? 1 : 0);
    // Listed twice and found twice.
    EXPECT_EQ(reported("Unable to find type [TavixEngine.dll]TavixEngine.Event"), 0);
    EXPECT_NE(common.event, nullptr);
    // Both entries must hold the same class pointer, not merely two classes of one name.
    EXPECT_EQ(common.eventAgain, common.event);
    for (const std::string& report : s_Reports)
    {
        // Entries whose absence is not reported.
        EXPECT_EQ(report.find("NetworkIdentity"), std::string::npos) << report;
        EXPECT_EQ(report.find("RaycastHit"), std::string::npos) << report;
        EXPECT_EQ(report.find("FormerlySerializedAsAttribute"), std::string::npos) << report;
        EXPECT_EQ(report.find("ADBannerView"), std::string::npos) << report;
    }
    // This entry is missing in the test program, yet the loop above found no report about it: an
    // optional entry stays null silently.
    EXPECT_EQ(common.networkIdentityStaticUpdate, nullptr);

    ScriptingImagePtr corlib = ScriptingCorlibImage();
    EXPECT_EQ(common.monoBehaviour, TestWorld::EngineClass("MonoBehaviour"));
    EXPECT_EQ(common.engineObject, TestWorld::EngineClass("Object"));
    // The image entry is the one that contains the engine's Object class.
    EXPECT_EQ(common.engineImage, ScriptingClassGetImage(TestWorld::EngineClass("Object")));
    EXPECT_EQ(common.systemString, ScriptingClassFromImage(corlib, "System", "String"));
    EXPECT_EQ(common.iEnumeratorMoveNext,
              ScriptingClassFindMethod(
                  ScriptingClassFromImage(corlib, "System.Collections", "IEnumerator"), "MoveNext",
                  0, 0));
    // The log hook in ScriptingStackTrace.cpp looks up this same method by name, with no
    // parameters.
    EXPECT_EQ(common.extractStackTrace,
              ScriptingClassFindMethod(TestWorld::EngineClass("StackTraceUtility"),
                                       "ExtractStackTrace", 0, 0));
    // The entry is the class of the one-dimensional float array, built from System.Single with
    // rank 1, not the element class.
    EXPECT_EQ(common.floatSingleArray,
              ScriptingArrayClassGet(ScriptingClassFromImage(corlib, "System", "Single"), 1));
}
}  // namespace
