/*
 * Keeps script-made local notifications, forwards scheduling and registration to the host, and
 * stores what comes back. Each wrapper cell owns at most one host object, and the calls that use
 * it check for that object first. Received notifications, the device token and the registration
 * error live in one shared record reached through Records(). Remote payloads are JSON:
 * ParseRemoteNotification splits them into the fields under "aps" and the remaining keys, using
 * lenient readers that accept numbers, texts and flags in place of one another.
 */
#include "Classes/EntryPoints/Notifications.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
struct NotificationRecords
{
    std::vector<HostLocalNotification> receivedLocal;
    std::vector<RemoteNotificationRecord> receivedRemote;
    // The optional keeps "no token yet" apart from a token of zero bytes.
    std::optional<std::vector<uint8_t>> deviceToken;
    std::string registrationError;
};

NotificationRecords& Records()
{
    // Built at the first call, so it does not depend on the order in which static constructors
    // run.
    static NotificationRecords records;
    return records;
}

std::optional<std::string> OptionalText(const char* text)
{
    // Null gives no value, while "" gives a value that is an empty text.
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// A payload value read as a text: strings as they are, numbers as written.
std::string TextOf(const JSONValue& value)
{
    if (value.IsString())
        return std::string(value.AsString().c_str());
    if (value.IsNumber())
        return std::string(value.GetNumberText().c_str());
    return std::string();
}

int32_t ClampToInt32(double number)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(number))
        return 0;
    if (number <= double(INT32_MIN))
        return INT32_MIN;
    if (number >= double(INT32_MAX))
        return INT32_MAX;
    // Within range the cast truncates toward zero: -2.9 gives -2. Out of range, 3e9 has already
    // returned 2147483647.
    return int32_t(number);
}

// A payload value read as an integer: numbers truncated, texts by their
// leading digits, true as 1; clamped to 32 bits.
int32_t IntegerOf(const JSONValue& value)
{
    if (value.IsNumber())
        return ClampToInt32(value.AsNumber());
    if (value.IsBool())
        return value.AsBool() ? 1 : 0;
    // strtod stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0.
    // It also reads exponents, so "1e3" gives 1000.
    if (value.IsString())
        return ClampToInt32(std::strtod(value.AsString().c_str(), nullptr));
    return 0;
}

// A payload value read as a flag: numbers when not zero; texts whose first
// character after blanks, a sign and leading zeros is Y, T or a digit 1 to 9.
bool FlagOf(const JSONValue& value)
{
    if (value.IsBool())
        return value.AsBool();
    if (value.IsNumber())
        return value.AsNumber() != 0.0;
    if (!value.IsString())
        return false;
    const char* text = value.AsString().c_str();
    // isspace needs a value in the unsigned char range; a negative char would be undefined.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    while (*text == '0')
        ++text;
    // For " -007" the steps above leave "7", which is true. For "0" they leave the closing zero,
    // which is false. The text "0.5" stops at the point and is false, although the number 0.5 is
    // true.
    const char c = *text;
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Keys that are absent leave the record's defaults in place: hasAction true, badge 0 and empty
// texts.
void ReadAps(const JSONValue& aps, RemoteNotificationRecord& record)
{
    if (!aps.IsObject())
        return;
    if (const JSONValue* alert = aps.Find("alert"))
    {
        // The alert may be an object with "body" and "show-view", or a plain value that is itself
        // the body.
        if (alert->IsObject())
        {
            if (const JSONValue* body = alert->Find("body"))
                record.alertBody = TextOf(*body);
            if (const JSONValue* showView = alert->Find("show-view"))
                record.hasAction = FlagOf(*showView);
        }
        else
            record.alertBody = TextOf(*alert);
    }
    if (const JSONValue* badge = aps.Find("badge"))
        record.badge = IntegerOf(*badge);
    if (const JSONValue* sound = aps.Find("sound"))
        record.soundName = TextOf(*sound);
}

// A key given twice keeps its last value, as in a dictionary.
void PutUserInfo(JSONValue::Members& userInfo, const JSONValue::Member& member)
{
    // The key keeps its first position and takes the newest value: a=1, b=2, a=3 ends as a=3, b=2.
    for (JSONValue::Member& kept : userInfo)
        if (kept.first == member.first)
        {
            kept.second = member.second;
            return;
        }
    userInfo.push_back(member);
}
}  // namespace

