#pragma once
// The root view controllers that host the rendering view: one turns with the
// device among the orientations the engine allows, four are locked to one
// orientation each. They post their appear and disappear notifications and
// carry out interface rotations through the application controller. Main
// thread only.

#include "Platform/Host/HostInterface.h"

class JSONValue;

extern const char* const kTavixViewWillAppear;
extern const char* const kTavixViewDidAppear;
extern const char* const kTavixViewWillDisappear;
extern const char* const kTavixViewDidDisappear;
extern const char* const kTavixInterfaceWillChangeOrientation;
extern const char* const kTavixInterfaceDidChangeOrientation;

// Puts the rotation implementations into the class's table: the
// will-transition one when given and the interface has it, else the will- and
// did-rotate ones.
void InstallRotationMethods(HostRotationMethods& table,
                            void (*willRotate)(HostViewController&, int, double),
                            void (*didRotate)(HostViewController&, int),
                            void (*willTransition)(HostViewController&, double, double,
                                                   HostTransitionCoordinator*));

// The status bar from the application information: hidden unless
// "UIStatusBarHidden" says otherwise; style 1 for the two black styles.
bool StatusBarHiddenForInfoValue(const JSONValue* value);
// The interface turns to the device's orientation when the root view
// controller now allows it (after the enabled orientations changed).
void AttemptRotationToDeviceOrientation();
int StatusBarStyleForInfoValue(const JSONValue* value);

class TavixViewControllerBase : public HostViewController
{
public:
    TavixViewControllerBase();

    bool ShouldAutorotate() const override { return true; }
    // Each read from the application information once for the process.
    bool PrefersStatusBarHidden() const override;
    int PreferredStatusBarStyle() const override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    const HostRotationMethods* RotationMethods() const override;
};

// The orientations the engine enables for turning with the device.
class TavixDefaultViewController : public TavixViewControllerBase
{
public:
    int SupportedInterfaceOrientations() const override;
};

// Locked to one orientation: it confirms it to the application before
// appearing.
template <int Orientation>
class TavixLockedViewController : public TavixViewControllerBase
{
public:
    int SupportedInterfaceOrientations() const override { return 1 << Orientation; }
    void ViewWillAppear(bool animated) override;
};
using TavixPortraitOnlyViewController = TavixLockedViewController<1>;
using TavixPortraitUpsideDownOnlyViewController = TavixLockedViewController<2>;
using TavixLandscapeRightOnlyViewController = TavixLockedViewController<3>;
using TavixLandscapeLeftOnlyViewController = TavixLockedViewController<4>;
