#include "Classes/FrontEnd/UI/Keyboard.h"

#include <algorithm>
#include <memory>

#include "Classes/EntryPoints/DeviceIdentification.h"
#include "Classes/EntryPoints/KeyboardOnScreen.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostNotifications.h"
#include "Runtime/Input/TouchInput.h"

namespace
{
constexpr const char* kSourceFile = "Classes/FrontEnd/UI/Keyboard";

std::unique_ptr<KeyboardDelegate> s_Keyboard;
int s_Instances = 0;  // one for the process
// The scripts' hide-input request and whether it changed since it was applied.
bool s_HideInput = false;
bool s_HideInputPending = false;

// The keyboard types that show a line of text (default, ASCII, numbers and
// punctuation, URL, web search).
bool TypeShowsText(int type)
{
    return type == 0 || type == 1 || type == 2 || type == 3 || type == 7;
}

HostView* RenderingView()
{
    TavixAppController* app = GetAppController();
    return app != nullptr ? &app->GetTavixView() : nullptr;
}

double RenderingViewHeight()
{
    const HostView* view = RenderingView();
    return view != nullptr ? view->bounds.height : 0.0;
}

HostRect Union(const HostRect& a, const HostRect& b)
{
    if (a.width <= 0.0 || a.height <= 0.0)
        return b;
    if (b.width <= 0.0 || b.height <= 0.0)
        return a;
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}
}  // namespace

void KeyboardDelegate::Initialize()
{
    if (s_Keyboard)
    {
        HostAssertionFailure("[KeyboardDelegate Initialize] called after creating keyboard",
                             kSourceFile, __LINE__);
        return;
    }
    s_Keyboard = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (!s_Keyboard)
        s_Keyboard = std::make_unique<KeyboardDelegate>();
    return *s_Keyboard;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Keyboard.get();
}

void KeyboardDelegate::Destroy()
{
    s_Keyboard.reset();
    s_HideInput = false;
    s_HideInputPending = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (s_Instances++ > 0)
        HostAssertionFailure("You can have only one instance of KeyboardDelegate", kSourceFile,
                             __LINE__);
    m_TextView.SetFrame({0.0, 480.0, 480.0, 30.0});
    m_TextView.fontSize = 18.0f;
    m_TextView.hidden = true;
    m_TextField.SetFrame({0.0, 0.0, 120.0, 30.0});
    m_TextField.shouldReturn = [this] { return TextFieldShouldReturn(); };
    m_TextField.borderStyle = 3;
    m_TextField.fontSize = 20.0f;
    m_TextField.clearButtonMode = 1;
    m_Toolbar.SetFrame({0.0, 160.0, 320.0, 64.0});
    m_Toolbar.hidden = false;
    SetViewTouchProcessing(&m_ToolbarTouches, 0);
    HostBarButtonItem done{0, [this] { TextInputDone(); }, nullptr};
    HostBarButtonItem cancel{1, [this] { TextInputCancel(); }, nullptr};
    m_ViewToolbarItems = {done, cancel};
    m_FieldToolbarItems = {HostBarButtonItem{-1, nullptr, &m_TextField}, done, cancel};
    m_Observers[0] = HostAddNotificationObserver(
        kHostKeyboardDidShowNotification, [this](const HostNotification& n)
        { KeyboardDidShow(static_cast<const HostKeyboardInfo*>(n.userInfo)); });
    m_Observers[1] = HostAddNotificationObserver(
        kHostKeyboardWillHideNotification, [this](const HostNotification&) { KeyboardWillHide(); });
    m_Observers[2] = HostAddNotificationObserver(
        kHostKeyboardDidChangeFrameNotification, [this](const HostNotification& n)
        { KeyboardDidChangeFrame(static_cast<const HostKeyboardInfo*>(n.userInfo)); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (int observer : m_Observers)
        HostRemoveNotificationObserver(observer);
    ClearViewTouchProcessing(&m_ToolbarTouches);
    --s_Instances;
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardParams& params)
{
    if (m_Active)
        Hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Multiline = params.multiline;
    m_KeyboardType = params.keyboardType;
    HostTextInput& input = m_Multiline ? m_TextView : m_TextField;
    if (!m_Multiline)
        input.placeholder = params.placeholder != nullptr ? params.placeholder : "";
    input.text = m_InitialText;
    input.keyboardType = params.keyboardType;
    input.autocorrectionType = params.autocorrectionType;
    input.secureTextEntry = params.secure;
    input.keyboardAppearance = params.keyboardAppearance;
    if (m_Multiline)
        input.inputAccessoryView = &m_Toolbar;
    m_Toolbar.SetItems(m_Multiline ? m_ViewToolbarItems : m_FieldToolbarItems);
    m_InputView = &input;
    m_EditView = m_Multiline ? static_cast<HostView*>(&m_TextView) : &m_Toolbar;
    ShouldHideInput(s_HideInput);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    ShowUI();
}

void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::ShowUI()
{
    if (m_EditView == nullptr)
        return;
    m_EditView->hidden = true;
    if (HostView* view = RenderingView())
        view->AddSubview(m_EditView);
    m_InputView->BecomeFirstResponder();
}

void KeyboardDelegate::HideUI()
{
    if (m_EditView == nullptr)
        return;
    m_InputView->ResignFirstResponder();
    m_EditView->RemoveFromSuperview();
    m_EditView->hidden = true;
}

void KeyboardDelegate::SystemHideKeyboard()
{
    m_Active = m_EditView != nullptr && m_EditView->IsFirstResponder();
    if (m_EditView != nullptr)
        m_EditView->hidden = true;
    m_Area = HostRect();
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (s_HideInputPending)
    {
        ShouldHideInput(s_HideInput);
        s_HideInputPending = false;
    }
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    if (m_EditView != nullptr)
        m_EditView->hidden = m_InputHidden;
    if (m_InputView != nullptr)
        m_InputView->hidden = m_InputHidden;
}

void KeyboardDelegate::PositionInput(const HostRect& frame, double x, double y)
{
    if (m_Multiline)
    {
        const double height = QueryScreenDPI() > 300.0f ? 75.0 : 100.0;
        m_TextView.SetFrame({0.0, y - 48.0, frame.width, height});
    }
    else
    {
        const double statusBar = double(int(HostStatusBarHeight()));
        m_Toolbar.SetFrame({0.0, y - 48.0 - statusBar, frame.width, 48.0});
        m_TextField.SetFrame({m_TextField.frame.x, m_TextField.frame.y, frame.width - 154.0,
                              m_TextField.frame.height});
    }
    m_Area = {x, y, frame.width, frame.height};
    UpdateInputHidden();
}

HostRect KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden)
        return m_Area;
    return Union(m_Area, m_EditView->frame);
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.text : m_TextField.text;
}

