// The install-conversion hook: put in place of the application controller's
// launch when the program starts, it reports one conversion to the
// conversion-tracking kit at every launch, then runs the controller's own
// launch.

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Foundation/Utilities/Logging.h"
#include "GameKits/ConversionTracking/ConversionTracking.h"

namespace
{
// The application information's "TavixConversionID", else the shipped one.
EngineString ConversionID()
{
    EngineString id = GetApplicationInfoString("TavixConversionID");
    return id.empty() ? EngineString("372405") : id;
}

void ExtendedDidFinishLaunching(TavixAppController& self, const char* bundlePath,
                                const LaunchOptions& options)
{
    PrintfConsole("My Code is executing!\n");
    ReportConversion(ConversionID().c_str(), nullptr, false);
    self.LaunchApplication(bundlePath, options);
}

// The class's load: before the application launches.
[[maybe_unused]] const bool s_Exchanged =
    (TavixAppController::ExchangeLaunchMethod(&ExtendedDidFinishLaunching), true);
}  // namespace
