#pragma once
// The input event record: what the front end fills for a mouse or touch event
// and the immediate-mode GUI queues. It owns its command name.

#include <cstdint>

#include "Runtime/Math/Vector2.h"

class InputEvent
{
public:
    enum
    {
        kNewEventType = 11
    };

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Copies the text (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return m_CommandName; }

    int32_t type;
    uint32_t flags;          // cleared on construction
    Vector2f mousePosition;  // pixels
    Vector2f delta;
    int32_t button;
    int32_t guiValue;  // used by the immediate-mode GUI
    float pressure;    // 1 for touches
    int32_t clickCount;
    uint16_t keyCode;  // the GUI's key handling
    uint16_t character;

private:
    char* m_CommandName;  // owned, engine new-delete memory; null when none
};
