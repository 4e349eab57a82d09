/*
 * Connects the scripts' keyboard calls to whichever keyboard the front end has installed. Creating
 * a record hands its parameters over at once but only raises a flag, and ShowKeyboardIfRequested
 * turns that flag into a show later. Text and state are not kept in the record; each query goes to
 * the front end through Keyboard(). The script-side calls are installed during static construction
 * and again by InstallKeyboardOnScreen, which also registers the hide on scene unload.
 */
#include "Classes/EntryPoints/KeyboardOnScreen.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"

namespace
{
// One flag for all records: several keyboards opened before the next check lead to a single show.
bool s_ShowPending = false;

// No keyboard, until the front end installs its own.
constexpr FrontEndKeyboardCalls kNoKeyboard = {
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

// Looked up at each call and not cached, so a table installed later takes effect for records that
// already exist.
const FrontEndKeyboardCalls& Keyboard()
{
    return g_FrontEndKeyboardCalls.IsInstalled() ? g_FrontEndKeyboardCalls.Get() : kNoKeyboard;
}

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
    // The initial text is passed on without being stored; GetText later asks the front end for the
    // current one.
    Keyboard().setParams(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert,
                         text.c_str(), m_Placeholder.c_str());
    RequestKeyboardShow();
}

// constinit rules out a run-time initialiser, so the table is ready before static constructors
// run.
constinit CallTable<FrontEndKeyboardCalls> g_FrontEndKeyboardCalls{"FrontEndKeyboardCalls",
                                                                   CallTableEntries::kAllRequired};

bool KeyboardOnScreen::IsActive() const
{
    // The answer describes the front end's one keyboard, so two records queried at the same moment
    // ask the same source.
    return Keyboard().isActive();
}

bool KeyboardOnScreen::IsDone() const
{
    return Keyboard().isDone();
}

bool KeyboardOnScreen::WasCanceled() const
{
    return Keyboard().wasCanceled();
}

std::string KeyboardOnScreen::GetText() const
{
    return Keyboard().getText();
}

void KeyboardOnScreen::SetText(const std::string& text)
{
    Keyboard().setText(text.c_str());
}

void KeyboardOnScreen::SetInputHidden(bool hidden)
{
    Keyboard().setInputHidden(hidden);
}

void KeyboardOnScreen::SetActive(bool active)
{
    if (active)
        Keyboard().show();
    else
        Keyboard().hide();
}

void KeyboardOnScreen::ShowKeyboardIfRequested()
{
    if (!s_ShowPending)
        return;
    Keyboard().show();
    s_ShowPending = false;
}

void KeyboardOnScreen::HideKeyboardOnSceneLoad()
{
    // The pending flag is left alone, so a show requested earlier still happens at the next check.
    Keyboard().hide();
}

void RequestKeyboardShow()
{
    s_ShowPending = true;
}

namespace
{
// The keyboard records behind the scripts' TouchScreenKeyboard, installed while
// static constructors run and again by each install below.
void InstallKeyboardCalls()
{
    TavixEngine::TouchScreenKeyboardFrontEndCalls calls{};
    calls.create = [](const std::string& text, int32_t type, bool autocorrection, bool multiline,
                      bool secure, bool alert, const std::string& placeholder) -> void*
    {
        return TAVIX_NEW(KeyboardOnScreen, kMemDefault)(text, type, autocorrection, multiline,
                                                        secure, alert, placeholder);
    };
    calls.destroy = [](void* keyboard)
    {
        // The cast restores the type that create allocated, so the right destructor runs; the
        // memory label must match the one used there.
        KeyboardOnScreen* record = Record(keyboard);
        TAVIX_DELETE(record, kMemDefault);
    };
    calls.getText = [](void* keyboard) { return Record(keyboard)->GetText(); };
    calls.setText = [](void* keyboard, const std::string& text)
    { Record(keyboard)->SetText(text); };
    // A static member fits here directly because hiding the input takes no keyboard record.
    calls.setInputHidden = &KeyboardOnScreen::SetInputHidden;
    calls.isActive = [](void* keyboard) { return Record(keyboard)->IsActive(); };
    calls.setActive = [](void* keyboard, bool active) { Record(keyboard)->SetActive(active); };
    calls.isDone = [](void* keyboard) { return Record(keyboard)->IsDone(); };
    calls.wasCanceled = [](void* keyboard) { return Record(keyboard)->WasCanceled(); };
    TavixEngine::g_TouchScreenKeyboardFrontEndCalls.Install("TavixEntryPoints", calls);
}

// The comma expression runs the install for its effect and yields true; the variable exists to
// trigger it.
[[maybe_unused]] const bool s_KeyboardCallsInstalled = (InstallKeyboardCalls(), true);
}  // namespace

void InstallKeyboardOnScreen()
{
    InstallKeyboardCalls();
    GetGlobalCallbacks().didUnloadScene.Register(&KeyboardOnScreen::HideKeyboardOnSceneLoad);
}
