#pragma once
// System.DateTime: a calendar instant as 100-nanosecond ticks since
// 1 January 0001, 00:00, with its kind (unspecified, UTC or local). Local
// times are read in the host's time zone.

#include <cstdint>

#include "Platform/ScriptRuntime/ManagedClass.h"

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
    // "MM/dd/yyyy HH:mm:ss", as the invariant culture writes it.
    String* ToString() const;

    // The ticks in the low 62 bits, the kind in the top two.
    uint64_t m_DateData;
};
}  // namespace System
