/*
 * Checks DateTime arithmetic, range checks, conversion to UTC, formatting and parsing. Make builds
 * a value from calendar fields, and tests compare tick counts because those hold the full value at
 * once. The time zone belongs to the host rather than to a DateTime, so the conversion test sets
 * it before converting and resets it at the end.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Platform/Host/HostTime.h"

namespace
{
using System::DateTime;
using System::DateTimeKind;

// The constructor is an ordinary method called on a zeroed value, so a bad field raises from
// inside Make.
DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
              int32_t second, DateTimeKind kind)
{
    DateTime value{};
    value.ctor(year, month, day, hour, minute, second, kind);
    return value;
}

// A second is 10,000,000 ticks, so the last row, one second short of the year 10000, still ends in
// whole seconds. Day 60 for 29 February 2000 is 31 + 29, and 9999 is no leap year, hence 365.
TEST(DateTime, CalendarDatesCountTicksFromTheFirstDayOfYearOne)
{
    struct Case
    {
        int32_t year, month, day, hour, minute, second;
        int64_t ticks;
        int32_t dayOfYear;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, 1},
        {2001, 1, 1, 0, 0, 0, 631139040000000000, 1},
        {2000, 2, 29, 12, 30, 15, 630874242150000000, 60},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000, 365},
    };
    for (const Case& c : cases)
    {
        const DateTime value =
            Make(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc);
        EXPECT_EQ(value.get_Ticks(), c.ticks) << c.year;
        EXPECT_EQ(value.get_Kind(), DateTimeKind::Utc);
        EXPECT_EQ(value.get_DayOfYear(), c.dayOfYear) << c.year;
    }
}

TEST(DateTime, FieldsOrTicksOutOfRangeRaise)
{
    auto* outOfRange = System::ArgumentOutOfRangeException::GetScriptingClassStatic();
    // Returns a closure instead of building the date at once, so the exception is raised inside
    // ThrownClass. The fields are captured by value because they are gone by the time it runs.
    const auto make = [](int32_t year, int32_t month, int32_t day)
    { return [=] { Make(year, month, day, 0, 0, 0, DateTimeKind::Utc); }; };
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2015, 2, 29)), outOfRange);
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(0, 1, 1)), outOfRange);
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2015, 13, 1)), outOfRange);
    // The same day in a leap year must pass, which shows that the 2015 failure comes from the year
    // and not from the day number.
    EXPECT_EQ(ClassLibraryTests::ThrownClass(make(2016, 2, 29)), nullptr);
    DateTime value{};
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { value.ctor(-1, DateTimeKind::Utc); }),
              outOfRange);
    // Zero ticks are valid, so it is the kind that gets refused here.
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { value.ctor(0, DateTimeKind(3)); }), outOfRange);
}

TEST(DateTime, LocalAndUnspecifiedTimesConvertToUTCInTheHostsZone)
{
    // The zone is one hour ahead of UTC in winter and two in summer, with changes in March and
    // October. So 01:00 on 1 January becomes 00:00 and 12:00 on 1 July becomes 10:00. An
    // unspecified kind converts like a local one, and a UTC value stays as it is. Half past
    // midnight on the first day would fall before tick 0 and is held at 0.
    HostSetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const int64_t hour = 3600 * DateTime::kTicksPerSecond;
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
    // ToUniversalTime takes no zone, so the one set above would otherwise reach tests that run
    // later in the process.
    HostSetTimeZone(nullptr);
}
// The text carries no kind, so a parsed value comes back as Local; the inputs are Local for that
// reason. They include the first and last years to cover zero padding and the upper limit.
TEST(DateTime, TheGeneralParserReadsBackWhatTheStoredFormatWrites)
{
    const DateTime values[] = {
        Make(2026, 6, 1, 9, 5, 7, DateTimeKind::Local),
        Make(1, 1, 1, 0, 0, 0, DateTimeKind::Local),
        Make(9999, 12, 31, 23, 59, 59, DateTimeKind::Local),
        Make(2024, 2, 29, 18, 0, 0, DateTimeKind::Local),
    };
    System::String* format = System::String::New("MM/dd/yyyy HH:mm:ss");
    for (const DateTime& value : values)
    {
        System::String* text = value.ToString(format);
        DateTime read{};
        ASSERT_TRUE(DateTime::TryParse(text, &read)) << text->ToUTF8();
        EXPECT_EQ(read.get_Ticks(), value.get_Ticks()) << text->ToUTF8();
        EXPECT_EQ(read.get_Kind(), DateTimeKind::Local);
    }
    // Quoted text and a character after a backslash are copied literally, so 'dd' prints as dd and
    // not as the day. A letter without a meaning, here x, is copied too.
    EXPECT_EQ(Make(2026, 6, 1, 9, 5, 7, DateTimeKind::Utc)
                  .ToString(System::String::New("yyyy-MM-dd'T'HH\\:mm 'dd' x"))
                  ->ToUTF8(),
              "2026-06-01T09:05 dd x");
}

// A time needs at least hours and minutes, so "10" alone is refused, and 24:00 is not taken as
// midnight of the next day. Outer spaces and single digits are accepted.
TEST(DateTime, TheParserTakesShortFormsAndRefusesAnythingElse)
{
    const struct
    {
        const char* text;
        bool read;
        int32_t year, month, day, hour, minute, second;
    } cases[] = {
        {"6/1/2026", true, 2026, 6, 1, 0, 0, 0},
        {" 06/01/2026 7:08 ", true, 2026, 6, 1, 7, 8, 0},
        {"12/31/2026 23:59:59", true, 2026, 12, 31, 23, 59, 59},
        {"02/29/2024 00:00:00", true, 2024, 2, 29, 0, 0, 0},
        {"02/29/2026 00:00:00", false, 0, 0, 0, 0, 0, 0},
        {"13/01/2026", false, 0, 0, 0, 0, 0, 0},
        {"06/01/2026 24:00", false, 0, 0, 0, 0, 0, 0},
        {"06/01/2026 10", false, 0, 0, 0, 0, 0, 0},
        {"06/01/2026 10:00:00x", false, 0, 0, 0, 0, 0, 0},
        {"06-01-2026", false, 0, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0, 0},
        {"   ", false, 0, 0, 0, 0, 0, 0},
        {"06/01/0000", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        DateTime read{};
        EXPECT_EQ(DateTime::TryParse(System::String::New(c.text), &read), c.read) << c.text;
        if (c.read)
        {
            EXPECT_EQ(read.get_Year(), c.year) << c.text;
            EXPECT_EQ(read.get_Month(), c.month) << c.text;
            EXPECT_EQ(read.get_Day(), c.day) << c.text;
            EXPECT_EQ(read.get_Hour(), c.hour) << c.text;
            // The remainder within the hour checks minutes, seconds and any stray fraction
            // together: for 7:08 it must equal 480 seconds of ticks.
            EXPECT_EQ(read.get_Ticks() % (3600 * DateTime::kTicksPerSecond),
                      (c.minute * 60 + c.second) * DateTime::kTicksPerSecond)
                << c.text;
        }
    }
    DateTime untouched{};
    EXPECT_FALSE(DateTime::TryParse(nullptr, &untouched));
}

TEST(DateTime, DifferencesAndAddedDaysKeepFractions)
{
    const DateTime start = Make(2026, 3, 1, 0, 0, 0, DateTimeKind::Local);
    // One and a half days must not be cut to whole days: the result is 36 hours or 129600 seconds
    // later, at noon. Swapping the operands just flips the sign.
    const DateTime later = start.AddDays(1.5);
    EXPECT_DOUBLE_EQ(later.DaysSince(start), 1.5);
    EXPECT_DOUBLE_EQ(later.SecondsSince(start), 129600.0);
    EXPECT_DOUBLE_EQ(start.SecondsSince(later), -129600.0);
    EXPECT_EQ(later.get_Hour(), 12);
    EXPECT_EQ(System::DateTimeMaxValue().get_Year(), 9999);
    EXPECT_EQ(System::DateTimeMinValue().get_Ticks(), 0);
}
}  // namespace
