/*
 * Gives the event value semantics over a command name it owns on the heap: copying duplicates the
 * text, and assignment and SetCommandName replace it, so two events never share a buffer. Two
 * helpers allocate and release with the same memory label, and null stands for no name throughout.
 */
#include "Runtime/GameCode/InputEvent.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Counts the terminator, so an empty string still gets one byte and stays distinct from null.
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(TAVIX_MALLOC(kMemNewDelete, size));
    std::memcpy(copy, text, size);
    return copy;
}

void FreeText(char* text)
{
    if (text != nullptr)
        FreeWithLabel(text, kMemNewDelete);
}
}  // namespace

InputEvent::InputEvent()
    : type(kNewEventType), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0),
      pressure(0.0f), clickCount(0), character(0), keyCode(0), m_CommandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta),
      button(other.button), modifiers(other.modifiers), pressure(other.pressure),
      clickCount(other.clickCount), character(other.character), keyCode(other.keyCode),
      m_CommandName(CopyText(other.m_CommandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    char* name = CopyText(other.m_CommandName);
    FreeText(m_CommandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    m_CommandName = name;
    return *this;
}

InputEvent::~InputEvent()
{
    FreeText(m_CommandName);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old text is released, so passing the event's own GetCommandName() result
    // works.
    char* copy = CopyText(name);
    FreeText(m_CommandName);
    m_CommandName = copy;
}
