/*
 * Turns key, mouse and joystick state pushed in through setters into smoothed axis values that
 * callers look up by name. SetKeyState and SetJoystickAxis record the state, ProcessInput merges
 * the joysticks into row 0 and then updates each axis, and NextFrame drops what belongs to a
 * single frame. Two frame steps installed during static initialization make the last two calls.
 * Buttons are key codes at run time but key names in stored data, so the name tables from
 * InitializeClass must exist before a manager is constructed or read.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(InputManager);

// Key names

namespace
{
// Two directions of one mapping: codes is derived from names, and neither map changes once built.
// The transparent std::less<> lets find compare EngineString keys with a const char* directly.
struct KeyNameTables
{
    std::map<int, EngineString, std::less<>,
             stl_allocator<std::pair<const int, EngineString>, kMemInput>>
        names;
    std::map<EngineString, int, std::less<>,
             stl_allocator<std::pair<const EngineString, int>, kMemInput>>
        codes;
};

// Null before InitializeClass and after CleanupClass; the lookups then answer 0 or an empty name.
KeyNameTables* s_KeyNames = nullptr;

// Position is the mapping: entry i names code 300 + i, so "alt gr" at index 13 is 313.
// BuildKeyNames spells out the length, 23, and has to change with the table.
const char* const kNamedKeys300To322[] = {
    "numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
    "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
    "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
    "break",       "menu",      "power",       "euro",        "undo",
};

// Entry i names code 266 + i, so "[+]" at index 4 is 270. The brackets keep these names apart from
// the plain characters, such as "+" at code 43.
const char* const kNamedKeys266To281[] = {
    "[.]",  "[/]",   "[*]",  "[-]",    "[+]",  "enter", "equals",  "up",
    "down", "right", "left", "insert", "home", "end",   "page up", "page down",
};

// Codes that no range here covers, such as 128 to 159 and 297 to 299, stay without a name.
void BuildKeyNames(KeyNameTables& tables)
{
    auto name = [&](int code, const char* text) { tables.names.emplace(code, text); };
    // The longest generated name, "joystick 11 button 19", needs 21 characters and the terminator.
    char text[32];

    name(8, "backspace");
    name(9, "tab");
    name(12, "clear");
    name(13, "return");
    name(19, "pause");
    name(27, "escape");
    name(32, "space");
    // Printable characters name themselves, except '%'.
    for (int code = 33; code <= 64; ++code)
    {
        if (code == 37)
            continue;
        char character[2] = {static_cast<char>(code), '\0'};
        name(code, character);
    }
    // Codes 65 to 90 are left out: letters are named only in lower case, by the loop over 97 to
    // 122.
    for (int code = 91; code <= 96; ++code)
    {
        char character[2] = {static_cast<char>(code), '\0'};
        name(code, character);
    }
    for (int code = 97; code <= 122; ++code)
    {
        char character[2] = {static_cast<char>(code), '\0'};
        name(code, character);
    }
    name(127, "delete");
    for (int code = 160; code <= 255; ++code)
    {
        std::snprintf(text, sizeof(text), "world %d", code - 160);
        name(code, text);
    }
    for (int code = 256; code <= 265; ++code)
    {
        std::snprintf(text, sizeof(text), "[%d]", code - 256);
        name(code, text);
    }
    for (int i = 0; i < 16; ++i)
        name(266 + i, kNamedKeys266To281[i]);
    for (int code = 282; code <= 296; ++code)
    {
        std::snprintf(text, sizeof(text), "f%d", code - 281);
        name(code, text);
    }
    for (int i = 0; i < 23; ++i)
        name(300 + i, kNamedKeys300To322[i]);
    for (int button = 0; button < kMouseButtonCount; ++button)
    {
        std::snprintf(text, sizeof(text), "mouse %d", button);
        name(kMouseButtonKeyCode + button, text);
    }
    for (int button = 0; button < 20; ++button)
    {
        std::snprintf(text, sizeof(text), "joystick button %d", button);
        name(330 + button, text);
    }
    for (int joystick = 1; joystick <= 11; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            std::snprintf(text, sizeof(text), "joystick %d button %d", joystick, button);
            // Each joystick has a block of 20 codes after the general block at 330: joystick 1
            // button 0 is 350, and joystick 11 button 19 is 330 + 220 + 19 = 569, the last code
            // below kKeyCodeCount.
            name(330 + 20 * joystick + button, text);
        }
    }

    // The walk is in ascending code order and emplace keeps the first entry, so a name used twice
    // would resolve to its lower code. Names must stay unique for a stored button to read back as
    // the same code.
    for (const auto& [code, keyName] : tables.names)
        tables.codes.emplace(keyName, code);
}

// The default axes, buttons by name.
struct DefaultAxis
{
    const char* name;
    int type;
    // The four buttons are key names, resolved when the row is copied into an axis; a name the
    // table lacks becomes code 0.
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int axis;
    // Units per second by which a key axis returns to 0 after release.
    float gravity;
    // Takes effect on joystick axes only; Update does not read it for keys or the mouse.
    float dead;
    // Units per second for key axes, a plain factor for the others. At 3 a key axis needs a third
    // of a second to reach 1; at 1000 a frame of one millisecond is enough.
    float sensitivity;
    bool snap;
    bool invert;
};

// clang-format off
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kKeyOrMouseButton, "right", "left", "d", "a", 0, 3, 0.001f, 3, true, false},
    {"Vertical", kKeyOrMouseButton, "up", "down", "w", "s", 0, 3, 0.001f, 3, true, false},
    {"Fire1", kKeyOrMouseButton, "left ctrl", "", "mouse 0", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", kKeyOrMouseButton, "left alt", "", "mouse 1", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", kKeyOrMouseButton, "left shift", "", "mouse 2", "", 0, 1000, 0.001f, 1000, false, false},
    {"Jump", kKeyOrMouseButton, "space", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Mouse X", kMouseMovement, "", "", "", "", 0, 0, 0, 0.1f, false, false},
    {"Mouse Y", kMouseMovement, "", "", "", "", 1, 0, 0, 0.1f, false, false},
    {"Mouse ScrollWheel", kMouseMovement, "", "", "", "", 2, 0, 0, 0.1f, false, false},
    {"Horizontal", kJoystickAxis, "", "", "", "", 0, 0, 0.19f, 1, false, false},
    {"Vertical", kJoystickAxis, "", "", "", "", 1, 0, 0.19f, 1, false, true},
    {"Fire1", kKeyOrMouseButton, "joystick button 0", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", kKeyOrMouseButton, "joystick button 1", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", kKeyOrMouseButton, "joystick button 2", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    {"Jump", kKeyOrMouseButton, "joystick button 3", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    // The submit-and-cancel set.
    {"Submit", kKeyOrMouseButton, "return", "", "joystick button 0", "", 0, 1000, 0.001f, 1000, false, false},
    {"Submit", kKeyOrMouseButton, "enter", "", "space", "", 0, 1000, 0.001f, 1000, false, false},
    {"Cancel", kKeyOrMouseButton, "escape", "", "joystick button 1", "", 0, 1000, 0.001f, 1000, false, false},
};
// clang-format on
constexpr int kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
// Rows 15 to 17 are the two "Submit" rows and "Cancel". Inserting a row above them means raising
// this index.
constexpr int kFirstSubmitAndCancelAxis = 15;

// Copies rows first up to, but not including, end. Names may repeat, since lookups go through
// every axis of a name.
void AppendDefaultAxes(InputManager::AxisList& axes, int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        const DefaultAxis& d = kDefaultAxes[i];
        // The reference holds for this pass only, because the next emplace_back may move the
        // list's storage.
        InputAxis& axis = axes.emplace_back(d.name);
        axis.type = d.type;
        axis.positiveButton = StringToKey(d.positive);
        axis.negativeButton = StringToKey(d.negative);
        axis.altPositiveButton = StringToKey(d.altPositive);
        axis.altNegativeButton = StringToKey(d.altNegative);
        axis.axis = d.axis;
        axis.gravity = d.gravity;
        axis.dead = d.dead;
        axis.sensitivity = d.sensitivity;
        axis.snap = d.snap;
        axis.invert = d.invert;
    }
}

// Code 0 is no key: it is never stored and never reads held.
bool IsKeyCode(int keyCode)
{
    // KeySet indexes its words without a check, so the manager's key methods test the code here
    // first.
    return keyCode > 0 && keyCode < kKeyCodeCount;
}
}  // namespace

// The result 0 means both "not found" and "no key", so an unknown name yields a button that never
// reads held.
int StringToKey(const char* name)
{
    if (s_KeyNames == nullptr)
        return 0;
    auto it = s_KeyNames->codes.find(name);
    return it != s_KeyNames->codes.end() ? it->second : 0;
}

// A name found in the table is returned as a pointer into it, valid until CleanupClass.
const char* KeyToString(int keyCode)
{
    if (s_KeyNames == nullptr)
        return "";
    auto it = s_KeyNames->names.find(keyCode);
    return it != s_KeyNames->names.end() ? it->second.c_str() : "";
}

void InputManager::InitializeClass()
{
    // A repeated call keeps the existing tables, and with them the pointers KeyToString has handed
    // out.
    if (s_KeyNames != nullptr)
        return;
    s_KeyNames = TAVIX_NEW(KeyNameTables, kMemInput)();
    BuildKeyNames(*s_KeyNames);
}

void InputManager::CleanupClass()
{
    TAVIX_DELETE(s_KeyNames, kMemInput);
    // Lets InitializeClass build the tables again and keeps the lookups off the freed ones.
    s_KeyNames = nullptr;
}

// Axes

InputAxis::InputAxis() : InputAxis("")
{
}

InputAxis::InputAxis(const char* name)
    : positiveButton(0), negativeButton(0), altPositiveButton(0), altNegativeButton(0), joyNum(0),
      type(kKeyOrMouseButton), value(0), rawValue(0), axis(0), gravity(0), dead(0.001f),
      sensitivity(0.1f), snap(false), invert(false), m_Name(name), m_NameHash(StringHash32(name))
{
}

// Lookups compare the hash before the name, so an axis with a stale hash could not be found.
void InputAxis::SetName(const char* name)
{
    m_Name = name;
    m_NameHash = StringHash32(name);
}

// Joystick and mouse axes are computed afresh on each call. A key axis moves on from its previous
// value, so an extra call in a frame would move it twice.
void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The previous update stored the value negated.
    if (invert)
        value = -value;

    float raw = 0;
    if (type == kJoystickAxis)
    {
        raw = input.GetJoystickAxis(joyNum, axis);
        // Scaled first, then clamped, and what lies outside the dead zone is stretched over 0 to 1
        // so that value leaves the zone without a jump. With sensitivity 1 and dead 0.19, a
        // reading of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and 0.1 gives 0.
        float v = sensitivity * raw;
        if (v > 1)
            value = 1;
        else if (v < -1)
            value = -1;
        else if (-dead < v && v < dead)
            value = 0;
        else if (v > 0)
            value = (v - dead) / (1 - dead);
        else
            value = -((-v - dead) / (1 - dead));
    }
    else if (type == kMouseMovement)
    {
        // The default scroll axis has number 2 and is served by the default case.
        switch (axis)
        {
            case 0:
                raw = input.GetMouseDelta().x;
                break;
            case 1:
                raw = input.GetMouseDelta().y;
                break;
            case 3:
                raw = input.GetMouseScrollDelta().x;
                break;
            default:
                raw = input.GetMouseScrollDelta().y;
                break;
        }
        // The movement is already an amount per frame, so it is neither multiplied by deltaTime
        // nor clamped: 4 units at sensitivity 0.1 give 0.4.
        value = sensitivity * raw;
    }
    else
    {
        bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        // Opposite buttons cancel out: value stays where it is, without gravity, and raw stays 0.
        if (positive && negative)
        {
        }
        else if (positive)
        {
            // A snap uses up the whole update; the move in the new direction starts with the next
            // one. At sensitivity 3 and 0.1 second, -0.6 goes to 0 and then to 0.3.
            if (snap && value < 0)
            {
                value = 0;
            }
            else
            {
                // Gravity helps as long as value is still on the far side of 0. With both rates at
                // 3 and 0.1 second, -0.9 goes to -0.6 and then on to -0.3.
                value += deltaTime * sensitivity;
                if (value < 0)
                    value += deltaTime * gravity;
            }
            value = std::min(value, 1.0f);
            raw = 1;
        }
        else if (negative)
        {
            if (snap && value > 0)
            {
                value = 0;
            }
            else
            {
                value -= deltaTime * sensitivity;
                if (value > 0)
                    value -= deltaTime * gravity;
            }
            value = std::max(value, -1.0f);
            raw = -1;
        }
        else if (gravity != 0)
        {
            // Towards 0, never across it.
            float step = deltaTime * gravity;
            // With gravity 3 and 0.1 second the step is 0.3, so 0.1 ends at 0 and not at -0.2. An
            // axis with gravity 0 never gets here and keeps its value after release.
            if (value > 0)
                value = std::max(value - step, 0.0f);
            else if (value < 0)
                value = std::min(value + step, 0.0f);
        }
    }

    // Applied last so that the steps above work on the uninverted value. The negation at the top
    // undoes it; without that, a held inverted key axis would change sign on each update.
    if (invert)
    {
        value = -value;
        raw = -raw;
    }
    rawValue = raw;
}

// The manager

void InputManager::KeySet::ClearAll()
{
    std::memset(words, 0, sizeof(words));
}

// The manager has to be in its context slot before the first call.
InputManager& GetInputManager()
{
    return *static_cast<InputManager*>(GetManagerFromContext(kInputManagerSlot));
}

namespace
{
// The frame's steps of input: the frame's events in, and the per-frame state cleared after it.
void ProcessFrameInput()
{
    GetInputManager().ProcessInput();
}

void EndInputFrame()
{
    GetInputManager().NextFrame();
}

// The comma expression runs both installs and leaves true as the value. The callbacks look the
// manager up each time they run, so none has to exist yet.
[[maybe_unused]] const bool s_FrameStepsInstalled =
    (InstallFrameStep(FrameStep::ProcessInput, "TavixInput", &ProcessFrameInput),
     InstallFrameStep(FrameStep::NextInputFrame, "TavixInput", &EndInputFrame), true);
}  // namespace

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_KeysHeld{}, m_KeysDown{}, m_KeysUp{}, m_MouseDelta(0, 0),
      m_MouseScrollDelta(0, 0), m_MousePosition(0, 0), m_JoystickAxes{},
      m_CompositionCursorPos(0, 0), m_IMECompositionMode(0), m_ShouldQuit(false),
      m_SimulateMouseWithTouches(true)
{
    // The button names resolve only if InitializeClass has run; otherwise each button would become
    // code 0.
    AppendDefaultAxes(m_Axes, 0, kDefaultAxisCount);
}

void InputManager::Reset()
{
    Super::Reset();
    // AppendDefaultAxes only adds, so the old axes have to go first. Key, mouse and joystick state
    // and the quit request survive a reset.
    m_Axes.clear();
    m_CompositionString.clear();
    AppendDefaultAxes(m_Axes, 0, kDefaultAxisCount);
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputState();
}

// Does not look for axes already present, so a second call would add the same three again.
void InputManager::AddDefaultAxes(AxisList& axes)
{
    AppendDefaultAxes(axes, kFirstSubmitAndCancelAxis, kDefaultAxisCount);
}

// The mouse position, the composition state and the quit request are left alone.
void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0;
        axis.rawValue = 0;
    }
    // Held keys are dropped without a release: GetKeyUp does not report them, and the next down
    // event for such a key counts as a new press.
    m_KeysHeld.ClearAll();
    m_KeysDown.ClearAll();
    m_KeysUp.ClearAll();
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector2f(0, 0);
    m_MouseScrollDelta = Vector2f(0, 0);
}

// Row 0 must be complete before the axes update, because an axis with joyNum 0 reads it.
void InputManager::ProcessInput()
{
    // Row 0 takes the value of largest magnitude over the joysticks; the earlier
    // joystick wins ties.
    float* combined = m_JoystickAxes[0];
    // Rebuilt from nothing on each call, so a value written straight into row 0 does not last.
    for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        combined[axis] = 0;
    // Magnitudes are compared but the signed value is kept: 0.3 and -0.5 give -0.5.
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
            if (std::fabs(m_JoystickAxes[row][axis]) > std::fabs(combined[axis]))
                combined[axis] = m_JoystickAxes[row][axis];

    float deltaTime = GetTimeManager().GetDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys and joystick values last until a setter changes them, so they stay. Called between the
// events and ProcessInput, this would lose the frame's mouse movement and short key taps.
void InputManager::NextFrame()
{
    m_KeysDown.ClearAll();
    m_KeysUp.ClearAll();
    m_MouseDelta = Vector2f(0, 0);
    m_MouseScrollDelta = Vector2f(0, 0);
}

void InputManager::SetKeyState(int keyCode, bool down)
{
    if (!IsKeyCode(keyCode))
        return;
    if (down)
    {
        // Only a change from up to down is a press, so repeated down events while a key is held
        // add nothing.
        if (!m_KeysHeld.Test(keyCode))
            m_KeysDown.Set(keyCode);
        m_KeysHeld.Set(keyCode);
    }
    else
    {
        if (m_KeysHeld.Test(keyCode))
            m_KeysUp.Set(keyCode);
        // The press bit stays set, so a key that goes down and up within one frame reads as
        // pressed, released and held until NextFrame.
        m_KeysHeld.Clear(keyCode);
    }
}

bool InputManager::GetKey(int keyCode) const
{
    return IsKeyCode(keyCode) && (m_KeysHeld.Test(keyCode) || m_KeysDown.Test(keyCode));
}

bool InputManager::GetKeyDown(int keyCode) const
{
    return IsKeyCode(keyCode) && m_KeysDown.Test(keyCode);
}

bool InputManager::GetKeyUp(int keyCode) const
{
    return IsKeyCode(keyCode) && m_KeysUp.Test(keyCode);
}

void InputManager::SetJoystickAxis(int row, int axis, float value)
{
    // The cast turns a negative index into a huge unsigned one, so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(row) < kJoystickRowCount &&
        static_cast<unsigned>(axis) < kJoystickAxisCount)
        m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int row, int axis) const
{
    if (static_cast<unsigned>(row) < kJoystickRowCount &&
        static_cast<unsigned>(axis) < kJoystickAxisCount)
        return m_JoystickAxes[row][axis];
    return 0;
}

namespace
{
// The reading of largest magnitude over the axes of that name; the first wins ties.
template <typename Reading>
float LargestOverAxes(const InputManager::AxisList& axes, const char* name, Reading reading)
{
    // Hashed once; the integer comparison rules out other names cheaply, and the string comparison
    // settles equal hashes.
    uint32_t hash = StringHash32(name);
    float result = 0;
    for (const InputAxis& axis : axes)
    {
        if (axis.GetNameHash() != hash || axis.GetName() != name)
            continue;
        float value = reading(axis);
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}
}  // namespace

// With the keyboard axis at 0.6 and the joystick axis at -0.5 under one name, the result is 0.6.
float InputManager::GetAxis(const char* name) const
{
    return LargestOverAxes(m_Axes, name, [](const InputAxis& axis) { return axis.value; });
}

// A key axis gives -1, 0 or 1 here without the ramp. The others give value, so their sensitivity
// and a joystick's dead zone still apply.
float InputManager::GetAxisRaw(const char* name) const
{
    return LargestOverAxes(m_Axes, name,
                           [](const InputAxis& axis)
                           { return axis.type == kKeyOrMouseButton ? axis.rawValue : axis.value; });
}

// Tests the press bits rather than the axis values, so the answer does not wait for ProcessInput,
// and negative buttons count too.
bool InputManager::GetButtonDown(const char* name) const
{
    uint32_t hash = StringHash32(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kKeyOrMouseButton || axis.GetNameHash() != hash || axis.GetName() != name)
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
            GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

// Stored forms

namespace
{
// A key code stored as its name; a name not in the table reads as 0, and a
// button the stored data lacks keeps its code.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& keyCode, const char* name)
{
    EngineString keyName;
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyToString(keyCode);
    transfer.Transfer(keyName, name, 0x800);
    if constexpr (TransferFunction::IsReading())
    {
        // Stays true for a transfer type that cannot tell whether the field was present.
        bool read = true;
        if constexpr (requires { transfer.DidReadLastField(); })
            read = transfer.DidReadLastField();
        if (read)
            keyCode = StringToKey(keyName.c_str());
    }
}
}  // namespace

// The order of the calls is the order of the fields in the data. value and rawValue are not
// stored, as they are state of the running game.
template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    // The hash is not stored, so it has to be derived again from the name just read.
    if constexpr (TransferFunction::IsReading())
        m_NameHash = StringHash32(m_Name.c_str());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // No object references: the remapping form visits nothing.
    if constexpr (TransferFunction::IsRemapping())
        return;
    // Of this class's own members only the axes are stored; keys, mouse, joysticks and the quit
    // request are not.
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
    // Data of the first version lacks the submit-and-cancel axes.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
        if (transfer.IsStoredVersionAtMost(1))
            AddDefaultAxes(m_Axes);
}
TAVIX_IMPLEMENT_TRANSFER(InputManager);
