// The age gate on a fixed wall clock: the 14 × 365-day rule, the sticky
// restricted mode and its event, and the stored birth date's edge texts.

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "Game/Services/SettingsManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;

namespace
{
// Lives outside the listener, so the tests can read and clear it without holding the listener
// object.
std::vector<bool> g_Heard;
}  // namespace

#define RESTRICTED_MODE_LISTENER_MEMBERS(X) X(Method, Heard)

// Records every RestrictedModeChanged it hears.
class RestrictedModeListener : public System::Object
{
    TAVIX_MANAGED_CLASS(RestrictedModeListener, System::Object)

    void Heard(bool on) { g_Heard.push_back(on); }

    TAVIX_MANAGED_MEMBERS(RESTRICTED_MODE_LISTENER_MEMBERS)
};

namespace
{
// 1 June 2026, 12:00:00 UTC.
constexpr double kGateNoon = 1780315200.0;

using System::DateTime;

DateTime DaysBack(double days)
{
    // Counted from the fixed clock, so a birth date can sit exactly on the limit.
    return DateTime::get_Now().AddDays(-days);
}

class SettingsManagerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        // In this notation the sign is reversed: the zone is one hour ahead of UTC, with no summer
        // time. Noon UTC is therefore 13:00 local, the hour used for the calendar date below.
        HostSetTimeZone("CET-1");
        HostSetWallClock(kGateNoon);
        TavixEngine::PlayerPrefs::DeleteAll();
        g_Heard.clear();
        // The base fixture's reset does not cover this manager, so its quitting flag, its two
        // results and its event are cleared here by hand. The clock is set first, so nothing the
        // manager does reads the real time.
        SingletonBehaviour<SettingsManager>::s_Quitting = false;
        m_Settings = SettingsManager::get_Instance();
        m_Settings->IsOldEnough = m_Settings->IsEvaluated = false;
        // Emptied before the listener is added, so exactly one listener hears each change.
        SettingsManager::RestrictedModeChanged = nullptr;
        SettingsManager::add_RestrictedModeChanged(
            RestrictedModeHandler::Bind<&RestrictedModeListener::Heard>(
                New<RestrictedModeListener>()));
    }
    void TearDown() override
    {
        SettingsManager::RestrictedModeChanged = nullptr;
        TavixEngine::PlayerPrefs::DeleteAll();
        HostSetWallClock(NAN);
        HostSetTimeZone(nullptr);
        ServicesScene::TearDown();
    }
    // The error line of each switch change, in order.
    static void ExpectSwitched(std::initializer_list<bool> values)
    {
        // Each change of the switch logs an error line, so a test announces every change, in
        // order, before the call that causes it.
        for (bool on : values)
            TestLog::ExpectError(std::string("SettingsManager: restricted mode ") +
                                 (on ? "True" : "False"));
    }
    static void StoreDate(DateTime date)
    {
        // Writes the stored text directly, past SetBirthDate, so nothing is evaluated until the
        // test asks for it.
        TavixEngine::PlayerPrefs::SetString(Str(kBirthDateKey), date.ToString());
    }

    SettingsManager* m_Settings = nullptr;
};

