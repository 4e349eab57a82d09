#pragma once
// System.DateTime: a calendar instant as 100-nanosecond ticks since
// 1 January 0001, 00:00, with its kind (unspecified, UTC or local). Local
// times are read in the host's time zone.

#include <cstdint>

#include "Kits/ScriptRuntime/ManagedClass.h"

namespace System
{
class String;

enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};
TAVIX_MANAGED_ENUM(DateTimeKind)

#define DATE_TIME_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    /* The ticks in the low 62 bits, the kind in the top two. */                                   \
    X(FieldAs, "dateData", uint64_t, m_DateData, kScriptingFieldPrivate)                           \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (DateTime::*)(int64_t, System::DateTimeKind)>(&DateTime::ctor))             \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (DateTime::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,         \
                                     System::DateTimeKind)>(&DateTime::ctor))                      \
    X(Methods, get_Ticks, get_Kind, ToUniversalTime, get_Now, AddSeconds, AddDays)                 \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (DateTime::*)() const>(&DateTime::ToString))                     \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (DateTime::*)(System::String*) const>(&DateTime::ToString))      \
    X(Methods, get_Year, get_Month, get_Day, get_Hour)

struct DateTime
{
    TAVIX_MANAGED_STRUCT(DateTime)

    static constexpr int64_t kTicksPerSecond = 10000000;
    // 31 December 9999, 23:59:59.9999999.
    static constexpr int64_t kMaxTicks = 3155378975999999999;

    // Ticks outside 0 to kMaxTicks, or a kind that is none of the three, raise
    // System.ArgumentOutOfRangeException.
    void ctor(int64_t ticks, DateTimeKind kind);
    // A calendar date and time; fields out of range raise it too.
    void ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
              int32_t second, DateTimeKind kind);

    int64_t get_Ticks() const;
    DateTimeKind get_Kind() const;
    // UTC times as they are; local and unspecified ones read as local times,
    // kept within the representable range.
    DateTime ToUniversalTime() const;
    // The host's wall clock as a local time.
    static DateTime get_Now();
    // The same kind, whole ticks added (rounded to the nearest millisecond);
    // a result out of range raises System.ArgumentOutOfRangeException.
    DateTime AddSeconds(double value) const;
    // The same kind, whole days added (as AddSeconds with days * 86400).
    DateTime AddDays(double value) const;
    // "MM/dd/yyyy HH:mm:ss", as the invariant culture writes it.
    String* ToString() const;
    // A custom format: "yyyy", "MM", "dd", "HH", "mm" and "ss" are the fields
    // with leading zeros; '\\' takes the next character and quotes enclose
    // text as it stands; every other character is written as it stands.
    String* ToString(String* format) const;
    // The general parser of our one culture: "MM/dd/yyyy", optionally followed
    // by " HH:mm" or " HH:mm:ss" (one or two digits each, four for the year),
    // spaces around it ignored. A local time; false for any other text, null
    // or an impossible date.
    static bool TryParse(String* text, DateTime* result);

    // The calendar fields of the ticks.
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_Hour() const;
    // 1 for 1 January, up to 366.
    int32_t get_DayOfYear() const;
    // This time less another, by their ticks (kinds not converted).
    double SecondsSince(const DateTime& earlier) const;
    double DaysSince(const DateTime& earlier) const;

    TAVIX_MANAGED_MEMBERS(DATE_TIME_MEMBERS)
};

// The earliest and latest representable times, of unspecified kind.
DateTime DateTimeMinValue();
DateTime DateTimeMaxValue();
}  // namespace System
