#pragma once
// The on-screen keyboard's front end: one delegate for the process owns a
// hidden text field (one line, shown in a toolbar with Done and Cancel above
// the keyboard) and a text view (several lines, the toolbar as its accessory);
// the one that takes the focus brings up the system keyboard. The delegate
// follows the keyboard's notifications to place its views and to report the
// area the keyboard covers. Main thread only.

#include <string>

#include "Platform/Host/HostInterface.h"
#include "Runtime/Input/TouchInput.h"

// The keyboard as the engine's side drives it (installed as its front-end
// keyboard calls, KeyboardOnScreen.h, at start-up). A type outside 0-7 is
// taken as the default type; autocorrection true is the default correction,
// alert true the alert appearance. Show and hide do nothing before the
// keyboard exists; the flags are false then.
void KeyboardSetParams(int type, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);

struct KeyboardParams
{
    const char* text;  // UTF-8, may be null
    const char* placeholder;
    int keyboardType;
    int autocorrectionType;
    int keyboardAppearance;
    bool multiline;
    bool secure;
};

class KeyboardDelegate
{
public:
    // Once, at launch: a delegate made before is a programming error.
    static void Initialize();
    // Made on first use.
    static KeyboardDelegate& Instance();
    // Null before the first Initialize or Instance.
    static KeyboardDelegate* Existing();
    // Around an interface rotation: an active keyboard's views leave and come
    // back.
    static void StartReorientation();
    static void FinishReorientation();
    // Lets the delegate go (tests).
    static void Destroy();

    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // A new request: an active keyboard is hidden first.
    void SetKeyboardParams(const KeyboardParams& params);
    void Show();
    void Hide();
    void ShowUI();
    void HideUI();
    void SystemHideKeyboard();
    void UpdateInputHidden();
    void PositionInput(const HostRect& frame, double x, double y);
    // The keyboard's frame in the rendering view, with the edit view's while
    // it is shown; empty while hidden.
    HostRect QueryArea() const;
    // The initial text after Cancel.
    std::string GetText() const;
    void SetText(const std::string& text);
    // Hidden input only for the keyboard types that show a line of text.
    void ShouldHideInput(bool hide);
    bool Active() const { return m_Active; }
    bool Done() const { return m_Done; }
    bool Canceled() const { return m_Canceled; }

    bool TextFieldShouldReturn();
    void TextInputDone();
    void TextInputCancel();
    void KeyboardDidShow(const HostKeyboardInfo* info);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const HostKeyboardInfo* info);

    HostTextInput& TextView() { return m_TextView; }
    HostTextInput& TextField() { return m_TextField; }
    HostToolbar& Toolbar() { return m_Toolbar; }
    HostView* EditView() const { return m_EditView; }
    HostTextInput* InputView() const { return m_InputView; }

private:
    HostTextInput m_TextView{true};
    HostTextInput m_TextField{false};
    HostToolbar m_Toolbar;
    TouchView m_ToolbarTouches = {};  // its touches are ignored
    std::vector<HostBarButtonItem> m_ViewToolbarItems;
    std::vector<HostBarButtonItem> m_FieldToolbarItems;
    HostTextInput* m_InputView = nullptr;
    HostView* m_EditView = nullptr;
    HostRect m_Area;
    std::string m_InitialText;
    int m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    int m_Observers[3] = {};
};
