#pragma once
// TavixEngine.TouchScreenKeyboard: the handle of one opened on-screen
// keyboard. It owns the engine's keyboard record and forwards everything to
// the front end's single keyboard, whose calls are filled when it starts;
// without a record or a front end the getters answer "" and false and the
// setters do nothing.

#include <cstdint>
#include <string>

#include "Platform/ClassLibrary/SystemString.h"

namespace TavixEngine
{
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

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    TAVIX_MANAGED_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments)

    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

class TouchScreenKeyboard : public System::Object
{
    TAVIX_MANAGED_CLASS(TouchScreenKeyboard, System::Object)

    void ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
              bool multiline, bool secure, bool alert, System::String* textPlaceholder);
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline, bool secure, bool alert,
                                       System::String* textPlaceholder);
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline, bool secure);
    static TouchScreenKeyboard* Create(System::String* text, TouchScreenKeyboardType keyboardType,
                                       bool autocorrection, bool multiline);

    System::String* get_text();
    void set_text(System::String* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    // On the platforms whose code is 8, 11, 21, 22, 23 or 26.
    static bool get_isSupported();
    static bool IsSupportedOnPlatform(int32_t platform);

    void Destroy();
    void Finalize() override;

    void* m_Ptr;  // the engine's keyboard record
};

// What the keyboard needs of the front end; unset calls answer "" and false.
struct TouchScreenKeyboardFrontEndCalls
{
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
TouchScreenKeyboardFrontEndCalls& GetTouchScreenKeyboardFrontEndCalls();

namespace TouchScreenKeyboardInternalCalls
{
void Destroy(TouchScreenKeyboard* self);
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
