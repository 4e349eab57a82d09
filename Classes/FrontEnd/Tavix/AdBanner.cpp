/*
 * Banner calls that change the layout, the user centre or the shown flag store the value and then
 * run LayoutBannerImpl, which works out the centre, sets the frame and copies it into the touch
 * rectangle. Rotation notifications hide the banner while the interface turns and lay it out again
 * afterwards. The interstitial runs on one shared state: Show sets 1, the disappearing view moves
 * 1 to 2 and pauses the engine, the returning view moves 2 to 0 and resumes it. Ad views report
 * back through a raw delegate pointer, so it is cleared before a view is destroyed by its owner's
 * destructor or UnloadAD.
 */
#include "Classes/FrontEnd/Tavix/AdBanner.h"

#include "Classes/FrontEnd/TavixAppController.h"

#include "Classes/EntryPoints/PlatformEvents.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostScreens.h"

namespace
{
// Static, so State() answers without an ad object and the value outlives the one that set it.
int s_InterstitialState = 0;

// The registered lambdas capture this, so both destructors run this before they take anything else
// down.
void StopObserving(int (&observers)[2])
{
    for (int& observer : observers)
    {
        HostRemoveNotificationObserver(observer);
        observer = 0;
    }
}
}  // namespace

// Banners.

TavixADBanner::TavixADBanner(HostView* parent, int layout, int adType) : m_BannerLayout(layout)
{
    m_Observers[0] = HostAddNotificationObserver(kTavixInterfaceWillChangeOrientation,
                                                 [this](const HostNotification&)
                                                 { InterfaceWillChangeOrientation(); });
    m_Observers[1] = HostAddNotificationObserver(kTavixInterfaceDidChangeOrientation,
                                                 [this](const HostNotification&)
                                                 { InterfaceDidChangeOrientation(); });
    m_View = std::make_unique<HostAdBannerView>(adType);
    m_View->contentScaleFactor = HostGetMainScreen()->scale;
    m_View->SetFrame(parent->bounds);
    m_View->autoresizingMask = 18;
    m_View->delegate = this;
    parent->AddSubview(m_View.get());
    // Has to follow AddSubview, because without a superview LayoutBannerImpl returns at once.
    // m_ShowingBanner is still false here, so the banner starts below the parent.
    LayoutBannerImpl();
    SetViewTouchProcessing(&m_TouchView, 1);
}

TavixADBanner::~TavixADBanner()
{
    StopObserving(m_Observers);
    ClearViewTouchProcessing(&m_TouchView);
    // The parent was given a raw pointer to the view, so the view leaves it before m_View is
    // destroyed.
    m_View->delegate = nullptr;
    m_View->RemoveFromSuperview();
    m_View.reset();
}

void TavixADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

// The centre is kept whatever the layout is and takes effect once the layout asks for a manual
// place, so it may be set before LayoutBanner(-1). A standard banner uses y alone.
void TavixADBanner::PositionForUserLayout(double x, double y)
{
    m_UserLayoutCenterX = x;
    m_UserLayoutCenterY = y;
    LayoutBannerImpl();
}

