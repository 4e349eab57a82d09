#include "Kits/ClassLibrary/SystemDateTime.h"

#include <cstdio>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostTime.h"

namespace System
{
namespace
{
constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;
constexpr int kKindShift = 62;
// Seconds from 1 January 0001 to 1 January 1970.
constexpr int64_t kUnixEpochSeconds = 62135596800;

[[noreturn]] void RaiseOutOfRange(const char* message)
{
    Throw(New<ArgumentOutOfRangeException>(String::New(message)));
}

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

HostLocalTime CivilFromSeconds(int64_t unixSeconds)
{
    int64_t days = unixSeconds / 86400;
    int64_t rest = unixSeconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    return HostLocalTime{int(year),        int(month),          int(day),
                         int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

bool IsLeapYear(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void CheckKind(DateTimeKind kind)
{
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc &&
        kind != DateTimeKind::Local)
        RaiseOutOfRange("Invalid DateTimeKind value.");
}
}  // namespace

void DateTime::ctor(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseOutOfRange("Ticks must be between DateTime.MinValue.Ticks and "
                        "DateTime.MaxValue.Ticks.");
    CheckKind(kind);
    m_DateData = uint64_t(ticks) | (uint64_t(kind) << kKindShift);
}

void DateTime::ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                    int32_t second, DateTimeKind kind)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        RaiseOutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                            second + kUnixEpochSeconds;
    ctor(seconds * kTicksPerSecond, kind);
}

int64_t DateTime::get_Ticks() const
{
    return int64_t(m_DateData & kTicksMask);
}

DateTimeKind DateTime::get_Kind() const
{
    return DateTimeKind(m_DateData >> kKindShift);
}

DateTime DateTime::ToUniversalTime() const
{
    DateTime utc{};
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    const int64_t ticks = get_Ticks();
    const HostLocalTime local = CivilFromSeconds(ticks / kTicksPerSecond - kUnixEpochSeconds);
    const int64_t seconds = HostLocalTimeToUTC(local) + kUnixEpochSeconds;
    int64_t utcTicks = seconds * kTicksPerSecond + ticks % kTicksPerSecond;
    if (utcTicks < 0)
        utcTicks = 0;
    if (utcTicks > kMaxTicks)
        utcTicks = kMaxTicks;
    utc.m_DateData = uint64_t(utcTicks) | (uint64_t(DateTimeKind::Utc) << kKindShift);
    return utc;
}

DateTime DateTime::get_Now()
{
    const double now = HostWallClockSeconds();
    const int64_t seconds = int64_t(now >= 0.0 ? now : now - 1.0);
    const HostLocalTime local = HostUTCToLocalTime(seconds);
    DateTime result{};
    result.ctor(local.year, local.month, local.day, local.hour, local.minute, local.second,
                DateTimeKind::Local);
    result.m_DateData += uint64_t((now - double(seconds)) * double(kTicksPerSecond));
    return result;
}

DateTime DateTime::AddSeconds(double value) const
{
    const double milliseconds = value * 1000.0 + (value >= 0.0 ? 0.5 : -0.5);
    if (!(milliseconds > -double(kMaxTicks) / 10000.0 &&
          milliseconds < double(kMaxTicks) / 10000.0))
        RaiseOutOfRange("Value to add was out of range.");
    const int64_t ticks = get_Ticks() + int64_t(milliseconds) * 10000;
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseOutOfRange("The added or subtracted value results in an un-representable DateTime.");
    DateTime result{};
    result.m_DateData = uint64_t(ticks) | (uint64_t(get_Kind()) << kKindShift);
    return result;
}

DateTime DateTime::AddDays(double value) const
{
    return AddSeconds(value * 86400.0);
}

String* DateTime::ToString() const
{
    const HostLocalTime civil = CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", civil.month, civil.day,
                  civil.year, civil.hour, civil.minute, civil.second);
    return String::New(text);
}

