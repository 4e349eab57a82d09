#pragma once
// The host's ad service: banner views and interstitial ads that load, fail,
// are clicked and close when the input script says so (nothing is shown or
// fetched). Each event reaches every live banner, or every live interstitial,
// through its delegate. Presenting an interstitial covers its controller's
// view: the disappear messages come on the next turn of the main thread's
// tasks, the appear messages when it closes. Main thread only.

#include <string>
#include <vector>

#include "Platform/Host/HostInterface.h"

constexpr int kHostAdTypeBanner = 0;
constexpr int kHostAdTypeMediumRectangle = 1;

class HostAdBannerView;

class HostAdBannerDelegate
{
public:
    virtual ~HostAdBannerDelegate() = default;
    virtual bool BannerViewActionShouldBegin(HostAdBannerView& banner, bool willLeave) = 0;
    virtual void BannerViewActionDidFinish(HostAdBannerView& banner) = 0;
    virtual void BannerViewDidLoadAd(HostAdBannerView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(HostAdBannerView& banner,
                                              const std::string& error) = 0;
};

class HostAdBannerView : public HostView
{
public:
    explicit HostAdBannerView(int adType);
    ~HostAdBannerView() override;
    int AdType() const { return m_AdType; }
    // A standard banner is as wide as the size given and 50 points high; a
    // medium rectangle is 300 x 250.
    void SizeThatFits(double width, double height, double* fitWidth, double* fitHeight) const;
    HostAdBannerDelegate* delegate = nullptr;

private:
    int m_AdType;
};

class HostInterstitialAd;

class HostInterstitialAdDelegate
{
public:
    virtual ~HostInterstitialAdDelegate() = default;
    virtual bool InterstitialAdActionShouldBegin(HostInterstitialAd& ad, bool willLeave) = 0;
    virtual void InterstitialAdDidFail(HostInterstitialAd& ad, const std::string& error) = 0;
    virtual void InterstitialAdDidUnload(HostInterstitialAd& ad) = 0;
    virtual void InterstitialAdActionDidFinish(HostInterstitialAd& ad) = 0;
    virtual void InterstitialAdDidLoad(HostInterstitialAd& ad) = 0;
};

class HostInterstitialAd
{
public:
    HostInterstitialAd();
    ~HostInterstitialAd();
    HostInterstitialAd(const HostInterstitialAd&) = delete;
    HostInterstitialAd& operator=(const HostInterstitialAd&) = delete;
    // Ignored while it covers a controller already.
    void PresentFromViewController(HostViewController* controller);
    bool Presented() const { return m_Presenter != nullptr; }
    HostInterstitialAdDelegate* delegate = nullptr;

    // The close: the controller's view appears again, then the action ends.
    void Close();

private:
    HostViewController* m_Presenter = nullptr;
};

// Input-script events.
void HostAdBannerLoaded();
// The action starts (in the application) and, when it may, ends at once.
void HostAdBannerClick();
void HostAdBannerFail(const std::string& error);
void HostAdInterstitialLoaded();
void HostAdInterstitialFail(const std::string& error);
void HostAdInterstitialClose();
