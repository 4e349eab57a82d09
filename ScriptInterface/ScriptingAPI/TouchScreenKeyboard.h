/*
 * Declares the script class for an on-screen keyboard, along with the layers its calls pass
 * through. A script opens a keyboard with one of the Create overloads and then polls or changes it
 * through the instance properties. The functions in TouchScreenKeyboardInternalCalls take the
 * handle explicitly as self, while the front-end table knows only the opaque pointer that its
 * create call returned. Hiding the input field and asking for support are static, so they need no
 * open keyboard.
 */
#pragma once
// TavixEngine.TouchScreenKeyboard: the handle of one opened on-screen
// keyboard. It owns the engine's keyboard record and forwards everything to
// the front end's single keyboard, whose calls are filled when it starts;
// without a record or a front end the getters answer "" and false and the
// setters do nothing.

#include <cstdint>
#include <string>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
// The numbers are part of the contract: the type is carried as a plain uint32_t in the constructor
// arguments and as int32_t in the front end's create call. Renumbering a value would ask for a
// different keyboard without any compile error.
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};
TAVIX_MANAGED_ENUM(TouchScreenKeyboardType)

#define TOUCH_SCREEN_KEYBOARD_INTERNAL_CONSTRUCTOR_HELPER_ARGUMENTS_MEMBERS(X)                     \
    X(Field, uint32_t, keyboardType, kScriptingFieldPublic)                                        \
    X(Field, uint32_t, autocorrection, kScriptingFieldPublic)                                      \
    X(Field, uint32_t, multiline, kScriptingFieldPublic)                                           \
    X(Field, uint32_t, secure, kScriptingFieldPublic)                                              \
    X(Field, uint32_t, alert, kScriptingFieldPublic)

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    // The flags travel as whole 32-bit values rather than bools, so the record is five 4-byte
    // fields with no padding, 20 bytes in all. The text and placeholder strings are passed beside
    // it, not in it.
    TAVIX_MANAGED_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments)

    TAVIX_MANAGED_MEMBERS(TOUCH_SCREEN_KEYBOARD_INTERNAL_CONSTRUCTOR_HELPER_ARGUMENTS_MEMBERS)
};

// Create is overloaded, so its bare address would be ambiguous; each static_cast picks one
// signature, and all three are listed under the same name. Changing an overload's parameters means
// changing its cast here too, or the build fails.
#define TOUCH_SCREEN_KEYBOARD_MEMBERS(X)                                                           \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's keyboard record */              \
    X(Constructor)                                                                                 \
    X(MethodAs, "Create",                                                                          \
      static_cast<TouchScreenKeyboard* (*)(System::String*, TavixEngine::TouchScreenKeyboardType,  \
                                           bool, bool, bool, bool, System::String*)>(              \
          &TouchScreenKeyboard::Create))                                                           \
    X(MethodAs, "Create",                                                                          \
      static_cast<TouchScreenKeyboard* (*)(System::String*, TavixEngine::TouchScreenKeyboardType,  \
                                           bool, bool, bool)>(&TouchScreenKeyboard::Create))       \
    X(MethodAs, "Create",                                                                          \
      static_cast<TouchScreenKeyboard* (*)(System::String*, TavixEngine::TouchScreenKeyboardType,  \
                                           bool, bool)>(&TouchScreenKeyboard::Create))             \
    X(Methods, get_text, set_text, set_hideInput, get_active, set_active, get_done,                \
      get_wasCanceled, get_isSupported, Destroy)

class TouchScreenKeyboard : public System::Object
{
    TAVIX_MANAGED_CLASS(TouchScreenKeyboard, System::Object)

    void ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
              bool multiline, bool secure, bool alert, System::String* textPlaceholder);
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline, bool secure, bool alert,
                                       System::String* textPlaceholder);
    // The shorter overloads leave out alert and the placeholder, and the next one secure as well.
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline, bool secure);
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline);

    System::String* get_text();
    void set_text(System::String* value);
    // Static because the setting belongs to no handle: setInputHidden below takes no keyboard
    // pointer either.
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    // On the platforms whose code is 8, 11, 21, 22, 23 or 26.
    static bool get_isSupported();
    // Takes the platform code as an argument, so the answer can be had for a platform other than
    // the running one. It is not in the member list above.
    static bool IsSupportedOnPlatform(int32_t platform);

    // Listed for scripts, so a keyboard can be ended at a chosen moment instead of whenever the
    // collector gets to Finalize.
    void Destroy();
    void Finalize() override;

    TAVIX_MANAGED_MEMBERS(TOUCH_SCREEN_KEYBOARD_MEMBERS)
};

// What the keyboard needs of the front end; unset calls answer "" and false.
struct TouchScreenKeyboardFrontEndCalls
{
    // The returned pointer is opaque to this side; it is what the calls below receive as keyboard.
    void* (*create)(const std::string& text, int32_t type, bool autocorrection, bool multiline,
                    bool secure, bool alert, const std::string& placeholder);
    void (*destroy)(void* keyboard);
    std::string (*getText)(void* keyboard);
    void (*setText)(void* keyboard, const std::string& text);
    void (*setInputHidden)(bool hidden);
    bool (*isActive)(void* keyboard);
    void (*setActive)(void* keyboard, bool active);
    bool (*isDone)(void* keyboard);
    bool (*wasCanceled)(void* keyboard);
};
// With constinit the table is initialised at compile time, so no start-up constructor can run late
// and wipe calls already filled in.
extern constinit CallTable<TouchScreenKeyboardFrontEndCalls> g_TouchScreenKeyboardFrontEndCalls;

namespace TouchScreenKeyboardInternalCalls
{
void Destroy(TouchScreenKeyboard* self);
// Works on a handle that already exists and returns nothing, so the caller keeps using self
// afterwards.
void TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
    System::String* text, System::String* textPlaceholder);
bool get_active(TouchScreenKeyboard* self);
bool get_done(TouchScreenKeyboard* self);
System::String* get_text(TouchScreenKeyboard* self);
bool get_wasCanceled(TouchScreenKeyboard* self);
void set_active(TouchScreenKeyboard* self, bool value);
void set_hideInput(bool value);
void set_text(TouchScreenKeyboard* self, System::String* value);
}  // namespace TouchScreenKeyboardInternalCalls
}  // namespace TavixEngine
