/*
 * Passes the requests of script keyboards on to one table of front-end functions.
 * InstallKeyboardOnScreen connects the script side to KeyboardOnScreen records, and their methods
 * call through s_Keyboard. The table and the pending flag are shared, so all records act on the
 * same keyboard. Creating a record sends its parameters at once but only asks for the show, which
 * ShowKeyboardIfRequested carries out later.
 */
#include "Runtime/Platform/iPhone/KeyboardOnScreen.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GlobalCallbacks.h"
#include "Runtime/ScriptingAPI/TouchScreenKeyboard.h"

namespace
{
// Several requests before the next check lead to a single show. Hiding the keyboard does not clear
// the flag.
bool s_ShowPending = false;

// Constant-initialised, so that the front end's installation at start-up comes after.
constinit FrontEndKeyboardCalls s_Keyboard = {
    [](int, bool, bool, bool, bool, const char*, const char*) {},
    [] {},
    [] {},
    [](const char*) {},
    [] { return std::string(); },
    [] { return false; },
    [] { return false; },
    [] { return false; },
    [](bool) {},
};

// The pointer must come from the create call installed below, as the cast checks nothing.
KeyboardOnScreen* Record(void* keyboard)
{
    return static_cast<KeyboardOnScreen*>(keyboard);
}
}  // namespace

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int32_t keyboardType,
                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder.c_str()),
      m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    // The text is handed over and not kept in the record; GetText asks the front end for it. The
    // parameters go first, so they are in place before the keyboard is shown.
    s_Keyboard.setParams(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert,
                         text.c_str(), m_Placeholder.c_str());
    RequestKeyboardShow();
}

// Replaces the whole table. Until then the default entries do nothing, and the queries return
// false or an empty string.
void SetFrontEndKeyboardCalls(const FrontEndKeyboardCalls& calls)
{
    s_Keyboard = calls;
}

bool KeyboardOnScreen::IsActive() const
{
    return s_Keyboard.isActive();
}

bool KeyboardOnScreen::IsDone() const
{
    return s_Keyboard.isDone();
}

bool KeyboardOnScreen::WasCanceled() const
{
    return s_Keyboard.wasCanceled();
}

std::string KeyboardOnScreen::GetText() const
{
    return s_Keyboard.getText();
}

void KeyboardOnScreen::SetText(const std::string& text)
{
    s_Keyboard.setText(text.c_str());
}

void KeyboardOnScreen::SetInputHidden(bool hidden)
{
    s_Keyboard.setInputHidden(hidden);
}

void KeyboardOnScreen::SetActive(bool active)
{
    // Unlike construction, this acts immediately and leaves the pending flag as it is.
    if (active)
        s_Keyboard.show();
    else
        s_Keyboard.hide();
}

void KeyboardOnScreen::ShowKeyboardIfRequested()
{
    if (!s_ShowPending)
        return;
    s_Keyboard.show();
    s_ShowPending = false;
}

void KeyboardOnScreen::HideKeyboardOnSceneLoad()
{
    s_Keyboard.hide();
}

void RequestKeyboardShow()
{
    s_ShowPending = true;
}

void InstallKeyboardOnScreen()
{
    TavixEngine::TouchScreenKeyboardFrontEndCalls& calls =
        TavixEngine::GetTouchScreenKeyboardFrontEndCalls();
    calls.create = [](const std::string& text, int32_t type, bool autocorrection, bool multiline,
                      bool secure, bool alert, const std::string& placeholder) -> void*
    {
        return TAVIX_NEW(KeyboardOnScreen, kMemDefault)(text, type, autocorrection, multiline,
                                                        secure, alert, placeholder);
    };
    calls.destroy = [](void* keyboard)
    {
        KeyboardOnScreen* record = Record(keyboard);
        // The label must match the one used in create.
        TAVIX_DELETE(record, kMemDefault);
    };
    calls.getText = [](void* keyboard) { return Record(keyboard)->GetText(); };
    calls.setText = [](void* keyboard, const std::string& text)
    { Record(keyboard)->SetText(text); };
    // A static method can be stored directly, because hiding the input needs no record.
    calls.setInputHidden = &KeyboardOnScreen::SetInputHidden;
    calls.isActive = [](void* keyboard) { return Record(keyboard)->IsActive(); };
    calls.setActive = [](void* keyboard, bool active) { Record(keyboard)->SetActive(active); };
    calls.isDone = [](void* keyboard) { return Record(keyboard)->IsDone(); };
    calls.wasCanceled = [](void* keyboard) { return Record(keyboard)->WasCanceled(); };
    GetGlobalCallbacks().didUnloadScene.Register(&KeyboardOnScreen::HideKeyboardOnSceneLoad);
}
