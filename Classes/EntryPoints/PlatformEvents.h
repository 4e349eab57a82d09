#pragma once
// Events the front end records while scripts must not run, delivered at the
// frame's fixed point on the main thread. Raising a raised flag changes
// nothing: several events of a kind before a frame are delivered once.

// Scripts' static TavixEngine.Display.FireDisplaysUpdated,
// TavixEngine.iOS.ADBannerView.FireBannerWasClicked and FireBannerWasLoaded,
// TavixEngine.iOS.ADInterstitialAd.FireInterstitialWasLoaded.
void NotifyDisplaysChanged();
void NotifyBannerClicked();
void NotifyBannerLoaded();
void NotifyInterstitialLoaded();
// Scripts get "OnApplicationPause" with true (pause), then false (resume).
void NotifyApplicationPause();
void NotifyApplicationResume();

// The displays changed: the flag above is raised, and the scripts'
// TavixEngine.Display.RecreateDisplayList gets the screens (native handles)
// of the displays, in order.
void UpdateScriptDisplayList(const void* const* screens, int count);

// Once per frame: the four script methods, then pause and resume, each when
// raised, lowered after.
void DeliverPendingPlatformEvents();
// Makes the player loop call DeliverPendingPlatformEvents.
void InstallPlatformEventDelivery();
