/*
 * Keeps a capped count of lives and credits lives once the stored due moment has passed. No timer
 * runs here: elapsed time is settled when GetSecondsToNextLife, LoadNextLifeTime or UseLife below
 * the maximum reaches RefillByElapsedTime. AddLives and UseLife pass the new count to the progress
 * manager, while the due moment goes to the preferences. Initialise must come first, since the
 * count, the maximum and the interval are read from the save data there.
 */
#include "Game/Services/LivesManager.h"

#include <cmath>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;
using System::DateTime;
using System::String;

const char* const kNextLifeTimeKey = "NextLifeTime";
// What DateTime::TryParse reads back to the second.
const char* const kStoredDateTimeFormat = "MM/dd/yyyy HH:mm:ss";

namespace
{
const char* const kUnreadableNextLifeLogText = "LivesManager: unreadable next life time: ";
}  // namespace

void LivesManager::Initialise()
{
    if (initialised)
        return;
    initialised = true;
    ProgressManager* progress = ProgressManager::get_Instance();
    Lives = progress->GetLives();
    PlayerSaveRecord* record = progress->GetSaveRecord();
    RefillSeconds = record->CounterInterval;
    MaxLives = record->CounterMax;
    // Comes last because its refill check compares Lives with MaxLives and divides by
    // RefillSeconds.
    LoadNextLifeTime();
}

bool LivesManager::HasLives()
{
    return MaxLives >= 1 && Lives > 0;
}

void LivesManager::AddLives(int32_t count)
{
    if (Lives >= MaxLives)
        return;
    Lives += count;
    if (Lives >= MaxLives)
    {
        // With 4 of 5 lives, adding 3 gives 7, which is cut to 5. Nothing is pending at the
        // maximum, so the due moment becomes now.
        Lives = MaxLives;
        NextLifeTime = DateTime::get_Now();
        SaveNextLifeTime();
    }
    ProgressManager::get_Instance()->SetLives(Lives);
}

void LivesManager::UseLife()
{
    // Tested before the life is taken, while a full count can still be seen. Going from 5 of 5 to
    // 4 starts a whole interval; going from 4 to 3 leaves a running countdown alone.
    if (Lives >= MaxLives || GetSecondsToNextLife() <= 0.0)
    {
        NextLifeTime = DateTime::get_Now().AddSeconds(double(RefillSeconds));
        SaveNextLifeTime();
    }
    if (Lives >= 1)
        --Lives;
    ProgressManager::get_Instance()->SetLives(Lives);
}

double LivesManager::GetSecondsToNextLife()
{
    RefillByElapsedTime();
    // Rounding up keeps a started second: 12.3 gives 13. A moment passed by less than a second
    // gives 0, and one passed by 3 seconds gives -1.
    const double seconds = std::ceil(NextLifeTime.SecondsSince(DateTime::get_Now()));
    return seconds < 0.0 ? -1.0 : seconds;
}

void LivesManager::RefillByElapsedTime()
{
    const DateTime now = DateTime::get_Now();
    const double since = std::floor(float(now.SecondsSince(NextLifeTime)));
    // A due moment still ahead gives a negative number and ends here; the negated test also stops
    // a NaN.
    if (!(since >= 0.0) || Lives >= MaxLives)
        return;
    // A moment centuries ago (a default date) is as many seconds as an int holds.
    const int32_t elapsed = since < double(INT32_MAX) ? int32_t(since) : INT32_MAX;
    // A negative interval (never stored) counts as 0: no interval has passed.
    const int32_t intervals = RefillSeconds > 0 ? elapsed / RefillSeconds : 0;
    AddLives(intervals >= 1 ? intervals : 1);
    if (Lives < MaxLives)
    {
        // With an interval of 600 and 100 seconds elapsed, the wait is 1 * 600 - 100 = 500
        // seconds. An interval of 0 or less gives a wait below 1, so the due moment becomes now.
        const double wait = double(intervals + 1) * double(RefillSeconds) - double(elapsed);
        NextLifeTime = wait >= 1.0 ? now.AddSeconds(wait) : now;
    }
    else
        NextLifeTime = now;
    SaveNextLifeTime();
}

void LivesManager::LoadNextLifeTime()
{
    const DateTime now = DateTime::get_Now();
    String* text = TavixEngine::PlayerPrefs::GetString(
        String::New(kNextLifeTimeKey), now.ToString(String::New(kStoredDateTimeFormat)));
    NextLifeTime = now;
    if (text != nullptr && text->get_Length() > 0 && !DateTime::TryParse(text, &NextLifeTime))
    {
        GameLog::LogWarning(String::Concat(String::New(kUnreadableNextLifeLogText), text));
        // Set again because a failed TryParse may have overwritten the value.
        NextLifeTime = now;
    }
    RefillByElapsedTime();
}

void LivesManager::SaveNextLifeTime()
{
    TavixEngine::PlayerPrefs::SetString(String::New(kNextLifeTimeKey),
                                        NextLifeTime.ToString(String::New(kStoredDateTimeFormat)));
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::LivesManager, "Game.Data", "Game.Puzzle",
                                 "LivesManager", LIVES_MANAGER_MEMBERS);
