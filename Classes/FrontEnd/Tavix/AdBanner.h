#pragma once
// The system's banner ad laid out over a parent view, and its full-screen
// interstitial ad: both pause the engine while an ad takes the screen and
// report their events to the scripts through the platform event flags. They
// listen to the view controllers' notifications they handle. Main thread only.

#include <memory>

#include "Platform/Host/HostAds.h"
#include "Runtime/Input/TouchInput.h"

class TavixADBanner : public HostAdBannerDelegate
{
public:
    // Layout -1 is manual (the centre given); otherwise bits 0-1 the vertical
    // place (top, bottom, centre, manual) and bits 2-3 the horizontal one
    // (left, right, centre, manual). A standard banner is always centred
    // horizontally and uses bit 0 alone.
    TavixADBanner(HostView* parent, int layout, int adType = kHostAdTypeBanner);
    ~TavixADBanner() override;
    TavixADBanner(const TavixADBanner&) = delete;
    TavixADBanner& operator=(const TavixADBanner&) = delete;

    HostAdBannerView* View() const { return m_View.get(); }
    bool AdVisible() const { return m_ShowingBanner; }
    void LayoutBanner(int layout);
    void PositionForUserLayout(double x, double y);
    // Not shown: moved below the parent's bottom edge, not hidden.
    void ShowBanner(bool show);
    void InterfaceWillChangeOrientation();
    void InterfaceDidChangeOrientation();

    bool BannerViewActionShouldBegin(HostAdBannerView& banner, bool willLeave) override;
    void BannerViewActionDidFinish(HostAdBannerView& banner) override;
    void BannerViewDidLoadAd(HostAdBannerView& banner) override;
    void BannerViewDidFailToReceiveAd(HostAdBannerView& banner, const std::string& error) override;

private:
    void LayoutBannerImpl();
    float LayoutXImpl(const HostView& parent) const;
    float LayoutYImpl(const HostView& parent) const;

    std::unique_ptr<HostAdBannerView> m_View;
    double m_UserLayoutCenterX = 0.0;
    double m_UserLayoutCenterY = 0.0;
    int m_BannerLayout;
    bool m_ShowingBanner = false;
    TouchView m_TouchView = {};
    int m_Observers[2] = {0, 0};
};

class TavixInterstitialAd : public HostInterstitialAdDelegate
{
public:
    TavixInterstitialAd(HostViewController* controller, bool autoReload);
    ~TavixInterstitialAd() override;
    TavixInterstitialAd(const TavixInterstitialAd&) = delete;
    TavixInterstitialAd& operator=(const TavixInterstitialAd&) = delete;

    HostInterstitialAd* View() const { return m_View.get(); }
    void Show();
    void UnloadAD();
    void ReloadAD();
    void ViewDidDisappear();
    void ViewWillAppear();

    bool InterstitialAdActionShouldBegin(HostInterstitialAd& ad, bool willLeave) override;
    void InterstitialAdDidFail(HostInterstitialAd& ad, const std::string& error) override;
    void InterstitialAdDidUnload(HostInterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(HostInterstitialAd& ad) override;
    void InterstitialAdDidLoad(HostInterstitialAd& ad) override;

    // The process-wide state: 0 idle, 1 presenting, 2 engine paused by it.
    static int State();

private:
    std::unique_ptr<HostInterstitialAd> m_View;
    HostViewController* m_PresentController;
    bool m_AutoReload;
    int m_Observers[2] = {0, 0};
};
