/*
 * Decides when to offer the link, using a counter and two flags kept in PlayerPrefs so that they
 * carry over between runs. Initialise must run before ShouldAsk, which otherwise works from an
 * unread counter and done flag.
 */
#include "Game/Services/LinkPrompt.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
const char* const kLinkPromptUrl = "https://tavix.example/rate";
const char* const kLinkPromptSecondUrl = "https://tavix.example/rate/other";
const char* const kLinkPromptCounterKey = "LinkPromptCounter";
const char* const kLinkPromptDoneKey = "LinkPromptDone";
const char* const kLinkPromptFirstKey = "LinkPromptFirst";

LinkPrompt* LinkPrompt::Instance = nullptr;

using System::String;
using TavixEngine::PlayerPrefs;

void LinkPrompt::ctor()
{
    LinkUrl = String::New(kLinkPromptUrl);
    SecondUrl = String::New(kLinkPromptSecondUrl);
    TriggerLevel = 8;
    Interval = 3;
}

void LinkPrompt::Initialise()
{
    Instance = this;
    AskCounter = PlayerPrefs::GetInt(String::New(kLinkPromptCounterKey), 0);
    Done = PlayerPrefs::GetInt(String::New(kLinkPromptDoneKey), 0) != 0;
}

// Not a plain query: until Done is set, each call either raises the stored counter or resets it,
// so call it once per decision.
bool LinkPrompt::ShouldAsk(int32_t level)
{
    if (Done)
        return false;
    const int32_t first = PlayerPrefs::GetInt(String::New(kLinkPromptFirstKey), 0);
    const bool firstOffer = first == 0 && level == TriggerLevel;
    // With TriggerLevel 8 and Interval 3, an offer at level 8 is followed by three refusals at
    // level 9 or above (counter 1, 2, 3), and the fourth check offers again. Refused checks at
    // lower levels count too.
    if (!firstOffer && (level <= TriggerLevel || AskCounter < Interval))
    {
        PlayerPrefs::SetInt(String::New(kLinkPromptCounterKey), ++AskCounter);
        return false;
    }
    // Any granted offer uses up the first one, even above TriggerLevel.
    if (first == 0)
        PlayerPrefs::SetInt(String::New(kLinkPromptFirstKey), 1);
    AskCounter = 0;
    PlayerPrefs::SetInt(String::New(kLinkPromptCounterKey), 0);
    return true;
}

void LinkPrompt::MarkDone()
{
    Done = true;
    PlayerPrefs::SetInt(String::New(kLinkPromptDoneKey), 1);
}

void LinkPrompt::RaiseRequested()
{
    if (Requested != nullptr)
        Requested->Invoke();
}

void LinkPrompt::add_Requested(System::Action* handler)
{
    Requested = System::Action::Combine(Requested, handler);
}

void LinkPrompt::remove_Requested(System::Action* handler)
{
    Requested = System::Action::Remove(Requested, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::LinkPrompt, "Game.Data", "Game.Puzzle",
                                 "LinkPrompt", LINK_PROMPT_MEMBERS);
