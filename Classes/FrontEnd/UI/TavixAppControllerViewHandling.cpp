// The application controller's view handling: the root view controllers, the
// rendering view's rotation, and the scripts' orientation requests.

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/Keyboard.h"
#include "Classes/FrontEnd/UI/OrientationSupport.h"
#include "Classes/FrontEnd/UI/SplashScreen.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostScreens.h"

namespace
{
constexpr const char* kSourceFile = "Classes/FrontEnd/UI/TavixAppController+ViewHandling";
}  // namespace

std::unique_ptr<HostViewController> TavixAppController::CreateAutorotatingTavixViewController()
{
    return std::make_unique<TavixDefaultViewController>();
}

std::unique_ptr<HostViewController>
TavixAppController::CreateTavixViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
        case 1:
            return std::make_unique<TavixPortraitOnlyViewController>();
        case 2:
            return std::make_unique<TavixPortraitUpsideDownOnlyViewController>();
        case 3:
            return std::make_unique<TavixLandscapeRightOnlyViewController>();
        case 4:
            return std::make_unique<TavixLandscapeLeftOnlyViewController>();
        default:
            HostAssertionFailure("bad UIInterfaceOrientation provided", kSourceFile, __LINE__);
            return nullptr;
    }
}

// Slots 1 to 4 keep one controller per orientation, made on first request and reused; slot 0
// belongs to the autorotating one. The range test protects the index.
HostViewController* TavixAppController::CreateRootViewControllerForOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        HostAssertionFailure("Bad UIInterfaceOrientation provided", kSourceFile, __LINE__);
        return nullptr;
    }
    std::unique_ptr<HostViewController>& slot = m_ViewControllerForOrientation[orientation];
    if (!slot)
        slot = CreateTavixViewControllerForOrientation(orientation);
    return slot.get();
}

HostViewController* TavixAppController::CreateRootViewController()
{
    HostViewController* controller = nullptr;
    if (IsAutorotationRequested())
    {
        std::unique_ptr<HostViewController>& slot = m_ViewControllerForOrientation[0];
        if (!slot)
            slot = CreateAutorotatingTavixViewController();
        controller = slot.get();
    }
    else
        controller =
            CreateRootViewControllerForOrientation(NormalizeOrientation(GetRequestedOrientation()));
    // 0 means no orientation has been set yet. During CreateUI this runs before m_RootView is
    // assigned.
    if (m_CurOrientation == 0 && controller != nullptr)
        UpdateAppOrientation(controller->InterfaceOrientation());
    return controller;
}

// Ignores its argument and works on m_RootController, which CreateUI must have set by then.
void TavixAppController::WillStartWithViewController(HostViewController*)
{
    m_TavixView->contentScaleFactor = HostGetMainScreen()->scale;
    m_TavixView->autoresizingMask = 18;
    m_RootView = m_TavixView.get();
    m_RootController->view = m_RootView;
    m_RootController->wantsFullScreenLayout = true;
}

// The old controller lets go of the root view before the new one takes it, so the two do not hold
// it together; with the same controller on both sides it ends up attached again.
void TavixAppController::WillTransitionToViewController(HostViewController* to,
                                                        HostViewController* from)
{
    if (from != nullptr)
        from->view = nullptr;
    if (to != nullptr)
        to->view = m_RootView;
}

void TavixAppController::TransitionToViewController(HostViewController* controller)
{
    WillTransitionToViewController(controller, m_RootController);
    m_RootController = controller;
    HostSetRootViewController(controller);
    m_RootView->LayoutSubviews();
}

void TavixAppController::InterfaceWillChangeOrientationTo(int orientation)
{
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    WillRotateToOrientation(orientation, old);
}

void TavixAppController::InterfaceDidChangeOrientationFrom(int)
{
    DidRotate();
}

void TavixAppController::UpdateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    WillRotateToOrientation(orientation, 0);
    DidRotate();
}

