#pragma once
// The input event record: what the front end fills for a mouse or touch event
// and the immediate-mode GUI queues and hands to its controls. It owns its
// command name.

#include <cstdint>

#include "Foundation/Math/Vector2.h"

class InputEvent
{
public:
    // The types the GUI code tells apart.
    enum
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12,
        kRefusedPointerEvent = 16,
        kNewEventType = kIgnore
    };
    enum
    {
        kShiftModifier = 1
    };

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Copies the text (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return m_CommandName; }

    // The type a script of the immediate-mode GUI sees, filtered by the GUI
    // state (defined with the GUI): 11 for an event it must not react to.
    int GetType() const;
    // The same for one control, which also sees what it holds.
    int GetTypeForControl(int controlID) const;

    int32_t type;
    Vector2f mousePosition;  // GUI pixels, y downwards
    Vector2f delta;          // the scroll amount for a scroll-wheel event
    int32_t button;
    int32_t modifiers;  // bit 0: Shift
    float pressure;     // 1 for touches
    int32_t clickCount;
    uint16_t character;  // UTF-16 unit
    uint16_t keyCode;

private:
    char* m_CommandName;  // owned, engine new-delete memory; null when none
};
