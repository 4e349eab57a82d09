#pragma once
// The interface kit, standing in for the device's: views (frame, bounds,
// transform, subviews, the keyboard focus), view controllers with the rotation
// methods their class installed, and the key window with its root view
// controller. The interface has an orientation (the status bar's) and the
// device one of its own: a device turn rotates the interface when the root
// view controller supports the new orientation, and a quarter turn swaps the
// main screen's bounds (and the window's shape). Nothing is drawn. Orientations
// are 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left;
// the mask of orientation o is 1 << o. Main thread only.

#include <functional>
#include <string>
#include <vector>

struct HostRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// An affine transform of row vectors: (x, y, 1) times [a b 0; c d 0; tx ty 1].
struct HostAffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static HostAffineTransform Rotation(double radians);
    // Unchanged when the transform cannot be inverted.
    HostAffineTransform Inverted() const;
    // This transform, then other.
    HostAffineTransform Concat(const HostAffineTransform& other) const;
    bool IsIdentity() const;
};

class HostView
{
public:
    HostView() = default;
    explicit HostView(const HostRect& frame) { SetFrame(frame); }
    // Leaves its superview; its subviews lose theirs.
    virtual ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    // The frame in the superview; the bounds take its size at the origin.
    void SetFrame(const HostRect& rect);
    HostRect frame;
    HostRect bounds;
    HostAffineTransform transform;
    float contentScaleFactor = 1.0f;
    int autoresizingMask = 0;  // 18: flexible width and height
    bool autoresizesSubviews = false;
    bool hidden = false;

    // Adding a subview already there brings it to the front.
    void AddSubview(HostView* view);
    void RemoveFromSuperview();
    void BringSubviewToFront(HostView* view);
    HostView* Superview() const { return m_Superview; }
    const std::vector<HostView*>& Subviews() const { return m_Subviews; }
    bool IsDescendantOf(const HostView* view) const;
    virtual void LayoutSubviews() {}

    // The keyboard focus: one view at a time holds it.
    virtual bool CanBecomeFirstResponder() const { return false; }
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;

private:
    HostView* m_Superview = nullptr;
    std::vector<HostView*> m_Subviews;
};

// The view holding the keyboard focus, or null.
HostView* HostFirstResponder();
// Told when the focus moves (the keyboard's stand-in follows it).
void HostSetFirstResponderObserver(std::function<void(HostView* from, HostView* to)> observer);

// The rotation's size-and-coordinator form: the rotation (the interface's new
// orientation relative to its old one) and what to run when it has ended.
struct HostTransitionCoordinator
{
    HostAffineTransform targetTransform;
    // Nothing is animated: animation runs at once, completion at the end.
    void AnimateAlongsideTransition(const std::function<void()>& animation,
                                    const std::function<void()>& completion);
    std::vector<std::function<void()>> completions;
};

class HostViewController;

// The rotation methods a view controller class installs; the interface calls
// the will-transition one when it is there, else the will- and did-rotate ones.
struct HostRotationMethods
{
    void (*willRotate)(HostViewController& self, int to, double duration) = nullptr;
    void (*didRotate)(HostViewController& self, int from) = nullptr;
    void (*willTransition)(HostViewController& self, double width, double height,
                           HostTransitionCoordinator* coordinator) = nullptr;
};

class HostViewController
{
public:
    HostViewController() = default;
    virtual ~HostViewController();
    HostViewController(const HostViewController&) = delete;
    HostViewController& operator=(const HostViewController&) = delete;

    HostView* view = nullptr;  // not owned
    bool wantsFullScreenLayout = false;

    // The inherited answers: every orientation, turning allowed, a shown
    // status bar of the default style.
    virtual int SupportedInterfaceOrientations() const { return 30; }
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual int PreferredStatusBarStyle() const { return 0; }
    // The inherited ones do nothing.
    virtual void ViewWillAppear(bool) {}
    virtual void ViewDidAppear(bool) {}
    virtual void ViewWillDisappear(bool) {}
    virtual void ViewDidDisappear(bool) {}
    // The table the controller's class installed; null: none.
    virtual const HostRotationMethods* RotationMethods() const { return nullptr; }
    // The interface's orientation.
    int InterfaceOrientation() const;
};

// The key window: a view that fills the main screen.
HostView& HostKeyWindow();
void HostMakeKeyAndVisible();
bool HostKeyWindowVisible();
// Disappear and appear messages go to the old and the new controller; its view
// joins the window. When the interface's orientation is not one the new
// controller supports, the interface turns to the device's orientation if it
// does, else to the first it supports (portrait, upside down, landscape right,
// landscape left), through the controller's rotation methods.
void HostSetRootViewController(HostViewController* controller);
HostViewController* HostGetRootViewController();

// The interface's orientation; setting it (the status bar's) turns the
// interface without rotation messages.
int HostInterfaceOrientation();
void HostSetStatusBarOrientation(int orientation);
// The status bar's height in points: none here.
double HostStatusBarHeight();
int HostDeviceOrientation();
// A device turn (1-4; others ignored): the interface follows when the root
// controller may turn and supports it.
void HostSetDeviceOrientation(int orientation);
// Turns the interface to the device's orientation when the root controller may.
void HostAttemptRotationToDeviceOrientation();
// The interface's view animations.
void HostSetAnimationsEnabled(bool enabled);
bool HostAnimationsEnabled();
// The device's interface idiom: 0 phone (the default), 1 tablet.
int HostUserInterfaceIdiom();
void HostSetUserInterfaceIdiom(int idiom);

// The interface starts in the device's orientation (1-4).
void HostConfigureInterface(int orientation);
// Back to the start: no root controller, empty window, portrait (tests).
void HostResetInterface();
