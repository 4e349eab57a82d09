/*
 * Collects platform touch events into a fixed set of slots and publishes them once per frame as a
 * snapshot that queries read. UpdateTouchesFromEvent writes the slots, AdvanceTouchFrame copies
 * them and steps the frame counter, and GetActiveTouch and its relatives read only the copy, so
 * answers stay the same until the next advance. The advance also turns the snapshot into mouse
 * position, button keys and GUI events when an InputManager exists. Acceleration events share the
 * frame counter but have their own lock and list. Sensor setters store the latest values, and the
 * joystick setters pass theirs on to the InputManager.
 */
#include "Runtime/Input/TouchInput.h"

#include <algorithm>
#include <atomic>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"

namespace
{
// One slot of the pool. The frame stamp decides whether the record belongs to the frame being
// closed, and so whether it is shown.
struct TouchRecord
{
    TouchInfo info;
    uint64_t touch;  // 0: the slot is free
    uint32_t frame;  // touch frame counter at the last update
    float timestamp;
    // 0 means that no end is waiting, which works because 0 is not an end phase.
    int32_t pendingPhase;  // an end that came in the frame the touch began
};

bool IsEnd(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

struct TouchPool
{
    // Written by events during the frame. A touch keeps its slot from first event to release, and
    // the slot index is its finger id.
    TouchRecord slots[kMaxTouches];
    // One past the highest slot in use, not a count: free slots may lie below it.
    int used = 0;
    // The copy that queries read. It can hold free and outdated records, so readers have to filter
    // it.
    TouchRecord snapshot[kMaxTouches];
    int snapshotCount = 0;
    std::atomic<uint32_t> frame{1};  // read by AddAccelerationEvent on any thread
    // These two lists are used only to compare addresses; the views in them are not read.
    std::vector<const TouchView*> ignoredViews;
    std::vector<const TouchView*> renderingViewSet;
    // Read whenever a touch is placed in its space, so the view must stay alive until another one,
    // or null, is set.
    const TouchView* renderingView = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;

    // Mouse emulation.
    int previousLive = 0;
    // Kept while no touch is active, so the first delta of the next touch is measured from where
    // the last one left the mouse.
    Vector2f previousMean{0.0f, 0.0f};
    // The button state last reported through GUI events, kept apart from the key states in the
    // InputManager.
    bool buttonDown[2] = {false, false};
};

TouchPool s_Pool;

// A snapshot touch of the frame just closed.
bool IsInClosedFrame(const TouchRecord& record)
{
    // AdvanceTouchFrame steps the counter right after copying, so the frame just closed is always
    // one behind it.
    return record.touch != 0 && record.frame == s_Pool.frame - 1;
}

struct AccelerationState
{
    Mutex mutex;
    std::vector<AccelerationEvent> events;
    float last[3] = {0.0f, 0.0f, 0.0f};
    // Not above zero, which AddAccelerationEvent takes to mean that there is no earlier event.
    double lastTimestamp = -1.0;
    // The touch frame of the last event. It starts at 0 while the pool starts at 1, so the first
    // event always begins a new list.
    uint32_t eventFrame = 0;
};

AccelerationState& Acceleration()
{
    // Creation of a function static is thread-safe, and since the object is never destroyed, a
    // thread still sending events at exit finds a valid mutex.
    static AccelerationState* s_State = new AccelerationState;  // lives for the process
    return *s_State;
}

// The values are positional and must follow the member order of SensorSamples. The single 1 is the
// w of the attitude.
SensorSamples s_Sensors = {{},   {},   {},   {},   {0.0f, 0.0f, 0.0f, 1.0f},
                           0.0,  0.0f, 0.0f, 0.0f, 0.0f,
                           0.0f, 0.0f, 0.0f, {},   0.0};

void Store(float (&slot)[3], float x, float y, float z)
{
    slot[0] = x;
    slot[1] = y;
    slot[2] = z;
}

bool Contains(const std::vector<const TouchView*>& views, const TouchView* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const TouchView*>& views, const TouchView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// Releases touches whose end has had its frame. One that finished in the current frame stays, or
// its end would be overwritten before the snapshot is taken. A touch with a waiting end also
// stays, because its visible phase is not yet an end.
void FreeFinishedSlots()
{
    TouchPool& pool = s_Pool;
    for (int i = 0; i < pool.used; ++i)
    {
        TouchRecord& record = pool.slots[i];
        if (record.frame < pool.frame && (record.touch == 0 || IsEnd(record.info.phase)))
            record.touch = 0;
    }
    // Trims only the tail; gaps further down remain until FindSlot fills them.
    while (pool.used > 0 && pool.slots[pool.used - 1].touch == 0)
        --pool.used;
}

// The touch's slot, a free one for a new touch, or null when all are taken.
TouchRecord* FindSlot(uint64_t touch)
{
    TouchPool& pool = s_Pool;
    for (int i = 0; i < pool.used; ++i)
    {
        const TouchRecord& record = pool.slots[i];
        // A record that has already ended does not match, even under the same id. If an id ends
        // and begins again within one frame, the second touch gets its own slot and the first
        // keeps its end.
        if (record.touch == touch && !IsEnd(record.pendingPhase) &&
            !(record.frame == pool.frame && IsEnd(record.info.phase)))
            return &pool.slots[i];
    }
    // Searches from slot 0 and over the whole array, so the lowest free finger id is handed out
    // first.
    for (int i = 0; i < kMaxTouches; ++i)
    {
        if (pool.slots[i].touch == 0)
        {
            // Only the id is claimed here. The rest is left from the slot's last user, and
            // UpdatePhase has to reset the phase and the sums.
            pool.slots[i].touch = touch;
            pool.used = std::max(pool.used, i + 1);
            return &pool.slots[i];
        }
    }
    return nullptr;
}

// Folds several events of one frame into one phase. A began always restarts the record, and the
// first event of a later frame restarts the sums and sets the phase. After that, a move only lifts
// stationary to moved. Began, moved, ended in one frame thus reads began, with the end kept for
// the next frame.
void UpdatePhase(TouchRecord& record, const PlatformTouch& touch, uint32_t frame)
{
    TouchInfo& info = record.info;
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan)
    {
        record.timestamp = float(touch.timestamp);
        info.deltaPosition = Vector2f(0.0f, 0.0f);
        info.deltaTime = 0.0f;
        info.tapCount = 0;
        info.phase = kTouchBegan;
        record.pendingPhase = 0;
    }
    else if (record.frame < frame)
    {
        info.deltaPosition = Vector2f(0.0f, 0.0f);
        info.deltaTime = 0.0f;
        info.tapCount = 0;
        info.phase = phase;
        record.pendingPhase = 0;
    }
    else if (phase == kTouchMoved)
    {
        if (info.phase == kTouchStationary)
            info.phase = kTouchMoved;
    }
    else if (IsEnd(phase))
    {
        // Scripts must see the began first; AdvanceTouchFrame turns the waiting phase into the
        // visible one a frame later.
        if (info.phase == kTouchBegan)
            record.pendingPhase = phase;
        else
            info.phase = phase;
    }
}

void RecordTouch(TouchRecord& record, const PlatformTouch& touch)
{
    TouchPool& pool = s_Pool;
    // Has to run before the record is stamped with the current frame below, since it tells a
    // frame's first event by the old stamp.
    UpdatePhase(record, touch, pool.frame);
    const TouchView* view = touch.view;
    // A touch without a view, or from a view set to mode 1, is measured against the rendering
    // view. When no rendering view is set, a touch keeps its own view, and one without any ends up
    // at (0,0) through the empty fallback.
    if (view == nullptr || (pool.renderingView != nullptr && Contains(pool.renderingViewSet, view)))
        view = pool.renderingView;
    TouchInfo& info = record.info;
    const Vector2f origin = view != nullptr ? view->origin : Vector2f(0.0f, 0.0f);
    const Vector2f location = touch.location - origin;
    const Vector2f previous = touch.previousLocation - origin;
    const TouchView fallback = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    const TouchView& space = view != nullptr ? *view : fallback;
    info.position = ConvertViewPointToScreen(space, location);
    // Stays in view points with y downwards, unlike position, which is in screen pixels with y
    // upwards.
    info.rawPosition = location;
    // Adds this event's step to the frame's sum. Both ends are converted with the same view, so a
    // change of view between events adds no jump.
    info.deltaPosition =
        info.deltaPosition + (info.position - ConvertViewPointToScreen(space, previous));
    info.tapCount = touch.tapCount;
    // Sums the gaps between events within the frame; a timestamp that runs backwards adds nothing.
    info.deltaTime += std::max(0.0f, float(touch.timestamp - double(record.timestamp)));
    record.frame = pool.frame;
    info.deltaTime = std::max(0.0f, info.deltaTime);
    record.timestamp = std::max(0.0f, float(touch.timestamp));
}

// Cancels each unfinished touch that is not in the platform's full list, so an empty list cancels
// them all. It runs only with an event batch; until one arrives, AdvanceTouchFrame goes on showing
// a lost touch as stationary.
void MarkStaleTouches(const PlatformTouch* all, size_t allCount)
{
    TouchPool& pool = s_Pool;
    for (int i = 0; i < pool.used; ++i)
    {
        TouchRecord& record = pool.slots[i];
        // Finished touches may rightly be absent from the list, and a waiting end must not be
        // replaced by a cancel.
        if (record.touch == 0 || IsEnd(record.info.phase) || IsEnd(record.pendingPhase))
            continue;
        const bool listed =
            std::any_of(all, all + allCount,
                        [&](const PlatformTouch& touch) { return touch.id == record.touch; });
        if (!listed)
        {
            record.info.phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

InputManager* InputManagerIfAny()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(kInputManagerSlot));
}

InputEvent InitMouseEvent(const InputManager& input, int liveCount)
{
    InputEvent event;
    event.mousePosition = input.GetMousePosition();
    // The mouse position counts y from the bottom and GUI events from the top: 940 on a 960 high
    // screen becomes 20.
    event.mousePosition.y = float(s_Pool.screenHeight) - event.mousePosition.y;
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = 1;
    TouchInfo touch;
    for (int i = 0; i < liveCount && GetActiveTouch(i, touch); ++i)
        event.clickCount = std::max(event.clickCount, touch.tapCount);
    return event;
}

void SendMouseButtonEvent(const InputManager& input, int liveCount, int button, bool down)
{
    InputEvent event = InitMouseEvent(input, liveCount);
    event.button = button;
    event.type = down ? 0 : 1;
    GetGUIEventManager().QueueEvent(event);
    if (!down)
    {
        // Moves the GUI's idea of the mouse far away once the finger is lifted.
        InputEvent away;
        away.type = 1;
        away.mousePosition = Vector2f(3.4028235e38f, 3.4028235e38f);
        GetGUIEventManager().QueueEvent(away);
    }
}

// Expects the new mouse position and delta to be set already, since each event is built from them.
// The move is sent before the buttons, while buttonDown still holds the previous frame's state, so
// movement in the frame of a press is type 2 and becomes type 3 only from the next frame.
void SendEmulatedMouseEvents(InputManager& input, int liveCount, const bool down[3])
{
    TouchPool& pool = s_Pool;
    const Vector2f& delta = input.GetMouseDelta();
    // Compares the squared length, so moves up to 0.001 pixels send nothing.
    if (delta.x * delta.x + delta.y * delta.y > 1e-6f)
    {
        InputEvent event = InitMouseEvent(input, liveCount);
        event.type = 2;
        event.button = 0;
        if (down[0] && pool.buttonDown[0])
            event.type = 3;
        // Checked second, so with both buttons held the drag is reported for button 1.
        if (down[1] && pool.buttonDown[1])
        {
            event.type = 3;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    for (int button = 0; button < 2; ++button)
    {
        // Only changes are sent; a held button gives no further events.
        if (down[button] != pool.buttonDown[button])
        {
            SendMouseButtonEvent(input, liveCount, button, down[button]);
            pool.buttonDown[button] = down[button];
        }
    }
}

// Each live touch holds one button: two touches hold buttons 0 and 1, a third adds button 2.
// Switching simulation off stops only the key states; position, delta and GUI events continue.
void EmulateMouseFromTouches()
{
    InputManager* input = InputManagerIfAny();
    if (input == nullptr)
        return;
    TouchPool& pool = s_Pool;
    const int live = GetLiveTouchCount();
    bool down[3];
    for (int button = 0; button < 3; ++button)
    {
        down[button] = button < live;
        if (!input->GetSimulateMouseWithTouches())
            continue;
        // A key is released only if a touch held it in the frame before, so button keys set by
        // other input are left alone. Going from two touches to one releases button 1 and sets
        // button 0 again.
        if (down[button])
            input->SetKeyState(kMouseButtonKeyCode + button, true);
        else if (button < pool.previousLive)
            input->SetKeyState(kMouseButtonKeyCode + button, false);
    }
    pool.previousLive = live;

    // Counts touches in their ended frame too, so the mean does not jump as they lift.
    const int active = GetActiveTouchCount();
    if (active > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        TouchInfo touch;
        for (int i = 0; i < active && GetActiveTouch(i, touch); ++i)
            sum = sum + touch.position;
        const Vector2f mean = sum * (1.0f / float(active));
        input->SetMousePosition(mean);
        // The mean also shifts when a finger joins: with one touch at x 20, a second at x 60 moves
        // it to 40, a delta of 20 without any motion.
        input->SetMouseDelta(mean - pool.previousMean);
        pool.previousMean = mean;
    }
    SendEmulatedMouseEvents(*input, live, down);
}
}  // namespace

void SetTouchRenderingView(const TouchView* view)
{
    s_Pool.renderingView = view;
}

void SetTouchScreenSize(int width, int height)
{
    s_Pool.screenWidth = width;
    s_Pool.screenHeight = height;
}

// Scales by the view's size and flips y; view.origin is not applied, so the point must already be
// relative to the view.
Vector2f ConvertViewPointToScreen(const TouchView& view, Vector2f point)
{
    if (view.size.x <= 0.0f || view.size.y <= 0.0f)
        return Vector2f(0.0f, 0.0f);
    const float width = float(s_Pool.screenWidth);
    const float height = float(s_Pool.screenHeight);
    return Vector2f(width * (point.x / view.size.x), height * (1.0f - point.y / view.size.y));
}

void QueueScrollWheelEvent(const TouchView& view, Vector2f point, Vector2f delta)
{
    const Vector2f screen = ConvertViewPointToScreen(view, point);
    InputEvent event;
    event.type = InputEvent::kScrollWheel;
    // Undoes the flip, as GUI events count y from the top. In a 320 x 480 view on a 640 x 960
    // screen, (160,120) becomes (320,720) and then (320,240).
    event.mousePosition = Vector2f(screen.x, float(s_Pool.screenHeight) - screen.y);
    event.delta = delta;
    GetGUIEventManager().QueueEvent(event);
}

void UpdateTouchesFromEvent(const PlatformTouch* changed, size_t changedCount,
                            const PlatformTouch* all, size_t allCount)
{
    // Comes first so that slots whose touches ended in earlier frames are available to this batch.
    FreeFinishedSlots();
    for (size_t i = 0; i < changedCount; ++i)
    {
        const PlatformTouch& touch = changed[i];
        if (Contains(s_Pool.ignoredViews, touch.view))
            continue;
        TouchRecord* record = FindSlot(touch.id);
        // Only this event is lost. The touch tries for a slot again with its next event.
        if (record == nullptr)
        {
            ErrorString("Out of free touches!");
            continue;
        }
        RecordTouch(*record, touch);
    }
    MarkStaleTouches(all, allCount);
}

// The order matters: quiet touches are brought up to date, the slots are copied, the counter
// steps, and only then does the mouse emulation read the snapshot, which it matches against the
// stepped counter.
void AdvanceTouchFrame()
{
    TouchPool& pool = s_Pool;
    const int count = pool.used;
    if (count > 0)
    {
        for (int i = 0; i < count; ++i)
        {
            TouchRecord& record = pool.slots[i];
            // Skips touches already updated in this frame, free slots and finished touches. The
            // last keep their old stamp, which is what drops them from view after their ended
            // frame.
            if (record.frame >= pool.frame || record.touch == 0 || IsEnd(record.info.phase))
                continue;
            // A touch that began and ended in the frame before shows its end
            // now; any other touch without events is stationary.
            if (IsEnd(record.pendingPhase))
            {
                record.info.phase = record.pendingPhase;
                record.pendingPhase = 0;
            }
            else
                record.info.phase = kTouchStationary;
            record.info.deltaPosition = Vector2f(0.0f, 0.0f);
            // Without this stamp a resting finger would vanish from the snapshot's queries.
            record.frame = pool.frame;
        }
        std::copy(pool.slots, pool.slots + count, pool.snapshot);
    }
    pool.snapshotCount = count;
    ++pool.frame;
    EmulateMouseFromTouches();
    if (auto updateGameControllers = g_InputFrontEndCalls->updateGameControllers)
        updateGameControllers();
}

void ResetTouches()
{
    s_Pool.frame = 1;
    ClearTouchPool();
    ClearAccelerationEvents();
}

// Sets each finger id to its slot index. No event writes the id, so this has to run before the
// first touch is recorded. The frame counter, the view settings and the mouse emulation state are
// left as they are.
void ClearTouchPool()
{
    TouchPool& pool = s_Pool;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchRecord& record = pool.slots[i];
        record = TouchRecord{};
        record.info.fingerId = i;
        record.info.phase = kTouchCanceled;
        pool.snapshot[i].touch = 0;
    }
    pool.used = 0;
    pool.snapshotCount = 0;
}

void ShutdownTouchInput()
{
    ClearTouchPool();
    ClearAccelerationEvents();
}

int GetActiveTouchCount()
{
    const TouchPool& pool = s_Pool;
    return int(std::count_if(pool.snapshot, pool.snapshot + pool.snapshotCount, IsInClosedFrame));
}

// The index counts visible touches, not slots: with slots 0 and 2 visible, index 1 gives slot 2.
// An index out of range returns false and leaves touch unchanged.
bool GetActiveTouch(int index, TouchInfo& touch)
{
    const TouchPool& pool = s_Pool;
    int seen = 0;
    for (int i = 0; i < pool.snapshotCount; ++i)
    {
        const TouchRecord& record = pool.snapshot[i];
        if (!IsInClosedFrame(record))
            continue;
        if (seen++ == index)
        {
            touch = record.info;
            return true;
        }
    }
    return false;
}

// Leaves out touches showing their end, which GetActiveTouchCount includes. That difference is
// what releases the emulated buttons in the ended frame.
int GetLiveTouchCount()
{
    const TouchPool& pool = s_Pool;
    int count = 0;
    for (int i = 0; i < pool.snapshotCount; ++i)
        if (pool.snapshot[i].touch != 0 && !IsEnd(pool.snapshot[i].info.phase))
            ++count;
    return count;
}

bool IsMousePresent()
{
    return false;
}

// Clearing first keeps a view in at most one list. A mode other than 0 or 1 leaves it in neither,
// and its touches are measured in its own space.
void SetViewTouchProcessing(const TouchView* view, int mode)
{
    ClearViewTouchProcessing(view);
    if (mode == 0)
        s_Pool.ignoredViews.push_back(view);
    else if (mode == 1)
        s_Pool.renderingViewSet.push_back(view);
}

void ClearViewTouchProcessing(const TouchView* view)
{
    Remove(s_Pool.ignoredViews, view);
    Remove(s_Pool.renderingViewSet, view);
}

void AddAccelerationEvent(float x, float y, float z, double timestamp)
{
    AccelerationState& state = Acceleration();
    Mutex::AutoLock lock(state.mutex);
    // The first event of a new touch frame drops the old list, so events remain readable until
    // then.
    if (state.eventFrame != s_Pool.frame)
        ClearAccelerationEvents();
    if (state.events.size() < kMaxAccelerationEventsPerFrame)
    {
        // Events at 10.0 and 10.25 give the second a delta of 0.25.
        const float deltaTime =
            state.lastTimestamp > 0.0 ? float(timestamp - state.lastTimestamp) : 0.0f;
        state.events.push_back({x, y, z, deltaTime});
    }
    // Done even when the list is full, so the last value and the next delta follow the newest
    // event.
    Store(state.last, x, y, z);
    state.lastTimestamp = timestamp;
    state.eventFrame = s_Pool.frame;
}

// Leaves lastTimestamp alone, so the first event after a clear still gets its delta from the event
// before it.
void ClearAccelerationEvents()
{
    AccelerationState& state = Acceleration();
    Mutex::AutoLock lock(state.mutex);
    state.events.clear();
    state.last[0] = state.last[1] = state.last[2] = 0.0f;
}

// Returns a copy made under the lock, so the caller can walk it while other threads add events.
std::vector<AccelerationEvent> GetAccelerationEvents()
{
    AccelerationState& state = Acceleration();
    Mutex::AutoLock lock(state.mutex);
    return state.events;
}

void GetLastAcceleration(float& x, float& y, float& z)
{
    AccelerationState& state = Acceleration();
    Mutex::AutoLock lock(state.mutex);
    x = state.last[0];
    y = state.last[1];
    z = state.last[2];
}

void SetGyroRotationRate(float x, float y, float z)
{
    Store(s_Sensors.gyroRotationRate, x, y, z);
}

void SetMotionRotationRate(float x, float y, float z)
{
    Store(s_Sensors.motionRotationRate, x, y, z);
}

void SetGravity(float x, float y, float z)
{
    Store(s_Sensors.gravity, x, y, z);
}

void SetUserAcceleration(float x, float y, float z)
{
    Store(s_Sensors.userAcceleration, x, y, z);
}

void SetAttitude(float x, float y, float z, float w)
{
    s_Sensors.attitude[0] = x;
    s_Sensors.attitude[1] = y;
    s_Sensors.attitude[2] = z;
    s_Sensors.attitude[3] = w;
}

void SetLocationData(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy)
{
    s_Sensors.locationTimestamp = timestamp;
    s_Sensors.latitude = latitude;
    s_Sensors.longitude = longitude;
    s_Sensors.altitude = altitude;
    s_Sensors.horizontalAccuracy = horizontalAccuracy;
    s_Sensors.verticalAccuracy = verticalAccuracy;
}

void SetHeadingData(float magneticHeading, float trueHeading, float x, float y, float z,
                    double timestamp)
{
    s_Sensors.magneticHeading = magneticHeading;
    s_Sensors.trueHeading = trueHeading;
    Store(s_Sensors.headingRaw, x, y, z);
    s_Sensors.headingTimestamp = timestamp;
}

// Refers to the stored samples themselves: later setter calls show through it, so copy it to keep
// one reading.
const SensorSamples& GetSensorSamples()
{
    return s_Sensors;
}

// Without an InputManager the value is dropped, not kept for later; SetJoystickKey does the same.
void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = InputManagerIfAny())
        input->SetJoystickAxis(joystick, axis, value);
}

void SetJoystickKey(int keyCode, bool down)
{
    if (InputManager* input = InputManagerIfAny())
        input->SetKeyState(keyCode, down);
}

// With constinit the build fails unless this is initialized at compile time, so the table exists
// before any dynamic initializer runs.
constinit CallTable<InputFrontEndCalls> g_InputFrontEndCalls{"InputFrontEndCalls"};
