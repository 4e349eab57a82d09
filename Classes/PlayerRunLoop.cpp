/*
 * Checks input-script events and runs the application's main loop. CheckInputScriptEvent tests an
 * event's arguments against a table of forms; the delivery code then parses the same arguments
 * again without looking at the result, so script events must have passed the check first. Each
 * pass of RunApplicationLoop runs pending host work, delivers window events, pointers and the
 * script events that are due, and then waits for a tick and repaints. Ending events and the
 * controller's own HasEnded both stop the loop.
 */
#include "Classes/PlayerRunLoop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Classes/SensorInput.h"
#include "Classes/TavixAppController.h"
#include "Classes/ViewTouches.h"
#include "Platform/GameCenter/HostGameCenter.h"
#include "Platform/Host/HostAds.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostPickerScreen.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Platform/Host/HostURLLoading.h"
#include "Platform/Host/HostWindow.h"

namespace
{
// One row of the table of events: the argument counts and kinds that CheckInputScriptEvent
// enforces, and the usage text it puts into its error.
struct EventForm
{
    const char* name;
    int minArguments;
    int maxArguments;
    int integers;  // how many leading arguments are integers
    bool pointer;  // an integer ID, then a point or nothing
    const char* usage;
    bool text = false;  // the arguments are one text, joined by single spaces
};

// In effect no limit on the number of words: 1 << 20 is 1,048,576.
constexpr int kRestOfLine = 1 << 20;

// Every event an input script may hold. Pointer events take an integer ID and
// a point in screen points from the top left (up and cancel: where it was).
// External screens are connected with their size in pixels; resize gives the
// main screen new bounds in points.
const EventForm kEventForms[] = {
    {"resign", 0, 0, 0, false, ""},
    {"activate", 0, 0, 0, false, ""},
    {"background", 0, 0, 0, false, ""},
    {"foreground", 0, 0, 0, false, ""},
    {"terminate", 0, 0, 0, false, ""},
    {"quit", 0, 0, 0, false, ""},
    {"down", 3, 3, 1, true, "ID X Y"},
    {"move", 3, 3, 1, true, "ID X Y"},
    {"up", 1, 3, 1, true, "ID [X Y]"},
    {"cancel", 1, 3, 1, true, "ID [X Y]"},
    {"accel", 3, 3, 0, false, "X Y Z"},
    {"screen-connect", 3, 3, 3, false, "ID W H"},
    {"screen-disconnect", 1, 1, 1, false, "ID"},
    {"resize", 2, 2, 0, false, "W H"},
    {"rotate", 1, 1, 1, false, "O"},
    {"text", 1, kRestOfLine, 0, false, "TEXT", true},
    {"keyboard-done", 0, 0, 0, false, ""},
    {"keyboard-cancel", 0, 0, 0, false, ""},
    {"keyboard-hide", 0, 0, 0, false, ""},
    {"device-token", 1, 1, 0, false, "HEX", true},
    {"register-failed", 0, kRestOfLine, 0, false, "[TEXT]", true},
    {"local-notification", 1, kRestOfLine, 0, false, "BODY", true},
    {"remote-notification", 1, kRestOfLine, 0, false, "JSON", true},
    {"launch-local-notification", 1, kRestOfLine, 0, false, "BODY", true},
    {"launch-remote-notification", 1, kRestOfLine, 0, false, "JSON", true},
    {"pick", 1, 1, 0, false, "YYYYMMDD", true},
    {"pick-option", 1, 1, 1, false, "N"},
    {"pick-ok", 0, 0, 0, false, ""},
    {"pick-cancel", 0, 0, 0, false, ""},
    {"gc-dismiss", 0, 0, 0, false, ""},
    {"ad-banner-loaded", 0, 0, 0, false, ""},
    {"ad-banner-click", 0, 0, 0, false, ""},
    {"ad-banner-fail", 1, kRestOfLine, 0, false, "TEXT", true},
    {"ad-interstitial-loaded", 0, 0, 0, false, ""},
    {"ad-interstitial-fail", 1, kRestOfLine, 0, false, "TEXT", true},
    {"ad-interstitial-close", 0, 0, 0, false, ""},
};

const EventForm* FindForm(const std::string& name)
{
    for (const EventForm& form : kEventForms)
        if (name == form.name)
            return &form;
    return nullptr;
}

std::string JoinedText(const HostScriptEvent& event)
{
    std::string text;
    for (const std::string& argument : event.arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Two digits make a byte, so "0aff" gives 10 and 255, while an odd length or an empty text is
// refused. After a failure further in, bytes holds what was read so far.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        // Both digits are checked before std::stoi sees them, since it would accept a sign or a
        // space and would throw on text that isn't a number. The cast matters because
        // std::isxdigit is undefined for negative values.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return true;
}

// A notification payload: a JSON object.
bool ParsePayload(const std::string& text, JSONValue& payload)
{
    return ParseJSON(text, payload) && payload.IsObject();
}

bool ParseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "1.5x" fails. An empty text also ends at its terminator
    // and needs its own test. The last test refuses "inf", "nan" and values too large for a
    // double.
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool ParseInteger(const std::string& text, int64_t& value)
{
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old error would make
    // a good number fail.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && errno == 0;
}

TouchPhase PointerPhase(const std::string& name)
{
    if (name == "down")
        return kTouchBegan;
    if (name == "move")
        return kTouchMoved;
    // DeliverInput has already dealt with "accel", so of the pointer events only "cancel" is left
    // for the last answer.
    return name == "up" ? kTouchEnded : kTouchCanceled;
}

void DeliverInput(const HostScriptEvent& event)
{
    // Every argument is read as a double, the pointer ID included, which keeps the indexes in step
    // with the script line: X is numbers[1] and Y is numbers[2].
    std::vector<double> numbers;
    for (size_t i = 0; i < event.arguments.size(); ++i)
    {
        double value = 0.0;
        ParseNumber(event.arguments[i], value);
        numbers.push_back(value);
    }
    if (event.name == "accel")
    {
        HandleAccelerometerSample(float(numbers[0]), float(numbers[1]), float(numbers[2]),
                                  HostClockSeconds());
        return;
    }
    // The ID is parsed again as an integer because a double can't hold every 64-bit value exactly.
    int64_t id = 0;
    ParseInteger(event.arguments[0], id);
    const TouchPhase phase = PointerPhase(event.name);
    // "up 1 20 30" has three numbers and ends at that point; "up 1" has one and ends where the
    // pointer last was.
    if (numbers.size() >= 3)
        HandlePointerEvent(phase, id, float(numbers[1]), float(numbers[2]), HostClockSeconds());
    else
        HandlePointerEventInPlace(phase, id, HostClockSeconds());
}

void DeliverWindowPointers()
{
    static std::vector<HostPointerEvent> s_Events;
    HostTakePointerEvents(s_Events);
    // Indexed by the event's kind, so the order here has to match the order of those kinds.
    const TouchPhase phases[] = {kTouchBegan, kTouchMoved, kTouchEnded, kTouchCanceled};
    for (const HostPointerEvent& event : s_Events)
    {
        HandlePointerEvent(phases[event.kind], event.id, event.x, event.y, HostClockSeconds());
    }
}

// False when the application has ended.
bool Deliver(TavixAppController& controller, const HostScriptEvent& event)
{
    const std::string& name = event.name;
    const EventForm* form = FindForm(name);
    // Window events come here without going through CheckInputScriptEvent, so a name may have no
    // form.
    if (form != nullptr && (form->pointer || name == "accel"))
    {
        DeliverInput(event);
        return true;
    }
    if (name == "screen-connect" || name == "screen-disconnect")
    {
        // Zero-filled, and filled only as far as there are arguments: "screen-disconnect 7" sets
        // the first number alone.
        int64_t numbers[3] = {};
        for (size_t i = 0; i < event.arguments.size(); ++i)
            ParseInteger(event.arguments[i], numbers[i]);
        if (name == "screen-connect")
            HostConnectScreen(numbers[0], int(numbers[1]), int(numbers[2]));
        else
            HostDisconnectScreen(numbers[0]);
    }
    else if (name == "resize")
    {
        double width = 0.0;
        double height = 0.0;
        ParseNumber(event.arguments[0], width);
        ParseNumber(event.arguments[1], height);
        // A window's size is the main screen's: the window follows first.
        if (!HostResizeWindow(float(width), float(height)))
            HostResizeMainScreen(float(width), float(height));
    }
    else if (name == "rotate")
    {
        int64_t orientation = 0;
        ParseInteger(event.arguments[0], orientation);
        HostSetDeviceOrientation(int(orientation));
    }
    else if (name == "text")
        HostKeyboardType(JoinedText(event));
    else if (name == "keyboard-done")
        HostKeyboardPressToolbarItem(0);
    else if (name == "keyboard-cancel")
        HostKeyboardPressToolbarItem(1);
    else if (name == "keyboard-hide")
        HostKeyboardSystemHide();
    else if (name == "device-token")
    {
        std::vector<uint8_t> token;
        ParseHexBytes(event.arguments[0], token);
        controller.DidRegisterForRemoteNotificationsWithDeviceToken(token);
    }
    else if (name == "register-failed")
    {
        const std::string description = JoinedText(event);
        controller.DidFailToRegisterForRemoteNotificationsWithError(description.c_str());
    }
    else if (name == "local-notification")
    {
        HostLocalNotification notification;
        notification.alertBody = JoinedText(event);
        controller.DidReceiveLocalNotification(notification);
    }
    else if (name == "remote-notification")
    {
        JSONValue payload;
        ParsePayload(JoinedText(event), payload);
        controller.DidReceiveRemoteNotification(payload);
    }
    else if (name == "pick")
    {
        HostLocalTime day{};
        HostParseDayText(event.arguments[0], &day);
        HostPickerPickDate(day);
    }
    else if (name == "pick-option")
    {
        int64_t row = 0;
        ParseInteger(event.arguments[0], row);
        HostPickerPickOption(int(row));
    }
    else if (name == "pick-ok")
        HostPickerPressOK();
    else if (name == "pick-cancel")
        HostPickerPressCancel();
    else if (name == "gc-dismiss")
    {
        if (HostGameCenter* service = HostGetGameCenter())
            service->PressDone();
    }
    else if (name == "ad-banner-loaded")
        HostAdBannerLoaded();
    else if (name == "ad-banner-click")
        HostAdBannerClick();
    else if (name == "ad-banner-fail")
        HostAdBannerFail(JoinedText(event));
    else if (name == "ad-interstitial-loaded")
        HostAdInterstitialLoaded();
    else if (name == "ad-interstitial-fail")
        HostAdInterstitialFail(JoinedText(event));
    else if (name == "ad-interstitial-close")
        HostAdInterstitialClose();
    else if (name == "resign")
    {
        // An inactive window gets no pointer events: their ends are lost.
        ForgetLivePointers();
        // The pointers are forgotten before the controller hears of it, so an up that arrives
        // later finds no live touch and is ignored.
        controller.WillResignActive();
    }
    else if (name == "activate")
        controller.DidBecomeActive();
    else if (name == "background")
        controller.DidEnterBackground();
    else if (name == "foreground")
        controller.WillEnterForeground();
    else if (name == "terminate")
    {
        // This goes straight to the end, whereas "quit" below passes through inactive and
        // background first.
        controller.WillTerminate();
        return false;
    }
    else if (name == "quit")
    {
        // The user closes the application: it goes inactive, to the
        // background, and ends.
        controller.WillResignActive();
        controller.DidEnterBackground();
        controller.WillTerminate();
        return false;
    }
    // Names without a branch do nothing here. The two launch notifications are among them: they
    // pass the check, but LaunchOptionsFromInputScript is what reads them.
    return true;
}
}  // namespace

bool CheckInputScriptEvent(const HostScriptEvent& event, std::string& error)
{
    const EventForm* form = FindForm(event.name);
    if (form == nullptr)
    {
        error = "unknown event '" + event.name + "'";
        return false;
    }
    const int count = int(event.arguments.size());
    // A pointer event with two arguments is refused although the count lies in range: "up 1 20"
    // would give an X without a Y.
    bool valid = count >= form->minArguments && count <= form->maxArguments &&
                 !(form->pointer && count == 2);
    // Text forms skip the number checks below and are tested by content instead. The JSON events
    // are recognised by their usage text, so changing that text in the table would turn their
    // check off.
    if (valid && form->text)
    {
        std::vector<uint8_t> bytes;
        JSONValue payload;
        HostLocalTime day{};
        if (event.name == "device-token")
            valid = ParseHexBytes(event.arguments[0], bytes);
        else if (event.name == "pick")
            valid = HostParseDayText(event.arguments[0], &day);
        else if (std::strcmp(form->usage, "JSON") == 0)
            valid = ParsePayload(JoinedText(event), payload);
    }
    // Stops at the first bad argument, because valid is part of the condition.
    for (int i = 0; valid && !form->text && i < count; ++i)
    {
        double number = 0.0;
        int64_t integer = 0;
        // The form's first arguments up to its integer count must be whole numbers. "down 1 10.5
        // 20" passes, as only the ID has to be one, while "down 1.5 10 20" fails.
        valid = i < form->integers ? ParseInteger(event.arguments[i], integer)
                                   : ParseNumber(event.arguments[i], number);
        // Deliver casts the row to int, so the upper bound keeps the value intact.
        if (valid && event.name == "pick-option")
            valid = integer >= 0 && integer <= INT32_MAX;
        if (valid && event.name == "rotate")
            valid = integer >= 1 && integer <= 4;
        // Sizes (the last two of screen-connect and resize) are positive.
        if (valid && count >= 2 && i >= count - 2 &&
            (event.name == "screen-connect" || event.name == "resize"))
            valid = i < form->integers ? integer > 0 && integer <= INT32_MAX
                                       : number > 0.0 && number <= INT32_MAX;
    }
    if (!valid)
    {
        // A form without arguments has no usage text to show and gets its own wording. A bad
        // "resize" reads: 'resize' takes W H.
        error = form->maxArguments == 0 ? "'" + event.name + "' takes no arguments"
                                        : "'" + event.name + "' takes " + form->usage;
        return false;
    }
    return true;
}

// Goes through the whole script whatever the events' frame numbers, since these options belong to
// the launch, before any tick.
LaunchOptions LaunchOptionsFromInputScript(const std::vector<HostScriptEvent>& events)
{
    LaunchOptions options;
    for (const HostScriptEvent& event : events)
    {
        if (event.name == "launch-local-notification")
        {
            // Starts from an empty notification each time, so if the script has several such lines
            // the last one wins.
            options.localNotification.emplace();
            options.localNotification->alertBody = JoinedText(event);
        }
        else if (event.name == "launch-remote-notification")
        {
            // The payload has to exist before ParsePayload can write into it.
            options.remoteNotification.emplace();
            ParsePayload(JoinedText(event), *options.remoteNotification);
        }
    }
    return options;
}

// Expects the events sorted by frame. A negative frameLimit means no limit, and afterFrame may be
// empty.
RunLoopEnd RunApplicationLoop(TavixAppController& controller,
                              const std::vector<HostScriptEvent>& events, int64_t frameLimit,
                              const std::function<void()>& afterFrame)
{
    size_t next = 0;
    std::vector<std::string> windowEvents;
    for (;;)
    {
        HostRunMainThreadTasks();
        // Download events reach the engine here, between frames.
        HostPumpURLConnections();
        // The tasks or downloads just run may have ended the application; nothing more is
        // delivered to it then.
        if (controller.HasEnded())
            return RunLoopEnd::kTerminated;
        windowEvents.clear();
        HostPollWindowEvents(windowEvents);
        for (const std::string& text : windowEvents)
        {
            // A name, then its arguments.
            HostScriptEvent event{0, text, {}, 0};
            // Splits at the first space only: "rotate 3" becomes the name "rotate" and the
            // argument "3", and whatever follows the first space stays one argument.
            if (const size_t space = text.find(' '); space != std::string::npos)
                event = {0, text.substr(0, space), {text.substr(space + 1)}, 0};
            // Deliver answers false for "terminate" and "quit"; HasEnded catches an application
            // that ended while handling some other event.
            if (!Deliver(controller, event) || controller.HasEnded())
                return RunLoopEnd::kTerminated;
        }
        // A termination signal is the system ending the application.
        if (HostTerminationRequested())
        {
            controller.WillTerminate();
            return RunLoopEnd::kTerminated;
        }
        DeliverWindowPointers();
        // Without a display link the tick count is taken as 0, so only script events for frame 0
        // are due.
        DisplayLink* link = controller.GetDisplayLink();
        const long long ticks = link != nullptr ? link->Ticks() : 0;
        // next only moves forward, so no event is delivered twice, and the loop stops at the first
        // one not yet due. An event for frame 30 arrives after the repaint of tick 30 and before
        // that of tick 31.
        for (; next < events.size() && events[next].frame <= ticks; ++next)
            if (!Deliver(controller, events[next]) || controller.HasEnded())
                return RunLoopEnd::kTerminated;
        // Tested after the delivery, so events for the last frame still reach the application:
        // with a limit of 32, an event for frame 32 is delivered and then the loop ends.
        if (frameLimit >= 0 && ticks >= frameLimit)
            return RunLoopEnd::kFramesDone;
        // When no tick came there is no repaint and no afterFrame call; the loop goes round to the
        // host's work again.
        if (link != nullptr && link->WaitForTick())
        {
            controller.RepaintDisplayLink();
            if (afterFrame)
                afterFrame();
        }
    }
}
