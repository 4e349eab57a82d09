#include "Runtime/Platform/iPhone/KeyboardOnScreen.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GlobalCallbacks.h"
#include "Runtime/ScriptingAPI/TouchScreenKeyboard.h"

namespace
{
bool s_ShowPending = false;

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
    KeyboardSetParams(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert,
                      text.c_str(), m_Placeholder.c_str());
    RequestKeyboardShow();
}

void KeyboardOnScreen::SetActive(bool active)
{
    if (active)
        KeyboardShow();
    else
        KeyboardHide();
}

void KeyboardOnScreen::ShowKeyboardIfRequested()
{
    if (!s_ShowPending)
        return;
    KeyboardShow();
    s_ShowPending = false;
}

void KeyboardOnScreen::HideKeyboardOnSceneLoad()
{
    KeyboardHide();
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
        TAVIX_DELETE(record, kMemDefault);
    };
    calls.getText = [](void* keyboard) { return Record(keyboard)->GetText(); };
    calls.setText = [](void* keyboard, const std::string& text)
    { Record(keyboard)->SetText(text); };
    calls.setInputHidden = &KeyboardOnScreen::SetInputHidden;
    calls.isActive = [](void* keyboard) { return Record(keyboard)->IsActive(); };
    calls.setActive = [](void* keyboard, bool active) { Record(keyboard)->SetActive(active); };
    calls.isDone = [](void* keyboard) { return Record(keyboard)->IsDone(); };
    calls.wasCanceled = [](void* keyboard) { return Record(keyboard)->WasCanceled(); };
    GetGlobalCallbacks().didUnloadScene.Register(&KeyboardOnScreen::HideKeyboardOnSceneLoad);
}
