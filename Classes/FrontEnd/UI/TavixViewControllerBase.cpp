/*
 * Carries interface turns and view appearance events from the host to the application controller,
 * the on-screen keyboard and the notification observers. The functions in the unnamed namespace do
 * the rotation work; the base controller's constructor puts them into one static table, which
 * RotationMethods returns. A turn has two halves: the first announces it to the application and
 * the keyboard and sets whether animations run, the second lays out the view, reports the end to
 * both and switches animations back on. The rest answers questions about the status bar and the
 * allowed orientations, the latter as a mask with bit n set for orientation n.
 */
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"

#include <optional>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/Keyboard.h"
#include "Classes/FrontEnd/UI/OrientationSupport.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostAssertion.h"

const char* const kTavixViewWillAppear = "kTavixViewWillAppear";
const char* const kTavixViewDidAppear = "kTavixViewDidAppear";
const char* const kTavixViewWillDisappear = "kTavixViewWillDisappear";
const char* const kTavixViewDidDisappear = "kTavixViewDidDisappear";
const char* const kTavixInterfaceWillChangeOrientation = "kTavixInterfaceWillChangeOrientation";
const char* const kTavixInterfaceDidChangeOrientation = "kTavixInterfaceDidChangeOrientation";

namespace
{
constexpr const char* kSourceFile = "Classes/FrontEnd/UI/TavixViewControllerBase";

// One table for the process: each controller's construction fills it again, and RotationMethods
// hands out its address, so it needs static storage.
HostRotationMethods s_RotationMethods;

void WillRotate(HostViewController&, int to, double)
{
    // Animations follow the OS autorotation setting while the interface turns; DidRotate switches
    // them on again whatever the setting, so the two calls belong together.
    HostSetAnimationsEnabled(GetUseOSAutorotation());
    if (TavixAppController* app = GetAppController())
        app->InterfaceWillChangeOrientationTo(to);
    KeyboardDelegate::StartReorientation();
    PostViewControllerNotification(kTavixInterfaceWillChangeOrientation);
}

void DidRotate(HostViewController& self, int from)
{
    // Layout comes before the application is told, so that InterfaceDidChangeOrientationFrom finds
    // the subviews already placed.
    if (self.view != nullptr)
        self.view->LayoutSubviews();
    if (TavixAppController* app = GetAppController())
        app->InterfaceDidChangeOrientationFrom(from);
    KeyboardDelegate::FinishReorientation();
    HostSetAnimationsEnabled(true);
    PostViewControllerNotification(kTavixInterfaceDidChangeOrientation);
}

void WillTransition(HostViewController& self, double, double,
                    HostTransitionCoordinator* coordinator)
{
    // Read before the turn, because the completion below runs when the controller may already
    // report the new orientation.
    const int from = NormalizeOrientation(self.InterfaceOrientation());
    const int to = OrientationAfterTransition(self, coordinator);
    // An unsupported target leaves before anything has changed, so no keyboard or animation change
    // is left open. With portrait alone the mask is 2, and a target of 3 gives 2 & 8 = 0.
    if ((self.SupportedInterfaceOrientations() & (1 << to)) == 0)
        return;
    HostSetAnimationsEnabled(GetUseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    TavixAppController* app = GetAppController();
    if (app != nullptr)
        app->InterfaceWillChangeOrientationTo(to);
    if (coordinator == nullptr)
        return;
    // The completion can run after this function has returned, so it captures a pointer and a
    // number by value, not references to locals. The pointer does not own the controller, which
    // must still exist at that time.
    HostViewController* controller = &self;
    coordinator->AnimateAlongsideTransition(nullptr,
                                            [controller, from]
                                            {
                                                if (controller->view != nullptr)
                                                    controller->view->LayoutSubviews();
                                                if (TavixAppController* app = GetAppController())
                                                    app->InterfaceDidChangeOrientationFrom(from);
                                                KeyboardDelegate::FinishReorientation();
                                                HostSetAnimationsEnabled(true);
                                            });
}

// A property-list boolean: true, a number other than 0, or a text starting
// with Y, T or a digit 1-9.
bool InfoBool(const JSONValue& value)
{
    if (value.IsBool())
        return value.AsBool();
    if (value.IsNumber())
        return value.AsNumber() != 0.0;
    if (!value.IsString() || value.AsString().empty())
        return false;
    // One character decides: "YES" and "12" are true, "NO" is false, and so is "01", since a
    // leading zero is not skipped.
    const char first = value.AsString()[0];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' ||
           (first >= '1' && first <= '9');
}
}  // namespace

void InstallRotationMethods(HostRotationMethods& table,
                            void (*willRotate)(HostViewController&, int, double),
                            void (*didRotate)(HostViewController&, int),
                            void (*willTransition)(HostViewController&, double, double,
                                                   HostTransitionCoordinator*))
{
    // Starts from a default table, so that entries of an earlier install cannot stay beside the
    // new ones and handle the same turn twice.
    table = HostRotationMethods();
    if (willTransition != nullptr && isIOS8OrLater)
    {
        table.willTransition = willTransition;
        return;
    }
    table.willRotate = willRotate;
    table.didRotate = didRotate;
}

bool StatusBarHiddenForInfoValue(const JSONValue* value)
{
    // A missing key hides the bar, but a value that is present has to count as true: null gives
    // true, the text "NO" gives false.
    return value == nullptr || InfoBool(*value);
}

int StatusBarStyleForInfoValue(const JSONValue* value)
{
    if (value == nullptr || !value->IsString())
        return 0;
    const EngineString& style = value->AsString();
    return style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent"
               ? 1
               : 0;
}

TavixViewControllerBase::TavixViewControllerBase()
{
    InstallRotationMethods(s_RotationMethods, &WillRotate, &DidRotate, &WillTransition);
}

bool TavixViewControllerBase::PrefersStatusBarHidden() const
{
    // Filled at the first call and kept, so reloading the application information later does not
    // change the answer.
    static const bool hidden =
        StatusBarHiddenForInfoValue(GetApplicationInfoValue("UIStatusBarHidden"));
    return hidden;
}

int TavixViewControllerBase::PreferredStatusBarStyle() const
{
    static const int style =
        StatusBarStyleForInfoValue(GetApplicationInfoValue("UIStatusBarStyle"));
    return style;
}

void TavixViewControllerBase::ViewWillAppear(bool animated)
{
    // The base class handles the event before observers hear of it; the three methods below keep
    // the same order.
    HostViewController::ViewWillAppear(animated);
    PostViewControllerNotification(kTavixViewWillAppear);
}

void TavixViewControllerBase::ViewDidAppear(bool animated)
{
    HostViewController::ViewDidAppear(animated);
    PostViewControllerNotification(kTavixViewDidAppear);
}

void TavixViewControllerBase::ViewWillDisappear(bool animated)
{
    HostViewController::ViewWillDisappear(animated);
    PostViewControllerNotification(kTavixViewWillDisappear);
}

void TavixViewControllerBase::ViewDidDisappear(bool animated)
{
    HostViewController::ViewDidDisappear(animated);
    PostViewControllerNotification(kTavixViewDidDisappear);
}

const HostRotationMethods* TavixViewControllerBase::RotationMethods() const
{
    return &s_RotationMethods;
}

int TavixDefaultViewController::SupportedInterfaceOrientations() const
{
    // If the assertion handler returns, the mask is still built from the enabled orientations.
    if (!IsAutorotationRequested())
        HostAssertionFailure(
            "TavixDefaultViewController should be used only if tavix is set to autorotate",
            kSourceFile, __LINE__);
    // The same bit layout that WillTransition tests: orientations 1 and 3 enabled give 2 + 8 = 10,
    // none enabled gives 0.
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (IsOrientationEnabledForAutorotation(orientation))
            mask += 1 << orientation;
    return mask;
}

template <int Orientation>
void TavixLockedViewController<Orientation>::ViewWillAppear(bool animated)
{
    // The application learns the orientation before the base class posts kTavixViewWillAppear, so
    // observers find it already updated.
    if (TavixAppController* app = GetAppController())
        app->UpdateAppOrientation(Orientation);
    TavixViewControllerBase::ViewWillAppear(animated);
}

// ViewWillAppear's body is visible in this source file alone, so other files link against these
// instantiations; a lock to another value would need its own line here.
template class TavixLockedViewController<1>;
template class TavixLockedViewController<2>;
template class TavixLockedViewController<3>;
template class TavixLockedViewController<4>;

void AttemptRotationToDeviceOrientation()
{
    HostAttemptRotationToDeviceOrientation();
}
