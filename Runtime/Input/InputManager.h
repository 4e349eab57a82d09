#pragma once
// InputManager: the game's named input axes and the raw input state of the
// frame (keys and buttons, mouse, game-controller axes). The front end feeds it;
// the player loop evaluates the axes once per frame and clears the per-frame
// state after the frame is presented.

#include <cstdint>
#include <vector>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"

class InputManager;

enum InputAxisType
{
    kKeyOrMouseButton = 0,
    kMouseMovement = 1,
    kJoystickAxis = 2,
};

enum
{
    kKeyCodeCount = 570,        // codes 0..569; 0 is no key
    kMouseButtonKeyCode = 323,  // mouse button i is key 323 + i, i = 0..6
    kMouseButtonCount = 7,
    kJoystickRowCount = 12,  // row 0 combines all joysticks; rows 1..11 are joysticks 1..11
    kJoystickAxisCount = 20,
};

// Key code of a name, 0 when the table has none (exact, case-sensitive).
int StringToKey(const char* name);
// The name of a key code, "" when it has none.
const char* KeyToString(int keyCode);

// Held by value in the axis list: never a base class.
class InputAxis final
{
public:
    InputAxis();
    explicit InputAxis(const char* name);

    virtual void Update(const InputManager& input, float deltaTime);

    static const char* GetTypeString() { return "InputAxis"; }
    // The buttons are stored as their key names.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const EngineString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    // Keeps the name's hash in step.
    void SetName(const char* name);

    EngineString descriptiveName;
    EngineString descriptiveNegativeName;
    int positiveButton;
    int negativeButton;
    int altPositiveButton;
    int altNegativeButton;
    int joyNum;  // joystick row of a joystick axis; 0 reads all joysticks
    int type;    // InputAxisType
    float value;
    float rawValue;
    int axis;  // which mouse or joystick axis
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;

private:
    EngineString m_Name;
    uint32_t m_NameHash;
};

class InputManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    using AxisList = std::vector<InputAxis, stl_allocator<InputAxis, kMemInput>>;

    explicit InputManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Builds and frees the key-name tables.
    static void InitializeClass();
    static void CleanupClass();

    // The default axes in place of the current ones; the composition string empties.
    void Reset() override;
    // Runs ResetInputState.
    void CheckConsistency() override;

    // Appends the submit-and-cancel axes; reading data of version 1 or older adds them.
    static void AddDefaultAxes(AxisList& axes);

    // Axis values and raw values, keys, joystick values, mouse movement and scroll to 0.
    void ResetInputState();
    // Once per frame before scripts run: combines the joysticks, then updates every axis.
    void ProcessInput();
    // After the frame is presented: clears the pressed and released keys, the
    // mouse movement and the scroll.
    void NextFrame();

    // A key or button change from the front end. Codes outside 1..569 are ignored.
    void SetKeyState(int keyCode, bool down);
    // Held this frame (held or pressed), pressed this frame, released this frame.
    // Codes outside 1..569 read false.
    bool GetKey(int keyCode) const;
    bool GetKeyDown(int keyCode) const;
    bool GetKeyUp(int keyCode) const;

    // A row or axis out of range is ignored on write and reads 0.
    void SetJoystickAxis(int row, int axis, float value);
    float GetJoystickAxis(int row, int axis) const;

    // Among the axes of that name, the value of largest magnitude (the first on
    // ties); 0 when none.
    float GetAxis(const char* name) const;
    // As GetAxis, over the raw values of key axes and the values of the others.
    float GetAxisRaw(const char* name) const;
    // Whether a key axis of that name had one of its buttons pressed this frame.
    bool GetButtonDown(const char* name) const;

    AxisList& GetAxes() { return m_Axes; }
    const AxisList& GetAxes() const { return m_Axes; }

    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_MouseScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_MouseScrollDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    const EngineString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const EngineString& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }

    bool ShouldQuit() const { return m_ShouldQuit; }
    void QuitApplication() { m_ShouldQuit = true; }
    // A script clearing the request cancels a quit that is not forced.
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    // Whether the front end turns touches into mouse buttons 0 to 2.
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

protected:
    ~InputManager() override = default;

private:
    // One bit per key code.
    struct KeySet
    {
        uint32_t words[(kKeyCodeCount + 31) / 32];

        bool Test(int key) const { return (words[key >> 5] >> (key & 31)) & 1u; }
        void Set(int key) { words[key >> 5] |= 1u << (key & 31); }
        void Clear(int key) { words[key >> 5] &= ~(1u << (key & 31)); }
        void ClearAll();
    };

    AxisList m_Axes;
    KeySet m_KeysHeld;
    KeySet m_KeysDown;
    KeySet m_KeysUp;
    Vector2f m_MouseDelta;
    Vector2f m_MouseScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount];
    EngineString m_CompositionString;
    Vector2f m_CompositionCursorPos;
    int m_IMECompositionMode;
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

InputManager& GetInputManager();