LocalNotificationWrapper* CreateLocalNotificationWrapper()
{
    LocalNotificationWrapper* cell = TAVIX_NEW(LocalNotificationWrapper, kMemDefault)();
    // The cell is returned even without host support, so callers get a valid pointer whose
    // notification is empty.
    if (HostGetNotificationSupport().localNotificationClass)
        cell->notification = std::make_unique<HostLocalNotification>();
    return cell;
}

void DestroyLocalNotificationWrapper(LocalNotificationWrapper* cell)
{
    TAVIX_DELETE(cell, kMemDefault);
}

void SetLocalNotificationFireDate(LocalNotificationWrapper* cell, double seconds)
{
    if (cell != nullptr && cell->notification)
        cell->notification->fireDate = seconds;
}

void SetLocalNotificationAlertBody(LocalNotificationWrapper* cell, const char* text)
{
    if (cell != nullptr && cell->notification)
        cell->notification->alertBody = OptionalText(text);
}

void SetLocalNotificationAlertAction(LocalNotificationWrapper* cell, const char* text)
{
    if (cell != nullptr && cell->notification)
        cell->notification->alertAction = OptionalText(text);
}

void SetLocalNotificationBadgeNumber(LocalNotificationWrapper* cell, int32_t number)
{
    if (cell != nullptr && cell->notification)
        cell->notification->applicationIconBadgeNumber = number;
}

void ScheduleLocalNotification(LocalNotificationWrapper* cell)
{
    if (cell != nullptr && cell->notification)
        HostScheduleLocalNotification(*cell->notification);
}

void CancelAllLocalNotifications()
{
    if (HostGetNotificationSupport().scheduledList)
        HostCancelAllLocalNotifications();
}

void ClearLocalNotifications()
{
    Records().receivedLocal.clear();
}

void RegisterForNotifications(int32_t types, bool registerForRemote)
{
    // User settings go to the host before remote registration is requested. Hosts that register
    // with types get them through RegisterForRemoteNotifications instead, so there a call without
    // registerForRemote asks the host for nothing.
    if (HostGetNotificationSupport().registerWithoutTypes)
        HostRegisterUserNotificationSettings(types);
    if (registerForRemote)
        RegisterForRemoteNotifications(types);
}

void RegisterForRemoteNotifications(int32_t types)
{
    NotificationRecords& records = Records();
    // Cleared before the host is asked, so an old token or error cannot be taken for the answer to
    // this request.
    records.registrationError.clear();
    records.deviceToken.reset();
    if (HostGetNotificationSupport().registerWithoutTypes)
        HostRegisterForRemoteNotifications();
    else
        HostRegisterForRemoteNotificationTypes(types);
}

void AddReceivedLocalNotification(const HostLocalNotification& notification)
{
    Records().receivedLocal.push_back(notification);
}

void AddReceivedRemoteNotification(const JSONValue& userInfo)
{
    Records().receivedRemote.push_back(ParseRemoteNotification(userInfo));
}

RemoteNotificationRecord ParseRemoteNotification(const JSONValue& payload)
{
    RemoteNotificationRecord record;
    for (const JSONValue::Member& member : payload.GetMembers())
    {
        // With {"aps": {"alert": "Hi", "badge": 3}, "id": 7} the record gets alertBody "Hi" and
        // badge 3, and userInfo holds just "id". With "aps" alone userInfo stays null.
        if (member.first == "aps")
        {
            ReadAps(member.second, record);
            continue;
        }
        if (!record.userInfo)
            record.userInfo = std::make_unique<JSONValue::Members>();
        PutUserInfo(*record.userInfo, member);
    }
    return record;
}

void SetDeviceToken(const std::vector<uint8_t>& token)
{
    Records().deviceToken = token;
}

void SetRemoteRegistrationError(const char* description)
{
    // The null test must come before the dereference. Since an empty text is replaced, an empty
    // stored error means that none was reported.
    Records().registrationError =
        description != nullptr && *description != '\0' ? description : "unknown error";
}

const std::vector<HostLocalNotification>& GetReceivedLocalNotifications()
{
    return Records().receivedLocal;
}

const std::vector<RemoteNotificationRecord>& GetReceivedRemoteNotifications()
{
    return Records().receivedRemote;
}

const std::vector<uint8_t>* GetDeviceToken()
{
    const NotificationRecords& records = Records();
    // Points into the shared record: a new registration or a reset ends the token's life, so the
    // pointer must not be kept across them.
    return records.deviceToken ? &*records.deviceToken : nullptr;
}

const std::string& GetRemoteRegistrationError()
{
    return Records().registrationError;
}

void ResetNotifications()
{
    Records() = NotificationRecords{};
}
