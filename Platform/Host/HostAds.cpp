/*
 * Tracks the live banners and interstitials and delivers scripted ad events to their delegates. An
 * ad enters its list in the constructor and leaves it in the destructor, and the event functions
 * walk the lists through ForEach. Presenting an interstitial posts the disappear messages as a
 * task, while closing it sends the appear messages directly.
 */
#include "Platform/Host/HostAds.h"

#include <algorithm>

#include "Platform/Host/HostRunLoop.h"

namespace
{
// A function static is made on first use, so even an ad built during static initialization finds
// its list ready.
std::vector<HostAdBannerView*>& Banners()
{
    static std::vector<HostAdBannerView*> banners;
    return banners;
}

std::vector<HostInterstitialAd*>& Interstitials()
{
    static std::vector<HostInterstitialAd*> interstitials;
    return interstitials;
}

template <typename T>
void Forget(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Each live one that has a delegate (a copy: a delegate may make or drop ads).
template <typename T, typename F>
void ForEach(const std::vector<T*>& list, F f)
{
    // The list must be the live one, not a copy made by the caller: the search in it skips an item
    // destroyed by an earlier callback before its delegate is read. With A and B listed, if A's
    // delegate deletes B, B is passed over; a C made meanwhile waits for the next event.
    const std::vector<T*> copy = list;
    for (T* item : copy)
        if (std::find(list.begin(), list.end(), item) != list.end() && item->delegate != nullptr)
            f(*item);
}
}  // namespace

HostAdBannerView::HostAdBannerView(int adType) : m_AdType(adType)
{
    Banners().push_back(this);
}

HostAdBannerView::~HostAdBannerView()
{
    Forget(Banners(), this);
}

void HostAdBannerView::SizeThatFits(double width, double, double* fitWidth, double* fitHeight) const
{
    *fitWidth = m_AdType == kHostAdTypeMediumRectangle ? 300.0 : width;
    *fitHeight = m_AdType == kHostAdTypeMediumRectangle ? 250.0 : 50.0;
}

HostInterstitialAd::HostInterstitialAd()
{
    Interstitials().push_back(this);
}

HostInterstitialAd::~HostInterstitialAd()
{
    Forget(Interstitials(), this);
}

void HostInterstitialAd::PresentFromViewController(HostViewController* controller)
{
    if (m_Presenter != nullptr || controller == nullptr)
        return;
    // Set at once, before the task runs, so Presented is true straight away and a second call is
    // ignored. The task holds a plain pointer, so the controller must live until it has run.
    m_Presenter = controller;
    HostPostMainThreadTask(
        [controller]
        {
            controller->ViewWillDisappear(true);
            controller->ViewDidDisappear(true);
        });
}

void HostInterstitialAd::Close()
{
    HostViewController* presenter = m_Presenter;
    if (presenter == nullptr)
        return;
    // Cleared before the callbacks, so that they see the ad as closed: a nested Close does
    // nothing, and the ad may be presented again.
    m_Presenter = nullptr;
    presenter->ViewWillAppear(true);
    presenter->ViewDidAppear(true);
    if (delegate != nullptr)
        delegate->InterstitialAdActionDidFinish(*this);
}

void HostAdBannerLoaded()
{
    ForEach(Banners(),
            [](HostAdBannerView& banner) { banner.delegate->BannerViewDidLoadAd(banner); });
}

void HostAdBannerClick()
{
    ForEach(Banners(),
            [](HostAdBannerView& banner)
            {
                // A delegate that answers false gets no finish message.
                if (banner.delegate->BannerViewActionShouldBegin(banner, false))
                    banner.delegate->BannerViewActionDidFinish(banner);
            });
}

void HostAdBannerFail(const std::string& error)
{
    ForEach(Banners(), [&error](HostAdBannerView& banner)
            { banner.delegate->BannerViewDidFailToReceiveAd(banner, error); });
}

void HostAdInterstitialLoaded()
{
    ForEach(Interstitials(),
            [](HostInterstitialAd& ad) { ad.delegate->InterstitialAdDidLoad(ad); });
}

void HostAdInterstitialFail(const std::string& error)
{
    ForEach(Interstitials(),
            [&error](HostInterstitialAd& ad) { ad.delegate->InterstitialAdDidFail(ad, error); });
}

void HostAdInterstitialClose()
{
    // Close returns early for an ad that is not presented, so its delegate hears nothing.
    ForEach(Interstitials(), [](HostInterstitialAd& ad) { ad.Close(); });
}
