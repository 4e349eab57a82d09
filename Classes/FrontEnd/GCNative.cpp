/*
 * Passes one achievement from the scripts to the game service and logs the outcome. The C entry
 * point makes a reporter for a single call, and the service's answer arrives through a callback.
 */
#include "Classes/FrontEnd/GCNative.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/GameCenterService/HostGameCenter.h"

void GCNative::ReportAchievement(const std::string& identifier, float percentage)
{
    HostGameCenter* service = HostGetGameCenter();
    // Without a signed-in service the report is dropped after the log line; nothing is kept for a
    // later try.
    if (service == nullptr || !service->Authenticated())
    {
        PrintfConsole("Please Authenticate before Reporting Achievement\n");
        return;
    }
    PrintfConsole("Creating Achievement: %s\n", identifier.c_str());
    HostGameCenterAchievement achievement;
    achievement.identifier = identifier;
    achievement.percentComplete = double(percentage);
    achievement.showsCompletionBanner = true;
    // The callback captures nothing, so it doesn't depend on the reporter still existing when it
    // runs.
    service->ReportAchievements(
        {achievement},
        [](const std::string& error)
        {
            if (!error.empty())
                PrintfConsole("Achievement Submission Failed with Error:%s\n", error.c_str());
            else
                PrintfConsole("Achievement Succesfully Reported.\n");
        });
}

extern "C" void GCNativeReportAchievement(const char* identifier, float percent)
{
    GCNative reporter;
    reporter.ReportAchievement(identifier != nullptr ? identifier : "", percent);
}
