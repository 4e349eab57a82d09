#pragma once
// The engine's side of the on-screen keyboard: one record per script keyboard,
// whose requests go to the front end's keyboard (its C interface below). A
// keyboard a script opens becomes visible at the next frame start. Main
// thread only.

#include <cstdint>
#include <string>

#include "Runtime/Utilities/EngineString.h"

// The front end's keyboard. A type outside 0-7 is taken as the default type;
// autocorrection true is the default correction, alert true the alert
// appearance. Show and hide do nothing before the keyboard exists; the flags
// are false then.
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

class KeyboardOnScreen
{
public:
    // Opens the keyboard with these parameters and asks for it to be shown.
    KeyboardOnScreen(const std::string& text, int32_t keyboardType, bool autocorrection,
                     bool multiline, bool secure, bool alert, const std::string& placeholder);
    // A visible keyboard stays open.
    ~KeyboardOnScreen() = default;

    bool IsActive() const { return KeyboardIsActive(); }
    bool IsDone() const { return KeyboardIsDone(); }
    bool WasCanceled() const { return KeyboardWasCanceled(); }
    std::string GetText() const { return KeyboardGetText(); }
    void SetText(const std::string& text) { KeyboardSetText(text.c_str()); }
    // Shows or hides it at once.
    void SetActive(bool active);
    static void SetInputHidden(bool hidden) { KeyboardSetInputHidden(hidden); }

    // At the start of each frame: shows the keyboard when a show was asked for.
    static void ShowKeyboardIfRequested();
    // A loaded scene replaced the current ones.
    static void HideKeyboardOnSceneLoad();

private:
    int32_t m_KeyboardType;
    EngineString m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// Raises the show-pending flag.
void RequestKeyboardShow();
// Fills the script keyboard's front-end calls and hides the keyboard at each
// single scene load.
void InstallKeyboardOnScreen();