// The content turns by the same angle as the interface and need not match its number: content 3
// with an interface going from 1 to 2 turns by 180 and becomes 4. A from of 0 has no angle to
// take, as its transform would pass for portrait's.
void TavixAppController::WillRotateToOrientation(int to, int from)
{
    const int normalized = NormalizeOrientation(to);
    if (from == 0)
        m_ContentOrientation = normalized;
    else
        m_ContentOrientation = OrientationAfterTransform(
            m_ContentOrientation,
            TransformBetweenOrientations(NormalizeOrientation(from), normalized));
    SetContentOrientation(m_ContentOrientation);
}

void TavixAppController::DidRotate()
{
    if (!m_RecreateView)
        return;
    // The surface is rebuilt first, then filled with a frame at once, unless the player is paused
    // or the application is not ready.
    RecreateGLESSurface();
    if (m_AppReady && !m_Engine.isPlayerPaused())
        RenderOneFrame();
}

void TavixAppController::CreateUI()
{
    if (!m_TavixView)
        HostAssertionFailure("_tavixView should be inited at this point", kSourceFile, __LINE__);
    m_RootController = CreateRootViewController();
    WillStartWithViewController(m_RootController);
    if (m_RootView == nullptr)
        HostAssertionFailure("_rootView  should be inited at this point", kSourceFile, __LINE__);
    if (m_RootController == nullptr)
        HostAssertionFailure("_rootController should be inited at this point", kSourceFile,
                             __LINE__);
    HostMakeKeyAndVisible();
    HostSetAnimationsEnabled(false);
    // The launch screen makes its own controller the host's root, while m_RootController keeps the
    // game's.
    ShowLaunchScreen(HostKeyWindow());
    const JSONValue* style = GetApplicationInfoValue("Tavix_LoadingActivityIndicatorStyle");
    // The splash must exist by now, as it is the indicator's parent; without a number in the
    // bundle the style is -1 and no indicator is shown.
    ShowActivityIndicator(SplashScreen::Instance(),
                          style != nullptr && style->IsNumber() ? int(style->AsNumber()) : -1);
}

void TavixAppController::CheckOrientationRequest()
{
    if (IsAutorotationRequested())
    {
        // Without the null test, an unset root and an empty slot 0 would compare equal and the
        // switch would be skipped.
        if (m_RootController != nullptr &&
            m_RootController == m_ViewControllerForOrientation[0].get())
            return;
        TransitionToViewController(CreateRootViewController());
        // The new controller is installed first, so the turn to the device's orientation is asked
        // for under its rules.
        HostAttemptRotationToDeviceOrientation();
        return;
    }
    OrientTavix(GetRequestedOrientation());
}

void TavixAppController::OrientTavix(int orientation)
{
    OrientInterface(NormalizeOrientation(orientation));
}

void TavixAppController::OrientInterface(int orientation)
{
    const HostViewController* autorotating = m_ViewControllerForOrientation[0].get();
    // The same number is not enough to stop: an autorotating root still has to give way to the
    // fixed controller, or the interface could go on turning.
    if (orientation == m_CurOrientation &&
        (autorotating == nullptr || m_RootController != autorotating))
        return;
    // Pending rendering ends before the view changes controllers and DidRotate may rebuild the
    // surface.
    if (m_AppReady)
        FinishGfxRendering();
    KeyboardDelegate::StartReorientation();
    const int old = m_CurOrientation;
    // The orientation is recorded and the content turned before the controller switch; DidRotate
    // follows it, when the root view has been laid out. The keyboard's views stay out for the
    // whole change.
    InterfaceWillChangeOrientationTo(orientation);
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(old);
    HostSetStatusBarOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

std::unique_ptr<HostView> TavixAppController::CreateSnapshotView()
{
    if (m_RootView == nullptr)
        return nullptr;
    // A plain view with the root view's frame, without its contents; before iOS 8 the root view's
    // transform is carried over too.
    auto snapshot = std::make_unique<HostView>(m_RootView->frame);
    if (!isIOS8OrLater)
        snapshot->transform = m_RootView->transform;
    return snapshot;
}
