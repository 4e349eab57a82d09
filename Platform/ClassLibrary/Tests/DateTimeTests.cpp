/*
 * Checks DateTime against known tick counts, out-of-range input and conversion to UTC. Values are
 * built through the constructors, then their ticks and kind are compared; failures are observed as
 * the class of the thrown exception. The conversion test first sets a named zone on the host, so
 * its expected values do not depend on the machine's own zone.
 */
#include <gtest/gtest.h>

#include "Platform/ClassLibrary/SystemDateTime.h"
#include "Platform/ClassLibrary/Tests/ThrownClass.h"
#include "Platform/Host/HostTime.h"

namespace
{
using System::DateTime;
using System::DateTimeKind;

DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
              int32_t second, DateTimeKind kind)
{
    DateTime value{};
    value.ctor(year, month, day, hour, minute, second, kind);
    return value;
}

TEST(DateTime, CalendarDatesCountTicksFromTheFirstDayOfYearOne)
{
    // A tick is 100 nanoseconds, so a day has 864000000000 of them. The first day of 1970 comes
    // 719162 days after tick zero, which gives 621355968000000000.
    struct Case
    {
        int32_t year, month, day, hour, minute, second;
        int64_t ticks;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000},
        {2001, 1, 1, 0, 0, 0, 631139040000000000},
        {2000, 2, 29, 12, 30, 15, 630874242150000000},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000},
    };
    for (const Case& c : cases)
    {
        const DateTime value =
            Make(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc);
        EXPECT_EQ(value.get_Ticks(), c.ticks) << c.year;
        EXPECT_EQ(value.get_Kind(), DateTimeKind::Utc);
    }
}

TEST(DateTime, FieldsOrTicksOutOfRangeRaise)
{
    auto* outOfRange = System::ArgumentOutOfRangeException::GetScriptingClassStatic();
    // The inner lambda copies the date, so nothing is constructed until it is called.
    const auto make = [](int32_t year, int32_t month, int32_t day)
    { return [=] { Make(year, month, day, 0, 0, 0, DateTimeKind::Utc); }; };
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2015, 2, 29)), outOfRange);
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(0, 1, 1)), outOfRange);
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2015, 13, 1)), outOfRange);
    // The counterpart of the first case: 2016 is a leap year, so 29 February exists and nothing is
    // thrown.
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2016, 2, 29)), nullptr);
    DateTime value{};
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { value.ctor(-1, DateTimeKind::Utc); }),
              outOfRange);
    // Zero ticks are valid, so here it is the kind alone that raises.
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { value.ctor(0, DateTimeKind(3)); }), outOfRange);
}

TEST(DateTime, LocalAndUnspecifiedTimesConvertToUTCInTheHostsZone)
{
    // One hour ahead of UTC in winter and two from the last Sunday of March to the last Sunday of
    // October. Noon on 1 July is therefore 10:00 UTC, while 1:00 on 1 January is midnight.
    HostSetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const int64_t hour = 3600 * DateTime::kTicksPerSecond;
    // Unspecified is read as local, and Utc keeps its ticks. In the last row 0:30 less one hour
    // would fall before tick zero, so the result is held at zero.
    struct Case
    {
        DateTime value;
        int64_t utcTicks;
    } cases[] = {
        {Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Local), 631139040000000000},
        {Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Unspecified), 631139040000000000},
        {Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Utc), 631139040000000000 + hour},
        {Make(2015, 7, 1, 12, 0, 0, DateTimeKind::Local),
         Make(2015, 7, 1, 10, 0, 0, DateTimeKind::Utc).get_Ticks()},
        {Make(1, 1, 1, 0, 30, 0, DateTimeKind::Local), 0},
    };
    for (const Case& c : cases)
    {
        const DateTime utc = c.value.ToUniversalTime();
        EXPECT_EQ(utc.get_Ticks(), c.utcTicks) << c.value.get_Ticks();
        EXPECT_EQ(utc.get_Kind(), DateTimeKind::Utc);
    }
    // Parts of a second are kept.
    DateTime precise{};
    precise.ctor(Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Local).get_Ticks() + 1234567,
                 DateTimeKind::Local);
    EXPECT_EQ(precise.ToUniversalTime().get_Ticks(), 631139040000000000 + 1234567);
    HostSetTimeZone(nullptr);
}
}  // namespace
