#pragma once
// The engine's side of the on-screen keyboard: one record per script keyboard,
// whose requests go to the front end's keyboard (the calls below). A keyboard
// a script opens becomes visible at the next frame start. Main thread only.

#include <cstdint>
#include <string>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/EngineString.h"

// The front end's keyboard, which the front end (TavixFrontEnd) installs, every
// entry, at start-up (until then there is none: nothing is shown and every flag is false). A type
// outside 0-7 is taken as the default type; autocorrection true is the default
// correction, alert true the alert appearance. Show and hide do nothing before
// the keyboard exists; the flags are false then.
struct FrontEndKeyboardCalls
{
    void (*setParams)(int type, bool autocorrection, bool multiline, bool secure, bool alert,
                      const char* text, const char* placeholder);
    void (*show)();
    void (*hide)();
    void (*setText)(const char* text);
    std::string (*getText)();
    bool (*isActive)();
    bool (*isDone)();
    bool (*wasCanceled)();
    void (*setInputHidden)(bool hidden);
};
extern constinit CallTable<FrontEndKeyboardCalls> g_FrontEndKeyboardCalls;

class KeyboardOnScreen
{
public:
    // Opens the keyboard with these parameters and asks for it to be shown.
    KeyboardOnScreen(const std::string& text, int32_t keyboardType, bool autocorrection,
                     bool multiline, bool secure, bool alert, const std::string& placeholder);
    // A visible keyboard stays open.
    ~KeyboardOnScreen() = default;

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    std::string GetText() const;
    void SetText(const std::string& text);
    // Shows or hides it at once.
    void SetActive(bool active);
    static void SetInputHidden(bool hidden);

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
