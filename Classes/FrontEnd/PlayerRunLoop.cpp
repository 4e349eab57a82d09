#include "Classes/FrontEnd/PlayerRunLoop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Classes/FrontEnd/PlayerOptions.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/ViewTouches.h"
#include "Kits/GameCenterService/HostGameCenter.h"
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
std::string JoinedText(const HostScriptEvent& event)
{
    std::string text;
    for (const std::string& argument : event.arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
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
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool ParseInteger(const std::string& text, int64_t& value)
{
    char* end = nullptr;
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
    return name == "up" ? kTouchEnded : kTouchCanceled;
}

void DeliverWindowPointers()
{
    static std::vector<HostPointerEvent> s_Events;
    HostTakePointerEvents(s_Events);
    const TouchPhase phases[] = {kTouchBegan, kTouchMoved, kTouchEnded, kTouchCanceled};
    for (const HostPointerEvent& event : s_Events)
    {
        HandlePointerEvent(phases[event.kind], event.id, event.x, event.y, HostClockSeconds());
    }
}

// Each delivers one checked event of its kind; false when the event ended the
// application.
using EventDelivery = bool (*)(TavixAppController& controller, const HostScriptEvent& event);

// An event that only calls the controller, or the host.
template <void (TavixAppController::*call)()>
bool ToController(TavixAppController& controller, const HostScriptEvent&)
{
    (controller.*call)();
    return true;
}

template <auto call>
bool ToHost(TavixAppController&, const HostScriptEvent&)
{
    call();
    return true;
}

template <void (*call)(const std::string&)>
bool TextToHost(TavixAppController&, const HostScriptEvent& event)
{
    call(JoinedText(event));
    return true;
}

bool Pointer(TavixAppController&, const HostScriptEvent& event)
{
    int64_t id = 0;
    ParseInteger(event.arguments[0], id);
    const TouchPhase phase = PointerPhase(event.name);
    if (event.arguments.size() >= 3)
    {
        double x = 0.0;
        double y = 0.0;
        ParseNumber(event.arguments[1], x);
        ParseNumber(event.arguments[2], y);
        HandlePointerEvent(phase, id, float(x), float(y), HostClockSeconds());
    }
    else
        HandlePointerEventInPlace(phase, id, HostClockSeconds());
    return true;
}

bool Wheel(TavixAppController&, const HostScriptEvent& event)
{
    double values[4] = {};
    for (int i = 0; i < 4; ++i)
        ParseNumber(event.arguments[size_t(i)], values[i]);
    QueueScrollWheelEvent(GetRenderingTouchView(), Vector2f(float(values[0]), float(values[1])),
                          Vector2f(float(values[2]), float(values[3])));
    return true;
}

bool Accelerometer(TavixAppController&, const HostScriptEvent& event)
{
    double g[3] = {};
    for (int i = 0; i < 3; ++i)
        ParseNumber(event.arguments[size_t(i)], g[i]);
    HandleAccelerometerSample(float(g[0]), float(g[1]), float(g[2]), HostClockSeconds());
    return true;
}

bool ScreenConnect(TavixAppController&, const HostScriptEvent& event)
{
    int64_t numbers[3] = {};
    for (size_t i = 0; i < 3; ++i)
        ParseInteger(event.arguments[i], numbers[i]);
    HostConnectScreen(numbers[0], int(numbers[1]), int(numbers[2]));
    return true;
}

bool ScreenDisconnect(TavixAppController&, const HostScriptEvent& event)
{
    int64_t id = 0;
    ParseInteger(event.arguments[0], id);
    HostDisconnectScreen(id);
    return true;
}

bool Resize(TavixAppController&, const HostScriptEvent& event)
{
    double width = 0.0;
    double height = 0.0;
    ParseNumber(event.arguments[0], width);
    ParseNumber(event.arguments[1], height);
    // A window's size is the main screen's: the window follows first.
    if (!HostResizeWindow(float(width), float(height)))
        HostResizeMainScreen(float(width), float(height));
    return true;
}

bool Rotate(TavixAppController&, const HostScriptEvent& event)
{
    int64_t orientation = 0;
    ParseInteger(event.arguments[0], orientation);
    HostSetDeviceOrientation(int(orientation));
    return true;
}

bool KeyboardText(TavixAppController&, const HostScriptEvent& event)
{
    HostKeyboardType(JoinedText(event));
    return true;
}

// The toolbar's Done (0) or Cancel (1).
template <int item>
bool KeyboardToolbar(TavixAppController&, const HostScriptEvent&)
{
    HostKeyboardPressToolbarItem(item);
    return true;
}

bool DeviceToken(TavixAppController& controller, const HostScriptEvent& event)
{
    std::vector<uint8_t> token;
    ParseHexBytes(event.arguments[0], token);
    controller.DidRegisterForRemoteNotificationsWithDeviceToken(token);
    return true;
}

bool RegisterFailed(TavixAppController& controller, const HostScriptEvent& event)
{
    const std::string description = JoinedText(event);
    controller.DidFailToRegisterForRemoteNotificationsWithError(description.c_str());
    return true;
}

bool LocalNotification(TavixAppController& controller, const HostScriptEvent& event)
{
    HostLocalNotification notification;
    notification.alertBody = JoinedText(event);
    controller.DidReceiveLocalNotification(notification);
    return true;
}

bool RemoteNotification(TavixAppController& controller, const HostScriptEvent& event)
{
    JSONValue payload;
    ParsePayload(JoinedText(event), payload);
    controller.DidReceiveRemoteNotification(payload);
    return true;
}

bool PickDate(TavixAppController&, const HostScriptEvent& event)
{
    HostLocalTime day{};
    HostParseDayText(event.arguments[0], &day);
    HostPickerPickDate(day);
    return true;
}

bool PickOption(TavixAppController&, const HostScriptEvent& event)
{
    int64_t row = 0;
    ParseInteger(event.arguments[0], row);
    HostPickerPickOption(int(row));
    return true;
}

bool GameCenterDismiss(TavixAppController&, const HostScriptEvent&)
{
    if (HostGameCenter* service = HostGetGameCenter())
        service->PressDone();
    return true;
}

bool Resign(TavixAppController& controller, const HostScriptEvent&)
{
    // An inactive window gets no pointer events: their ends are lost.
    ForgetLivePointers();
    controller.WillResignActive();
    return true;
}

bool Terminate(TavixAppController& controller, const HostScriptEvent&)
{
    controller.WillTerminate();
    return false;
}

bool Quit(TavixAppController& controller, const HostScriptEvent&)
{
    // The user closes the application: it goes inactive, to the background,
    // and ends.
    controller.WillResignActive();
    controller.DidEnterBackground();
    controller.WillTerminate();
    return false;
}

struct EventForm
{
    const char* name;
    int minArguments;
    int maxArguments;
    int integers;  // how many leading arguments are integers
    bool pointer;  // an integer ID, then a point or nothing
    const char* usage;
    EventDelivery deliver;  // null: read at launch (LaunchOptionsFromInputScript)
    bool text = false;      // the arguments are one text, joined by single spaces
};

constexpr int kRestOfLine = 1 << 20;

using Controller = TavixAppController;

// Every event an input script may hold. Pointer events take an integer ID and
// a point in screen points from the top left (up and cancel: where it was);
// the wheel turns over such a point.
// External screens are connected with their size in pixels; resize gives the
// main screen new bounds in points.
const EventForm kEventForms[] = {
    {"resign", 0, 0, 0, false, "", Resign},
    {"activate", 0, 0, 0, false, "", ToController<&Controller::DidBecomeActive>},
    {"background", 0, 0, 0, false, "", ToController<&Controller::DidEnterBackground>},
    {"foreground", 0, 0, 0, false, "", ToController<&Controller::WillEnterForeground>},
    {"terminate", 0, 0, 0, false, "", Terminate},
    {"quit", 0, 0, 0, false, "", Quit},
    {"down", 3, 3, 1, true, "ID X Y", Pointer},
    {"move", 3, 3, 1, true, "ID X Y", Pointer},
    {"up", 1, 3, 1, true, "ID [X Y]", Pointer},
    {"cancel", 1, 3, 1, true, "ID [X Y]", Pointer},
    {"accel", 3, 3, 0, false, "X Y Z", Accelerometer},
    {"wheel", 4, 4, 0, false, "X Y DX DY", Wheel},
    {"screen-connect", 3, 3, 3, false, "ID W H", ScreenConnect},
    {"screen-disconnect", 1, 1, 1, false, "ID", ScreenDisconnect},
    {"resize", 2, 2, 0, false, "W H", Resize},
    {"rotate", 1, 1, 1, false, "O", Rotate},
    {"text", 1, kRestOfLine, 0, false, "TEXT", KeyboardText, true},
    {"keyboard-done", 0, 0, 0, false, "", KeyboardToolbar<0>},
    {"keyboard-cancel", 0, 0, 0, false, "", KeyboardToolbar<1>},
    {"keyboard-hide", 0, 0, 0, false, "", ToHost<HostKeyboardSystemHide>},
    {"device-token", 1, 1, 0, false, "HEX", DeviceToken, true},
    {"register-failed", 0, kRestOfLine, 0, false, "[TEXT]", RegisterFailed, true},
    {"local-notification", 1, kRestOfLine, 0, false, "BODY", LocalNotification, true},
    {"remote-notification", 1, kRestOfLine, 0, false, "JSON", RemoteNotification, true},
    {"launch-local-notification", 1, kRestOfLine, 0, false, "BODY", nullptr, true},
    {"launch-remote-notification", 1, kRestOfLine, 0, false, "JSON", nullptr, true},
    {"pick", 1, 1, 0, false, "YYYYMMDD", PickDate, true},
    {"pick-option", 1, 1, 1, false, "N", PickOption},
    {"pick-ok", 0, 0, 0, false, "", ToHost<HostPickerPressOK>},
    {"pick-cancel", 0, 0, 0, false, "", ToHost<HostPickerPressCancel>},
    {"gc-dismiss", 0, 0, 0, false, "", GameCenterDismiss},
    {"ad-banner-loaded", 0, 0, 0, false, "", ToHost<HostAdBannerLoaded>},
    {"ad-banner-click", 0, 0, 0, false, "", ToHost<HostAdBannerClick>},
    {"ad-banner-fail", 1, kRestOfLine, 0, false, "TEXT", TextToHost<HostAdBannerFail>, true},
    {"ad-interstitial-loaded", 0, 0, 0, false, "", ToHost<HostAdInterstitialLoaded>},
    {"ad-interstitial-fail", 1, kRestOfLine, 0, false, "TEXT", TextToHost<HostAdInterstitialFail>,
     true},
    {"ad-interstitial-close", 0, 0, 0, false, "", ToHost<HostAdInterstitialClose>},
};

const EventForm* FindForm(const std::string& name)
{
    for (const EventForm& form : kEventForms)
        if (name == form.name)
            return &form;
    return nullptr;
}

// False when the application has ended.
bool Deliver(TavixAppController& controller, const HostScriptEvent& event)
{
    const EventForm* form = FindForm(event.name);
    return form == nullptr || form->deliver == nullptr || form->deliver(controller, event);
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
    bool valid = count >= form->minArguments && count <= form->maxArguments &&
                 !(form->pointer && count == 2);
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
    for (int i = 0; valid && !form->text && i < count; ++i)
    {
        double number = 0.0;
        int64_t integer = 0;
        valid = i < form->integers ? ParseInteger(event.arguments[i], integer)
                                   : ParseNumber(event.arguments[i], number);
        if (valid && event.name == "pick-option")
            valid = integer >= 0 && integer <= INT32_MAX;
        if (valid && event.name == "rotate")
            valid = integer >= 1 && integer <= 4;
        // Sizes (the last two of screen-connect and resize) are positive and
        // no larger than --size takes.
        if (valid && count >= 2 && i >= count - 2 &&
            (event.name == "screen-connect" || event.name == "resize"))
            valid = i < form->integers ? integer > 0 && integer <= kMaxScreenSide
                                       : number > 0.0 && number <= kMaxScreenSide;
    }
    if (!valid)
    {
        error = form->maxArguments == 0 ? "'" + event.name + "' takes no arguments"
                                        : "'" + event.name + "' takes " + form->usage;
        return false;
    }
    return true;
}

LaunchOptions LaunchOptionsFromInputScript(const std::vector<HostScriptEvent>& events)
{
    LaunchOptions options;
    for (const HostScriptEvent& event : events)
    {
        if (event.name == "launch-local-notification")
        {
            options.localNotification.emplace();
            options.localNotification->alertBody = JoinedText(event);
        }
        else if (event.name == "launch-remote-notification")
        {
            options.remoteNotification.emplace();
            ParsePayload(JoinedText(event), *options.remoteNotification);
        }
    }
    return options;
}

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
        if (controller.HasEnded())
            return RunLoopEnd::kTerminated;
        windowEvents.clear();
        HostPollWindowEvents(windowEvents);
        for (const std::string& text : windowEvents)
        {
            // A name, then its arguments: one text, or words as in a script.
            HostScriptEvent event{0, text, {}, 0};
            if (const size_t space = text.find(' '); space != std::string::npos)
            {
                event = {0, text.substr(0, space), {text.substr(space + 1)}, 0};
                const EventForm* form = FindForm(event.name);
                std::vector<HostScriptEvent> parsed;
                std::string error;
                if (form != nullptr && !form->text)
                {
                    if (!HostParseInputScript("0 " + text, parsed, error) ||
                        !CheckInputScriptEvent(parsed[0], error))
                        continue;
                    event = parsed[0];
                }
            }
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
        DisplayLink* link = controller.GetDisplayLink();
        const long long ticks = link != nullptr ? link->Ticks() : 0;
        for (; next < events.size() && events[next].frame <= ticks; ++next)
        {
            // A long run of events in one frame still ends at a termination signal.
            if (HostTerminationRequested())
            {
                controller.WillTerminate();
                return RunLoopEnd::kTerminated;
            }
            if (!Deliver(controller, events[next]) || controller.HasEnded())
                return RunLoopEnd::kTerminated;
        }
        if (frameLimit >= 0 && ticks >= frameLimit)
            return RunLoopEnd::kFramesDone;
        if (link != nullptr && link->WaitForTick())
        {
            controller.RepaintDisplayLink();
            if (afterFrame)
                afterFrame();
        }
    }
}