void KeyboardDelegate::SetText(const std::string& text)
{
    (m_Multiline ? m_TextView : m_TextField).text = text;
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    m_InputHidden = hide && TypeShowsText(m_KeyboardType);
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    Hide();
    return true;
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::KeyboardDidShow(const HostKeyboardInfo* info)
{
    if (info == nullptr || m_InputView == nullptr)
        return;
    PositionInput(info->endFrame, info->endFrame.x, info->endFrame.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardWillHide()
{
    SystemHideKeyboard();
}

void KeyboardDelegate::KeyboardDidChangeFrame(const HostKeyboardInfo* info)
{
    m_Active = true;
    if (info == nullptr)
        return;
    if (info->endFrame.y >= RenderingViewHeight())
        SystemHideKeyboard();
    else
        PositionInput(info->endFrame, info->endFrame.x, info->endFrame.y);
}

void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* keyboard = s_Keyboard.get();
    if (keyboard == nullptr || !keyboard->m_Active)
        return;
    keyboard->HideUI();
    keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = s_Keyboard.get();
    if (keyboard == nullptr || !keyboard->m_Rotating)
        return;
    keyboard->ShowUI();
    keyboard->m_Rotating = false;
}

void KeyboardSetParams(int type, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder)
{
    KeyboardParams params = {};
    params.text = text;
    params.placeholder = placeholder;
    // A type outside the table is taken as the default keyboard.
    params.keyboardType = type >= 0 && type <= 7 ? type : 0;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance().SetKeyboardParams(params);
}

void KeyboardShow()
{
    if (s_Keyboard)
        s_Keyboard->Show();
}

void KeyboardHide()
{
    if (s_Keyboard)
        s_Keyboard->Hide();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance().SetText(text != nullptr ? text : "");
}

std::string KeyboardGetText()
{
    return KeyboardDelegate::Instance().GetText();
}

bool KeyboardIsActive()
{
    return s_Keyboard && s_Keyboard->Active();
}

bool KeyboardIsDone()
{
    return s_Keyboard && s_Keyboard->Done();
}

bool KeyboardWasCanceled()
{
    return s_Keyboard && s_Keyboard->Canceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    s_HideInput = hidden;
    s_HideInputPending = true;
    if (s_Keyboard && s_Keyboard->Active())
        s_Keyboard->UpdateInputHidden();
}

namespace
{
[[maybe_unused]] const bool s_KeyboardCallsInstalled =
    (g_FrontEndKeyboardCalls.Install(
         "TavixFrontEnd",
         {&KeyboardSetParams, &KeyboardShow, &KeyboardHide, &KeyboardSetText, &KeyboardGetText,
          &KeyboardIsActive, &KeyboardIsDone, &KeyboardWasCanceled, &KeyboardSetInputHidden}),
     true);
}  // namespace
