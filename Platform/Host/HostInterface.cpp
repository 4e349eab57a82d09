/*
 * Keeps one shared record of the root controller, the focused view, both orientations and the
 * keyboard flag, which the views, controllers and free functions read and change. A focus change
 * stores the new holder, tells the observer if one is set, then lets the keyboard follow and post
 * its notifications. A device turn is stored first and reaches the interface only if the root
 * controller allows it; the rotation then resizes the main screen and lays out the window from the
 * new bounds. Nothing here owns a view or controller, so their destructors take them out of the
 * tree and the record.
 */
#include "Platform/Host/HostInterface.h"

#include <algorithm>
#include <cmath>

#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostWindow.h"

namespace
{
struct InterfaceState
{
    HostViewController* root = nullptr;
    HostView* firstResponder = nullptr;
    // The two orientations differ while the root controller refuses the way the device is held.
    int interfaceOrientation = 1;
    int deviceOrientation = 1;
    bool visible = false;
    bool animations = true;
    int idiom = 0;
    // Kept apart from the focus, because the system can hide the keyboard while an input still
    // holds it.
    bool keyboardVisible = false;
};
InterfaceState s_State;
std::function<void(HostView*, HostView*)> s_FirstResponderObserver;

// Built on the first call, so it is ready whichever code asks first.
HostView& Window()
{
    static HostView window;
    return window;
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// Bit o answers for orientation o: a mask of 24 is 8 + 16, which allows 3 and 4 but not 1 or 2.
bool Supports(const HostViewController& controller, int orientation)
{
    return (controller.SupportedInterfaceOrientations() & (1 << orientation)) != 0;
}

// The interface's turn in degrees for each orientation.
double Degrees(int orientation)
{
    switch (orientation)
    {
        case 2:
            return 180.0;
        case 3:
            return 90.0;
        case 4:
            return -90.0;
        default:
            return 0.0;
    }
}

// The window fills the main screen; subviews that resize with it follow.
void LayOutWindow()
{
    const HostScreen* screen = HostGetMainScreen();
    HostView& window = Window();
    window.SetFrame({0.0, 0.0, screen->boundsWidth, screen->boundsHeight});
    // Both bits of 18 (2 and 16) must be set; a view with just one of them keeps its frame.
    for (HostView* view : window.Subviews())
        if ((view->autoresizingMask & 18) == 18)
        {
            // The frame is set before the layout call, so an override of LayoutSubviews already
            // sees the new size.
            view->SetFrame(window.bounds);
            view->LayoutSubviews();
        }
}

// The interface takes the orientation: the main screen's bounds (and the
// window) take its shape.
void ApplyOrientation(int orientation)
{
    s_State.interfaceOrientation = orientation;
    HostScreen* screen = HostGetMainScreen();
    // Sorting the sides first makes the result independent of the current shape: 768 by 1024
    // turned to 3 becomes 1024 by 768, and going on to 4 leaves it so.
    const float shortSide = std::min(screen->boundsWidth, screen->boundsHeight);
    const float longSide = std::max(screen->boundsWidth, screen->boundsHeight);
    if (IsLandscape(orientation))
        HostResizeMainScreen(longSide, shortSide);
    else
        HostResizeMainScreen(shortSide, longSide);
    HostSetWindowOrientation(orientation);
    // Comes after the resize, since the layout reads the main screen's bounds.
    LayOutWindow();
}

// The info lives on this stack frame. Posting runs the observers before it returns, so they may
// read it during the call but must not keep the pointer.
void PostKeyboard(const char* name, const HostRect& frame)
{
    const HostKeyboardInfo info{frame};
    HostPostNotification(name, nullptr, &info);
}

// A hidden keyboard keeps its size and sits just below the screen: with a height of 1024, y is 808
// when shown and 1024 when hidden.
HostRect KeyboardFrame(bool shown)
{
    const HostScreen* screen = HostGetMainScreen();
    const double height = screen->boundsHeight;
    return {0.0, shown ? height - kHostKeyboardHeight : height, screen->boundsWidth,
            kHostKeyboardHeight};
}

// The keyboard follows the focus: shown while a text input holds it.
void FocusMoved(HostView* to)
{
    // The cast of a null view gives null, so losing the focus altogether also counts as not
    // wanted.
    const bool wanted = dynamic_cast<HostTextInput*>(to) != nullptr;
    // Moving from one text input to another posts nothing, as the keyboard stays up.
    if (wanted == s_State.keyboardVisible)
        return;
    // Set before posting, so an observer that asks HostKeyboardVisible gets the new answer.
    s_State.keyboardVisible = wanted;
    if (wanted)
    {
        PostKeyboard(kHostKeyboardDidChangeFrameNotification, KeyboardFrame(true));
        PostKeyboard(kHostKeyboardDidShowNotification, KeyboardFrame(true));
    }
    else
    {
        PostKeyboard(kHostKeyboardWillHideNotification, KeyboardFrame(false));
        PostKeyboard(kHostKeyboardDidChangeFrameNotification, KeyboardFrame(false));
    }
}

// The toolbar of the focused input: its accessory view, or the toolbar it is in.
const HostToolbar* FocusedToolbar()
{
    const HostView* focus = s_State.firstResponder;
    if (focus == nullptr)
        return nullptr;
    // The accessory view wins. If it is null or not a toolbar, the search falls through to the
    // direct superview; higher ancestors are not tried.
    if (const auto* input = dynamic_cast<const HostTextInput*>(focus))
        if (const auto* toolbar = dynamic_cast<const HostToolbar*>(input->inputAccessoryView))
            return toolbar;
    return dynamic_cast<const HostToolbar*>(focus->Superview());
}

void Rotate(HostViewController& controller, int to)
{
    // Saved now because ApplyOrientation overwrites it and didRotate needs the old value.
    const int from = s_State.interfaceOrientation;
    if (from == to)
        return;
    const HostRotationMethods* methods = controller.RotationMethods();
    if (methods != nullptr && methods->willTransition != nullptr)
    {
        const HostScreen* screen = HostGetMainScreen();
        // The controller is told the coming size before the bounds change, so a turn between
        // portrait and landscape passes them swapped: 768 by 1024 is announced as 1024 by 768. A
        // turn from 1 to 2 keeps them.
        const bool swap = IsLandscape(from) != IsLandscape(to);
        HostTransitionCoordinator coordinator;
        // The turn is relative: from 1 to 3 is 90 degrees, from 3 to 4 is -180.
        coordinator.targetTransform =
            HostAffineTransform::Rotation((Degrees(to) - Degrees(from)) * M_PI / 180.0);
        methods->willTransition(controller, swap ? screen->boundsHeight : screen->boundsWidth,
                                swap ? screen->boundsWidth : screen->boundsHeight, &coordinator);
        ApplyOrientation(to);
        // Runs after ApplyOrientation, so completions see the new orientation and bounds.
        for (const std::function<void()>& completion : coordinator.completions)
            completion();
        return;
    }
    if (methods != nullptr && methods->willRotate != nullptr)
        methods->willRotate(controller, to, 0.0);
    ApplyOrientation(to);
    if (methods != nullptr && methods->didRotate != nullptr)
        methods->didRotate(controller, from);
}
}  // namespace

// With row vectors, a quarter turn takes (1, 0) to about (0, 1).
HostAffineTransform HostAffineTransform::Rotation(double radians)
{
    const double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    return {cosine, sine, -sine, cosine, 0.0, 0.0};
}

// Scaling by 2 with tx 10 has determinant 4 and inverts to a scale of 0.5 with tx -5, taking 12
// back to 1.
HostAffineTransform HostAffineTransform::Inverted() const
{
    const double determinant = a * d - b * c;
    if (determinant == 0.0)
        return *this;
    return {d / determinant,
            -b / determinant,
            -c / determinant,
            a / determinant,
            (c * ty - d * tx) / determinant,
            (b * tx - a * ty) / determinant};
}

// Order matters: scaling by 2 and then moving by 10 takes x = 1 to 12, the other way round to 22.
HostAffineTransform HostAffineTransform::Concat(const HostAffineTransform& o) const
{
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

// Compares exactly, so a full turn built by Rotation can fail on rounding in the sine.
bool HostAffineTransform::IsIdentity() const
{
    return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && tx == 0.0 && ty == 0.0;
}

HostView::~HostView()
{
    // The keyboard goes with the view that held the focus, without a word.
    if (s_State.firstResponder == this)
    {
        s_State.firstResponder = nullptr;
        s_State.keyboardVisible = false;
    }
    RemoveFromSuperview();
    // Subviews are not owned: they live on without a superview.
    for (HostView* view : m_Subviews)
        view->m_Superview = nullptr;
}

// Writing the public frame directly leaves the bounds as they were; this call keeps the two sizes
// equal.
void HostView::SetFrame(const HostRect& rect)
{
    frame = rect;
    bounds = {0.0, 0.0, rect.width, rect.height};
}

void HostView::AddSubview(HostView* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving the old superview first keeps a view in one list, once. The end of the list is the
    // front: adding A again to A, B, C gives B, C, A.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

// The focus is not touched: a view that holds it keeps it after leaving the tree.
void HostView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<HostView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void HostView::BringSubviewToFront(HostView* view)
{
    if (view != nullptr && view->m_Superview == this)
        AddSubview(view);
}

// A view counts as its own descendant; a null argument gives false.
bool HostView::IsDescendantOf(const HostView* view) const
{
    for (const HostView* v = this; v != nullptr; v = v->m_Superview)
        if (v == view)
            return true;
    return false;
}

bool HostView::BecomeFirstResponder()
{
    if (!CanBecomeFirstResponder())
        return false;
    HostView* previous = s_State.firstResponder;
    if (previous == this)
    {
        FocusMoved(this);  // brings back a keyboard the system hid
        return true;
    }
    // Stored before the observer runs, so HostFirstResponder already gives the new holder. The
    // keyboard's notifications come after the observer.
    s_State.firstResponder = this;
    if (s_FirstResponderObserver)
        s_FirstResponderObserver(previous, this);
    FocusMoved(this);
    return true;
}

// A view without the focus answers true and changes nothing, so another view's focus is not
// disturbed.
bool HostView::ResignFirstResponder()
{
    if (s_State.firstResponder != this)
        return true;
    s_State.firstResponder = nullptr;
    if (s_FirstResponderObserver)
        s_FirstResponderObserver(this, nullptr);
    FocusMoved(nullptr);
    return true;
}

bool HostView::IsFirstResponder() const
{
    return s_State.firstResponder == this;
}

HostView* HostFirstResponder()
{
    return s_State.firstResponder;
}

// There is one slot: a new observer replaces the last, and an empty function clears it.
void HostSetFirstResponderObserver(std::function<void(HostView*, HostView*)> observer)
{
    s_FirstResponderObserver = std::move(observer);
}

void HostToolbar::SetItems(const std::vector<HostBarButtonItem>& items)
{
    // A custom view that has since moved to another superview is left there.
    for (const HostBarButtonItem& item : m_Items)
        if (item.customView != nullptr && item.customView->Superview() == this)
            item.customView->RemoveFromSuperview();
    m_Items = items;
    // Views present in both the old and new items are added again too, so their order follows the
    // new items.
    for (const HostBarButtonItem& item : m_Items)
        if (item.customView != nullptr)
            AddSubview(item.customView);
}

bool HostToolbar::Press(int systemItem) const
{
    for (const HostBarButtonItem& item : m_Items)
        if (item.systemItem == systemItem)
        {
            // The action may change the items: it runs from a copy.
            const std::function<void()> action = item.action;
            if (action)
                action();
            // An item without an action still counts as pressed.
            return true;
        }
    return false;
}

// Observers are matched by the text of these names, not by pointer.
const char* const kHostKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kHostKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kHostKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

bool HostKeyboardVisible()
{
    return s_State.keyboardVisible;
}

// Depends on the focus alone, so text still arrives after the system has hidden the keyboard.
bool HostKeyboardType(const std::string& text)
{
    auto* input = dynamic_cast<HostTextInput*>(s_State.firstResponder);
    if (input == nullptr)
        return false;
    input->text += text;
    return true;
}

bool HostKeyboardPressToolbarItem(int systemItem)
{
    const HostToolbar* toolbar = FocusedToolbar();
    return toolbar != nullptr && toolbar->Press(systemItem);
}

// The handler's answer is ignored, and true means only that an input had the focus.
bool HostKeyboardPressReturn()
{
    auto* input = dynamic_cast<HostTextInput*>(s_State.firstResponder);
    if (input == nullptr)
        return false;
    if (input->multiline)
        input->text += "\n";
    else if (input->shouldReturn)
        input->shouldReturn();
    return true;
}

// The focused view can bring the keyboard back by calling BecomeFirstResponder again.
void HostKeyboardSystemHide()
{
    if (!s_State.keyboardVisible)
        return;
    s_State.keyboardVisible = false;
    PostKeyboard(kHostKeyboardWillHideNotification, KeyboardFrame(false));
    PostKeyboard(kHostKeyboardDidChangeFrameNotification, KeyboardFrame(false));
}

// During a rotation, animation runs inside willTransition and so sees the old bounds; completion
// waits until Rotate has applied the new ones.
void HostTransitionCoordinator::AnimateAlongsideTransition(const std::function<void()>& animation,
                                                           const std::function<void()>& completion)
{
    if (animation)
        animation();
    if (completion)
        completions.push_back(completion);
}

HostViewController::~HostViewController()
{
    if (s_State.root == this)
        s_State.root = nullptr;
}

int HostViewController::InterfaceOrientation() const
{
    return s_State.interfaceOrientation;
}

HostView& HostKeyWindow()
{
    return Window();
}

void HostMakeKeyAndVisible()
{
    s_State.visible = true;
    LayOutWindow();
}

bool HostKeyWindowVisible()
{
    return s_State.visible;
}

// The messages go in a fixed order: old will disappear, new will appear, any rotation, old did
// disappear, new did appear. Setting the current controller again sends none.
void HostSetRootViewController(HostViewController* controller)
{
    HostViewController* old = s_State.root;
    if (old == controller)
        return;
    if (old != nullptr)
        old->ViewWillDisappear(false);
    s_State.root = controller;
    if (controller != nullptr)
    {
        if (controller->view != nullptr)
            Window().AddSubview(controller->view);
        controller->ViewWillAppear(false);
        // 30 is 2 + 4 + 8 + 16, the bits of orientations 1 to 4. With none of them set there is
        // nothing to turn to, and the interface stays as it is.
        const int mask = controller->SupportedInterfaceOrientations() & 30;
        if (mask != 0 && !Supports(*controller, s_State.interfaceOrientation))
        {
            int to = s_State.deviceOrientation;
            // The value stops changing once it is supported. With the device at 1 and a mask of 24
            // it goes 1, 2, 3 and stays at 3.
            for (int o : {1, 2, 3, 4})
                if (!Supports(*controller, to))
                    to = o;
            // ShouldAutorotate is not asked here, unlike for a device turn.
            Rotate(*controller, to);
        }
    }
    if (old != nullptr)
        old->ViewDidDisappear(false);
    if (controller != nullptr)
        controller->ViewDidAppear(false);
}

HostViewController* HostGetRootViewController()
{
    return s_State.root;
}

int HostInterfaceOrientation()
{
    return s_State.interfaceOrientation;
}

// Goes past Rotate and leaves the device's orientation alone, so a later rotation attempt may turn
// the interface back.
void HostSetStatusBarOrientation(int orientation)
{
    if (orientation >= 1 && orientation <= 4 && orientation != s_State.interfaceOrientation)
        ApplyOrientation(orientation);
}

double HostStatusBarHeight()
{
    return 0.0;
}

int HostDeviceOrientation()
{
    return s_State.deviceOrientation;
}

void HostSetDeviceOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    // Stored even if the root controller refuses the turn, so a later attempt can still follow it.
    s_State.deviceOrientation = orientation;
    HostAttemptRotationToDeviceOrientation();
}

void HostAttemptRotationToDeviceOrientation()
{
    HostViewController* root = s_State.root;
    const int to = s_State.deviceOrientation;
    if (root == nullptr || to == s_State.interfaceOrientation || !root->ShouldAutorotate() ||
        !Supports(*root, to))
        return;
    Rotate(*root, to);
}

void HostSetAnimationsEnabled(bool enabled)
{
    s_State.animations = enabled;
}

bool HostAnimationsEnabled()
{
    return s_State.animations;
}

int HostUserInterfaceIdiom()
{
    return s_State.idiom;
}

void HostSetUserInterfaceIdiom(int idiom)
{
    s_State.idiom = idiom;
}

// Sets the two values only: no resize and no messages. Anything outside 1 to 4 becomes 1.
void HostConfigureInterface(int orientation)
{
    if (orientation < 1 || orientation > 4)
        orientation = 1;
    s_State.interfaceOrientation = orientation;
    s_State.deviceOrientation = orientation;
}

void HostResetInterface()
{
    s_State = InterfaceState();
    s_FirstResponderObserver = nullptr;
    HostView& window = Window();
    // Each removal shortens the list being read, so the loop takes the last view until none is
    // left.
    while (!window.Subviews().empty())
        window.Subviews().back()->RemoveFromSuperview();
    window.SetFrame({});
}
