/*
 * Lets scripts open and query an on-screen keyboard that the front end supplies through a table of
 * function pointers. Script methods pass through internal calls to functions that look up the
 * table and hand it m_Ptr, the front end's record for this keyboard. The constructor sets that
 * record and Destroy clears it. When the record or the table entry is missing, queries give a
 * neutral answer and setters do nothing, so scripts also run where no keyboard exists.
 */
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"

#include "Foundation/Utilities/LeakChecker.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
void TouchScreenKeyboard::ctor(System::String* text, TouchScreenKeyboardType keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               System::String* textPlaceholder)
{
    // The braces zero the block before it is filled. Flags travel as 0 or 1 and are turned back
    // into bool by a comparison with 0 on the other side.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = uint32_t(keyboardType);
    arguments.autocorrection = autocorrection ? 1 : 0;
    arguments.multiline = multiline ? 1 : 0;
    arguments.secure = secure ? 1 : 0;
    arguments.alert = alert ? 1 : 0;
    InternalCall(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper)(
        this, arguments, text, textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Create(System::String* text,
                                                 TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure,
                                                 bool alert, System::String* textPlaceholder)
{
    return New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                    textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Create(System::String* text,
                                                 TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure)
{
    // The missing arguments are alert, false, and an empty placeholder, not a null one.
    return Create(text, keyboardType, autocorrection, multiline, secure, false,
                  System::String::New(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Create(System::String* text,
                                                 TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline)
{
    // Of the two false values the first is secure and the second alert; their order matters, as
    // the compiler cannot tell them apart.
    return Create(text, keyboardType, autocorrection, multiline, false, false,
                  System::String::New(""));
}

System::String* TouchScreenKeyboard::get_text()
{
    return InternalCall(TouchScreenKeyboard_get_text)(this);
}

void TouchScreenKeyboard::set_text(System::String* value)
{
    InternalCall(TouchScreenKeyboard_set_text)(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    // No object is passed: the setting belongs to the front end as a whole and not to one
    // keyboard.
    InternalCall(TouchScreenKeyboard_set_hideInput)(value);
}

bool TouchScreenKeyboard::get_active()
{
    return InternalCall(TouchScreenKeyboard_get_active)(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    InternalCall(TouchScreenKeyboard_set_active)(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    return InternalCall(TouchScreenKeyboard_get_done)(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return InternalCall(TouchScreenKeyboard_get_wasCanceled)(this);
}

bool TouchScreenKeyboard::IsSupportedOnPlatform(int32_t platform)
{
    // The listed platform codes share one result, and a code not listed counts as unsupported.
    // This looks at the platform alone and does not ask whether the front end has filled in its
    // table.
    switch (platform)
    {
        case 8:
        case 11:
        case 21:
        case 22:
        case 23:
        case 26:
            return true;
        default:
            return false;
    }
}

bool TouchScreenKeyboard::get_isSupported()
{
    return IsSupportedOnPlatform(Application::get_platform());
}

void TouchScreenKeyboard::Destroy()
{
    InternalCall(TouchScreenKeyboard_Destroy)(this);
}

void TouchScreenKeyboard::Finalize()
{
    // Harmless after an explicit Destroy, which leaves m_Ptr null, so the second call returns at
    // once.
    FinalizeWith(this, [this] { Destroy(); });
}

TAVIX_MANAGED_ENUM_METADATA(TouchScreenKeyboardType, "TavixEngine", "TavixEngine",
                            "TouchScreenKeyboardType");

// constinit guarantees initialisation without running code at start-up, so the table can be used
// from other static initialisers whatever their order.
constinit CallTable<TouchScreenKeyboardFrontEndCalls> g_TouchScreenKeyboardFrontEndCalls{
    "TouchScreenKeyboardFrontEndCalls"};

namespace TouchScreenKeyboardInternalCalls
{
namespace
{
// The front end's call on the keyboard's record, or the neutral answer when
// there is no record or no such call.
template <typename Result, typename Call, typename... Arguments>
Result OnRecord(TouchScreenKeyboard* self, Result neutral, Call call, Arguments... arguments)
{
    // Result is deduced from the neutral value alone, and the call's own result converts to it.
    // With a destroyed keyboard, get_active therefore gives false without touching the front end.
    if (self == nullptr || self->m_Ptr == nullptr || call == nullptr)
        return neutral;
    return call(self->m_Ptr, arguments...);
}
}  // namespace

void Destroy(TouchScreenKeyboard* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    void* record = self->m_Ptr;
    // Cleared before the front end is called, so a repeated or nested Destroy finds null and the
    // record is not destroyed twice.
    self->m_Ptr = nullptr;
    if (auto destroy = g_TouchScreenKeyboardFrontEndCalls->destroy)
        destroy(record);
}

void TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
    System::String* text, System::String* textPlaceholder)
{
    auto create = g_TouchScreenKeyboardFrontEndCalls->create;
    // Without a create function m_Ptr is left as it was and the constructor still succeeds; later
    // calls on a null record then take their neutral path.
    if (self == nullptr || create == nullptr)
        return;
    // Both texts are converted to UTF-8, the form in which get_text also receives the front end's
    // answer.
    self->m_Ptr = create(ToUTF8(text), int32_t(arguments.keyboardType),
                         arguments.autocorrection != 0, arguments.multiline != 0,
                         arguments.secure != 0, arguments.alert != 0, ToUTF8(textPlaceholder));
    // Destroyed by Destroy or the finalizer.
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}

bool get_active(TouchScreenKeyboard* self)
{
    return OnRecord(self, false, g_TouchScreenKeyboardFrontEndCalls->isActive);
}

bool get_done(TouchScreenKeyboard* self)
{
    return OnRecord(self, false, g_TouchScreenKeyboardFrontEndCalls->isDone);
}

System::String* get_text(TouchScreenKeyboard* self)
{
    // The temporary string lives until the end of the full expression, so the c_str pointer stays
    // valid while New reads it. Without a record the result is an empty string and not null. Text
    // is read up to the first zero character.
    return System::String::New(
        OnRecord(self, std::string(), g_TouchScreenKeyboardFrontEndCalls->getText).c_str());
}

bool get_wasCanceled(TouchScreenKeyboard* self)
{
    return OnRecord(self, false, g_TouchScreenKeyboardFrontEndCalls->wasCanceled);
}

void set_active(TouchScreenKeyboard* self, bool value)
{
    // Setters have no result and so no neutral value to give OnRecord; they repeat its three
    // checks by hand.
    if (self != nullptr && self->m_Ptr != nullptr)
        if (auto setActive = g_TouchScreenKeyboardFrontEndCalls->setActive)
            setActive(self->m_Ptr, value);
}

void set_hideInput(bool value)
{
    // Works without any open keyboard, so the table entry is the one thing to check.
    if (auto setInputHidden = g_TouchScreenKeyboardFrontEndCalls->setInputHidden)
        setInputHidden(value);
}

void set_text(TouchScreenKeyboard* self, System::String* value)
{
    if (self != nullptr && self->m_Ptr != nullptr)
        if (auto setText = g_TouchScreenKeyboardFrontEndCalls->setText)
            setText(self->m_Ptr, ToUTF8(value));
}
}  // namespace TouchScreenKeyboardInternalCalls
}  // namespace TavixEngine

// The argument block is a managed type of its own, registered separately from the keyboard class
// that fills it.
TAVIX_MANAGED_CLASS_REGISTRATION(
    TavixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "TavixEngine",
    "TavixEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments",
    TOUCH_SCREEN_KEYBOARD_INTERNAL_CONSTRUCTOR_HELPER_ARGUMENTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TouchScreenKeyboard, "TavixEngine", "TavixEngine",
                                 "TouchScreenKeyboard", TOUCH_SCREEN_KEYBOARD_MEMBERS);