TEST_F(SettingsManagerTest, NoDateIsNotOldEnoughAndLeavesTheSwitchOff)
{
    EXPECT_EQ(m_Settings->MinimumAgeYears, 14);
    m_Settings->ResetEntryFlag();
    EXPECT_TRUE(m_Settings->get_IsEvaluated());
    EXPECT_FALSE(m_Settings->get_IsOldEnough());
    EXPECT_FALSE(SettingsManager::IsRestrictedMode());
    // The key is absent, not stored as off: an evaluation without a date does not touch the switch
    // at all.
    EXPECT_FALSE(TavixEngine::PlayerPrefs::HasKey(Str(kRestrictedModeKey)));
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(SettingsManagerTest, TheRuleCountsDaysWithoutLeapDays)
{
    // The limit is 14 × 365 = 5110 days and is inclusive. Moving the birth date 60 seconds later
    // leaves 5109 days, 23 hours and 59 minutes, which fails.
    const struct
    {
        const char* name;
        DateTime date;
        bool passes;
    } cases[] = {
        {"exactly 5110 days", DaysBack(5110.0), true},
        {"a minute short", DaysBack(5110.0).AddSeconds(60.0), false},
        // 1 June 2012: 14 calendar years, four leap days (5,114 days).
        {"14 calendar years",
         []
         {
             DateTime d{};
             d.ctor(2012, 6, 1, 13, 0, 0, System::DateTimeKind::Local);
             return d;
         }(),
         true},
        {"20 years", DaysBack(20 * 365.0), true},
    };
    for (const auto& c : cases)
    {
        // The case that fails turns the switch on, and a switch that is on would make the
        // following cases fail too, so the stored values are wiped before each one.
        TavixEngine::PlayerPrefs::DeleteAll();
        g_Heard.clear();
        if (!c.passes)
            ExpectSwitched({true});
        // Storing the date also evaluates it, so the results can be read straight away.
        m_Settings->SetBirthDate(c.date);
        EXPECT_EQ(m_Settings->get_IsOldEnough(), c.passes) << c.name;
        EXPECT_EQ(m_Settings->PassesAgeTest(), c.passes) << c.name;
        EXPECT_EQ(SettingsManager::IsRestrictedMode(), !c.passes) << c.name;
        EXPECT_EQ(g_Heard, c.passes ? std::vector<bool>{} : std::vector<bool>{true}) << c.name;
    }
}

TEST_F(SettingsManagerTest, TheSwitchIsStickyWhileAYoungDateIsStored)
{
    ExpectSwitched({true});
    m_Settings->SetRestrictedMode(true);
    StoreDate(DaysBack(40 * 365.0));
    m_Settings->Evaluate();
    EXPECT_FALSE(m_Settings->get_IsOldEnough());
    // The two answers differ here: with the switch on, the evaluated result is false even for 40
    // years, while the bare age test looks at the date alone.
    EXPECT_TRUE(m_Settings->PassesAgeTest());  // the switch is not consulted

    StoreDate(DaysBack(10 * 365.0));
    g_Heard.clear();
    ExpectSwitched({false, true});
    m_Settings->SetRestrictedMode(false);
    // The request to switch off is carried out and heard, then the evaluation that follows finds
    // 10 years, under the limit, and switches on again. Hence two events and two log lines from
    // one call.
    EXPECT_EQ(g_Heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(SettingsManager::IsRestrictedMode());
    EXPECT_FALSE(m_Settings->get_IsOldEnough());
    EXPECT_TRUE(m_Settings->get_IsEvaluated());

    // Cleared, the switch can go off and stays off.
    SettingsManager::ClearBirthDate();
    // Clearing the date does not release the switch by itself; it takes the explicit call below.
    EXPECT_TRUE(SettingsManager::IsRestrictedMode());  // nothing re-evaluated
    ExpectSwitched({false});
    m_Settings->SetRestrictedMode(false);
    EXPECT_FALSE(SettingsManager::IsRestrictedMode());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(kRestrictedModeKey), -1), 0);
}

TEST_F(SettingsManagerTest, EdgeDatesAndUnreadableTextsCountAsNoDate)
{
    for (const DateTime& edge : {System::DateTimeMinValue(), System::DateTimeMaxValue()})
    {
        m_Settings->SetBirthDate(edge);
        // The default "none" would show if the key were missing, so an empty result means that an
        // empty text was stored. Both ends of the date range are written that way and read back as
        // tick 0.
        EXPECT_EQ(Utf8(TavixEngine::PlayerPrefs::GetString(Str(kBirthDateKey), Str("none"))), "");
        EXPECT_FALSE(m_Settings->get_IsOldEnough());
        EXPECT_FALSE(SettingsManager::IsRestrictedMode());
        EXPECT_EQ(SettingsManager::GetBirthDate().get_Ticks(), 0);
    }
    // There is no month 31, so the text fails whichever of the first two numbers is taken as the
    // month. It is reported and then treated like a missing date.
    TavixEngine::PlayerPrefs::SetString(Str(kBirthDateKey), Str("31/31/1990"));
    TestLog::ExpectWarning("SettingsManager: unreadable birth date: 31/31/1990");
    m_Settings->Evaluate();
    EXPECT_FALSE(m_Settings->get_IsOldEnough());
    EXPECT_FALSE(m_Settings->PassesAgeTest());
    EXPECT_FALSE(SettingsManager::IsRestrictedMode());
    EXPECT_EQ(SettingsManager::GetBirthDate().get_Ticks(), 0);

    const DateTime stored = DaysBack(7000.0);
    StoreDate(stored);
    // Compared in whole seconds, as the date passes through its text form.
    EXPECT_EQ(SettingsManager::GetBirthDate().get_Ticks() / DateTime::kTicksPerSecond,
              stored.get_Ticks() / DateTime::kTicksPerSecond);
    // Holds for the whole test: no edge date or unreadable text moved the switch, even for a
    // moment.
    EXPECT_TRUE(g_Heard.empty());
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::RestrictedModeListener, "Game.Data.Tests", "DataTests",
                                 "RestrictedModeListener", RESTRICTED_MODE_LISTENER_MEMBERS);