String* DateTime::ToString(String* format) const
{
    if (format == nullptr)
        return ToString();
    const HostLocalTime civil = CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds);
    const std::string pattern = format->ToUTF8();
    std::string out;
    const auto field = [&out](int value, int digits)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%0*d", digits, value);
        out += text;
    };
    for (size_t i = 0; i < pattern.size();)
    {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size())
        {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string::npos ? pattern.size() : end;
            out.append(pattern, i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (pattern.compare(i, 4, "yyyy") == 0)
        {
            field(civil.year, 4);
            i += 4;
            continue;
        }
        static const struct
        {
            const char* token;
            int HostLocalTime::*value;
        } kTwoDigits[] = {{"MM", &HostLocalTime::month},
                          {"dd", &HostLocalTime::day},
                          {"HH", &HostLocalTime::hour},
                          {"mm", &HostLocalTime::minute},
                          {"ss", &HostLocalTime::second}};
        bool matched = false;
        for (const auto& two : kTwoDigits)
            if (pattern.compare(i, 2, two.token) == 0)
            {
                field(civil.*two.value, 2);
                i += 2;
                matched = true;
                break;
            }
        if (!matched)
            out += pattern[i++];
    }
    return String::New(out.c_str());
}

bool DateTime::TryParse(String* text, DateTime* result)
{
    if (text == nullptr)
        return false;
    const std::string value = text->ToUTF8();
    size_t at = value.find_first_not_of(' ');
    const size_t end = value.find_last_not_of(' ') + 1;
    if (at == std::string::npos)
        return false;
    // Reads 1 to maxDigits digits at `at`.
    const auto number = [&](int maxDigits, int& out)
    {
        int digits = 0;
        out = 0;
        while (at < end && digits < maxDigits && value[at] >= '0' && value[at] <= '9')
        {
            out = out * 10 + (value[at++] - '0');
            ++digits;
        }
        return digits > 0;
    };
    const auto separator = [&](char c)
    {
        if (at >= end || value[at] != c)
            return false;
        ++at;
        return true;
    };
    int month, day, year, hour = 0, minute = 0, second = 0;
    if (!number(2, month) || !separator('/') || !number(2, day) || !separator('/') ||
        !number(4, year))
        return false;
    if (at < end)
    {
        if (!separator(' ') || !number(2, hour) || !separator(':') || !number(2, minute))
            return false;
        if (at < end && (!separator(':') || !number(2, second)))
            return false;
        if (at != end)
            return false;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    result->ctor(year, month, day, hour, minute, second, DateTimeKind::Local);
    return true;
}

int32_t DateTime::get_Year() const
{
    return CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds).year;
}

int32_t DateTime::get_Month() const
{
    return CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds).month;
}

int32_t DateTime::get_Day() const
{
    return CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds).day;
}

int32_t DateTime::get_Hour() const
{
    return CivilFromSeconds(get_Ticks() / kTicksPerSecond - kUnixEpochSeconds).hour;
}

int32_t DateTime::get_DayOfYear() const
{
    DateTime first;
    first.ctor(get_Year(), 1, 1, 0, 0, 0, get_Kind());
    return int32_t((get_Ticks() - first.get_Ticks()) / (86400 * kTicksPerSecond)) + 1;
}

double DateTime::SecondsSince(const DateTime& earlier) const
{
    return double(get_Ticks() - earlier.get_Ticks()) / double(kTicksPerSecond);
}

double DateTime::DaysSince(const DateTime& earlier) const
{
    return double(get_Ticks() - earlier.get_Ticks()) / double(kTicksPerSecond * 86400);
}

DateTime DateTimeMinValue()
{
    DateTime value{};
    value.ctor(0, DateTimeKind::Unspecified);
    return value;
}

DateTime DateTimeMaxValue()
{
    DateTime value{};
    value.ctor(DateTime::kMaxTicks, DateTimeKind::Unspecified);
    return value;
}

TAVIX_MANAGED_ENUM_METADATA(DateTimeKind, "mscorlib", "System", "DateTimeKind");
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::DateTime, "mscorlib", "System", "DateTime",
                                 DATE_TIME_MEMBERS);
