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

// A text field (one line) or text view (several): the player types into it
// while it holds the focus. A text field asks its should-return handler when
// the player presses Return.
class HostTextInput : public HostView
{
public:
    explicit HostTextInput(bool multiline) : multiline(multiline) {}
    bool CanBecomeFirstResponder() const override { return true; }

    const bool multiline;
    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    bool secureTextEntry = false;
    int borderStyle = 0;
    float fontSize = 17.0f;
    int clearButtonMode = 0;
    HostView* inputAccessoryView = nullptr;  // shown above the keyboard
    std::function<bool()> shouldReturn;
};

// A toolbar's button: a system item (0 Done, 1 Cancel) with its action, or a
// view of its own (system item -1).
struct HostBarButtonItem
{
    int systemItem = -1;
    std::function<void()> action;
    HostView* customView = nullptr;
};

class HostToolbar : public HostView
{
public:
    // Custom views become subviews.
    void SetItems(const std::vector<HostBarButtonItem>& items);
    const std::vector<HostBarButtonItem>& Items() const { return m_Items; }
    // Runs the action of the first item of that system item; false when none.
    bool Press(int systemItem) const;

private:
    std::vector<HostBarButtonItem> m_Items;
};

// The system keyboard. It shows while a text input holds the focus: across
// the bottom of the key window, kHostKeyboardHeight points high, posting
// "UIKeyboardDidChangeFrameNotification" and "UIKeyboardDidShowNotification";
// when the focus leaves or the system hides it, "UIKeyboardWillHideNotification"
// and a frame change below the window. Each notification's user info is a
// HostKeyboardInfo.
constexpr double kHostKeyboardHeight = 216.0;
extern const char* const kHostKeyboardDidShowNotification;
extern const char* const kHostKeyboardWillHideNotification;
extern const char* const kHostKeyboardDidChangeFrameNotification;
struct HostKeyboardInfo
{
    HostRect endFrame;  // in the key window
};
bool HostKeyboardVisible();
// The player types into the focused text input; false when none has it.
bool HostKeyboardType(const std::string& text);
// The player presses Done (0) or Cancel (1) on the focused input's toolbar
// (its accessory view, or the toolbar that holds it); false when there is none.
bool HostKeyboardPressToolbarItem(int systemItem);
// The player presses Return: a text field asks its handler, a text view takes
// a new line.
bool HostKeyboardPressReturn();
// The system hides the keyboard; the focus stays where it is.
void HostKeyboardSystemHide();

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
