/*
 * Hands out control IDs that stay the same from event to event, and runs buttons, toggles and
 * labels on them. NextID matches each request by hint and call order against the object's stored
 * list, and on key presses also notes which controls surround the focused one, which
 * GetNextKeyboardControl reads later. ButtonLogic filters the event through GetTypeForControl, and
 * hotControl carries a press over to its release. Controls must therefore be requested in the same
 * order in every pass.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
const int32_t kButtonHint = 2001146706;

int32_t NextID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect)
{
    GUIIDState& ids = *state.idState;
    ObjectGUIState* object = state.objectState;
    if (object == nullptr)
        return ids.nextControlID++;
    InputEvent& event = state.GetCurrentEvent();
    // After the event is used no entry is consumed and the cursor stays put; callers get -1.
    if (event.type == InputEvent::kUsed)
        return -1;
    const bool keyboard = focusType == 1 || focusType > 2;

    int32_t id = 0;
    // Out of range for now; both ways of getting an ID below set it to a real entry.
    size_t used = object->ids.size();
    // Searches forward only, from behind the last match. With stored hints A, B, C, requests for A
    // and C find their old IDs and skip B; a request for B after that gets a new one.
    for (size_t i = object->cursor; i < object->ids.size(); ++i)
    {
        if (object->ids[i].hint != hint)
            continue;
        object->cursor = i + 1;
        if (object->ids[i].id != 0)
        {
            id = object->ids[i].id;
            used = i;
        }
        break;
    }
    if (id == 0)
    {
        id = ids.nextControlID++;
        object->ids.push_back(
            ControlIDEntry{hint, id, keyboard, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
        // A new entry goes to the end and takes the cursor with it, so later requests in this pass
        // get new IDs too.
        object->cursor = object->ids.size();
        used = object->ids.size() - 1;
    }

    // For controls 5, 6 and 7 with 6 focused: 5 becomes first and previous, 6 ends the search, and
    // 7 becomes next and last. previousFocusable is overwritten until the focused control turns
    // up, which leaves the one just before it.
    if (event.type == InputEvent::kKeyDown && state.enabled != 0 && keyboard)
    {
        if (object->tabState == ObjectGUIState::kKeyboardControlFound)
        {
            object->nextFocusable = id;
            object->tabState = ObjectGUIState::kNextFocusableFound;
        }
        else if (object->tabState == ObjectGUIState::kSearchingKeyboardControl)
        {
            if (object->firstFocusable == -1)
                object->firstFocusable = id;
            if (id == state.keyboardControl)
            {
                object->tabState = ObjectGUIState::kKeyboardControlFound;
                object->hasKeyboardFocus = true;
            }
            else
                object->previousFocusable = id;
        }
        object->lastFocusable = id;
    }
    if (rect != nullptr && keyboard && event.type != InputEvent::kLayout &&
        event.type != InputEvent::kUsed)
        object->ids[used].rect = *rect;
    return id;
}

// Press, release, drag, space and repaint of a button or toggle; the value
// after the event (flipped when it fired).
bool ButtonLogic(const Rectf& rect, int32_t id, bool value, const GUIContent& content,
                 GUIStyle& style)
{
    GUIState& state = GetGUIState();
    InputEvent& event = state.GetCurrentEvent();
    GUIIDState& ids = *state.idState;
    const bool inside = rect.Contains(event.mousePosition);
    bool fired = false;
    switch (event.GetTypeForControl(id))
    {
        case InputEvent::kMouseDown:
            if (inside)
            {
                ids.hotControl = id;
                event.type = InputEvent::kUsed;
            }
            break;
        case InputEvent::kMouseUp:
            // Only the control that took the press reacts, wherever the pointer is now. Releasing
            // outside clears hotControl but does not fire, so a press can be cancelled by dragging
            // away.
            if (ids.hotControl == id)
            {
                ids.hotControl = 0;
                event.type = InputEvent::kUsed;
                fired = inside;
            }
            break;
        case InputEvent::kMouseDrag:
            if (ids.hotControl == id)
                event.type = InputEvent::kUsed;
            break;
        case InputEvent::kKeyDown:
            if (event.character == ' ' && state.keyboardControl == id)
            {
                event.type = InputEvent::kUsed;
                fired = true;
            }
            break;
        case InputEvent::kRepaint:
            style.Draw(state, rect, content, id, value);
            break;
        default:
            break;
    }
    if (!fired)
        return value;
    state.changed = 1;
    return !value;
}
}  // namespace

int InputEvent::GetType() const
{
    return GUIEventTypeSeen(GetGUIState(), *this);
}

int InputEvent::GetTypeForControl(int controlID) const
{
    const GUIState& state = GetGUIState();
    const int hot = state.idState->hotControl;
    // While a control is hot it receives mouse events even when the pointer has left the clip
    // rectangle; others then get kIgnore. Inside the rectangle the others still see them, which is
    // why ButtonLogic compares hotControl itself.
    if (hot == 0)
        return GetType();
    const bool inside = state.clipState.IsMouseInside();
    // The range tests here and below depend on the order of the event type values.
    if (type >= kMouseDown && type <= kMouseDrag)
    {
        if (state.enabled == 0)
            return kIgnore;
        return (inside || controlID == hot) ? type : int(kIgnore);
    }
    if (type >= kKeyDown && type <= kScrollWheel)
    {
        if (state.enabled == 0)
            return kIgnore;
        return (inside || controlID == hot || controlID == state.keyboardControl) ? type
                                                                                  : int(kIgnore);
    }
    return type;
}

namespace GUIUtility
{
int32_t GetControlID(int32_t hint, int32_t focusType)
{
    return NextID(GetGUIState(), hint, focusType, nullptr);
}

int32_t GetNextControlID(int32_t hint, int32_t focusType, const Rectf& rect)
{
    return NextID(GetGUIState(), hint, focusType, &rect);
}
}  // namespace GUIUtility

int32_t GetNextKeyboardControl(const dynamic_array<ObjectGUIState*>& objects, bool forward)
{
    const size_t count = objects.size();
    if (count == 0)
        return 0;
    // The value count stands for no object having the focus.
    size_t focused = count;
    for (size_t i = 0; i < count; ++i)
        if (objects[i]->hasKeyboardFocus)
        {
            focused = i;
            break;
        }
    if (forward)
    {
        if (focused != count && objects[focused]->nextFocusable != -1)
            return objects[focused]->nextFocusable;
        // Starts behind the focused object and ends on it, so the focus wraps around: with a
        // single object, its last control leads back to its first.
        const size_t start = focused == count ? 0 : focused + 1;
        for (size_t n = 0; n < count; ++n)
        {
            const ObjectGUIState& o = *objects[(start + n) % count];
            if (o.firstFocusable != -1)
                return o.firstFocusable;
        }
        return 0;
    }
    if (focused != count && objects[focused]->previousFocusable != -1)
        return objects[focused]->previousFocusable;
    // Adding count keeps the unsigned index from going below 0. For 3 objects with the first
    // focused, start is 2 and the order is 2, 1, 0.
    const size_t start = focused == count ? count - 1 : focused + count - 1;
    for (size_t n = 0; n < count; ++n)
    {
        const ObjectGUIState& o = *objects[(start - n + count) % count];
        if (o.lastFocusable != -1)
            return o.lastFocusable;
    }
    return 0;
}

namespace GUI
{
bool DoButton(const Rectf& rect, const GUIContent& content, GUIStyle& style)
{
    // Buttons share one hint, so call order alone tells them apart. Focus type 0 keeps them out of
    // the keyboard search in NextID.
    const int32_t id = GUIUtility::GetNextControlID(kButtonHint, 0, rect);
    // Passing false as the value makes the flipped result mean that the button fired.
    return ButtonLogic(rect, id, false, content, style);
}

bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const GUIContent& content,
              GUIStyle& style)
{
    return ButtonLogic(rect, controlID, value, content, style);
}

void DoLabel(const Rectf& rect, const GUIContent& content, GUIStyle& style)
{
    GUIState& state = GetGUIState();
    // A label requests no control ID, so adding or removing one does not shift the IDs of other
    // controls.
    if (state.GetCurrentEvent().type == InputEvent::kRepaint)
        style.Draw(state, rect, content, false, false, false, false);
}
}  // namespace GUI