void TavixADBanner::ShowBanner(bool show)
{
    // Cleared for both values of show: hidden serves the time of a rotation, while LayoutYImpl
    // keeps an unwanted banner out of sight.
    m_View->hidden = false;
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

// m_ShowingBanner stays as it is, which tells InterfaceDidChangeOrientation whether to bring the
// banner back.
void TavixADBanner::InterfaceWillChangeOrientation()
{
    m_View->hidden = true;
}

void TavixADBanner::InterfaceDidChangeOrientation()
{
    if (m_ShowingBanner)
        m_View->hidden = false;
    LayoutBannerImpl();
}

bool TavixADBanner::BannerViewActionShouldBegin(HostAdBannerView&, bool willLeave)
{
    // An action that leaves the application does not pause the engine here.
    if (!willLeave)
        SetEnginePaused(true);
    return true;
}

void TavixADBanner::BannerViewActionDidFinish(HostAdBannerView&)
{
    SetEnginePaused(false);
    NotifyBannerClicked();
}

void TavixADBanner::BannerViewDidLoadAd(HostAdBannerView&)
{
    NotifyBannerLoaded();
}

// Clearing the flag makes the layout move the empty banner out of sight. A later load does not set
// it again; that takes ShowBanner(true).
void TavixADBanner::BannerViewDidFailToReceiveAd(HostAdBannerView&, const std::string& error)
{
    PrintfConsole("ADBannerView error: %s\n", error.c_str());
    m_ShowingBanner = false;
    LayoutBannerImpl();
}

// Gives the centre, not the left edge. Layout 6 is binary 0110: bits 2-3 hold 1 (right) and bits
// 0-1 hold 2 (centre), so a 300 by 250 ad in a 1024 by 768 parent is centred at x 1024 - 150 =
// 874, y 384.
float TavixADBanner::LayoutXImpl(const HostView& parent) const
{
    const float W = float(parent.bounds.width);
    const float w = float(m_View->bounds.width);
    if (m_View->AdType() == kHostAdTypeBanner)
        return W / 2;
    if (m_BannerLayout == -1)
        return float(m_UserLayoutCenterX);
    switch ((m_BannerLayout >> 2) & 3)
    {
        case 0:
            return w / 2;
        case 1:
            return W - w / 2;
        case 2:
            return W / 2;
        default:
            return float(m_UserLayoutCenterX);
    }
}

float TavixADBanner::LayoutYImpl(const HostView& parent) const
{
    const float H = float(parent.bounds.height);
    const float h = float(m_View->bounds.height);
    // A centre one full height below the edge leaves a gap of half a height: with H 768 and h 66
    // the centre is 834 and the top edge 801.
    if (!m_ShowingBanner)
        return H + h;
    // Needed for standard banners, whose mask below would turn -1 into 1 and put them at the
    // bottom.
    if (m_BannerLayout == -1)
        return float(m_UserLayoutCenterY);
    // With bit 0 alone, layout 2 gives top and 3 gives bottom for a standard banner.
    const int vertical =
        m_View->AdType() == kHostAdTypeBanner ? (m_BannerLayout & 1) : (m_BannerLayout & 3);
    switch (vertical)
    {
        case 0:
            return h / 2;
        case 1:
            return H - h / 2;
        case 2:
            return H / 2;
        default:
            return float(m_UserLayoutCenterY);
    }
}

void TavixADBanner::LayoutBannerImpl()
{
    HostView* parent = m_View->Superview();
    if (parent == nullptr)
        return;
    const float x = LayoutXImpl(*parent);
    const float y = LayoutYImpl(*parent);
    double width = 0.0;
    double height = 0.0;
    m_View->SizeThatFits(parent->bounds.width, parent->bounds.height, &width, &height);
    m_View->SetFrame({double(x) - width / 2, double(y) - height / 2, width, height});
    // Kept equal to the frame at each layout, so the touch rectangle of a banner that is not shown
    // also lies below the parent.
    m_TouchView.origin = Vector2f(float(m_View->frame.x), float(m_View->frame.y));
    m_TouchView.size = Vector2f(float(width), float(height));
    parent->LayoutSubviews();
}

// Interstitials.

TavixInterstitialAd::TavixInterstitialAd(HostViewController* controller, bool autoReload)
    : m_PresentController(controller), m_AutoReload(autoReload)
{
    m_Observers[0] = HostAddNotificationObserver(
        kTavixViewDidDisappear, [this](const HostNotification&) { ViewDidDisappear(); });
    m_Observers[1] = HostAddNotificationObserver(
        kTavixViewWillAppear, [this](const HostNotification&) { ViewWillAppear(); });
    m_View = std::make_unique<HostInterstitialAd>();
    m_View->delegate = this;
}

TavixInterstitialAd::~TavixInterstitialAd()
{
    StopObserving(m_Observers);
    UnloadAD();
}

int TavixInterstitialAd::State()
{
    return s_InterstitialState;
}

void TavixInterstitialAd::Show()
{
    // Set before presenting, so a disappearance notified during the call already finds state 1.
    s_InterstitialState = 1;
    if (m_View)
        m_View->PresentFromViewController(m_PresentController);
}

// Repeating the call does nothing, as m_View is then null.
void TavixInterstitialAd::UnloadAD()
{
    if (m_View)
        m_View->delegate = nullptr;
    m_View.reset();
}

void TavixInterstitialAd::ReloadAD()
{
    UnloadAD();
    m_View = std::make_unique<HostInterstitialAd>();
    m_View->delegate = this;
}

void TavixInterstitialAd::ViewDidDisappear()
{
    // The notification does not say what covered the view; state 1 is what ties it to an ad.
    if (s_InterstitialState != 1)
        return;
    SetEnginePaused(true);
    s_InterstitialState = 2;
}

void TavixInterstitialAd::ViewWillAppear()
{
    // Resumes the engine only after a pause made by ViewDidDisappear; other appearances pass
    // through unchanged.
    if (s_InterstitialState != 2)
        return;
    SetEnginePaused(false);
    s_InterstitialState = 0;
}

bool TavixInterstitialAd::InterstitialAdActionShouldBegin(HostInterstitialAd&, bool)
{
    return true;
}

void TavixInterstitialAd::InterstitialAdDidFail(HostInterstitialAd&, const std::string& error)
{
    PrintfConsole("ADInterstitialAd error: %s\n", error.c_str());
    ReloadAD();
}

void TavixInterstitialAd::InterstitialAdDidUnload(HostInterstitialAd&)
{
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}

// A finished action counts as an unload: the used ad is replaced or dropped according to
// m_AutoReload.
void TavixInterstitialAd::InterstitialAdActionDidFinish(HostInterstitialAd& ad)
{
    InterstitialAdDidUnload(ad);
}

void TavixInterstitialAd::InterstitialAdDidLoad(HostInterstitialAd&)
{
    NotifyInterstitialLoaded();
}
