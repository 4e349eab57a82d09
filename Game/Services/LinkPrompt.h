#pragma once
// LinkPrompt: when the map offers the player to open the game's web address,
// and whether the player has done so (for good, across runs). The map asks
// with a level number; the prompt screen listens to Requested while shown.

#include <cstdint>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Services
{
// The two addresses, and the preferences of the counter, the done flag and
// the first offer.
extern const char* const kLinkPromptUrl;
extern const char* const kLinkPromptSecondUrl;
extern const char* const kLinkPromptCounterKey;
extern const char* const kLinkPromptDoneKey;
extern const char* const kLinkPromptFirstKey;

#define LINK_PROMPT_MEMBERS(X)                                                                     \
    X(Field, System::String*, LinkUrl, kScriptingFieldPublic)                                      \
    X(Field, System::String*, SecondUrl, kScriptingFieldPublic)                                    \
    X(Field, int32_t, TriggerLevel, kScriptingFieldPublic)                                         \
    X(Field, int32_t, Interval, kScriptingFieldPublic)                                             \
    X(Field, int32_t, AskCounter, kScriptingFieldPublic)                                           \
    X(Field, bool, Done, kScriptingFieldPublic)                                                    \
    X(Field, System::Action*, Requested, kScriptingFieldPublic)                                    \
    X(Static, LinkPrompt*, Instance, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Methods, Start, Initialise, get_Instance, ShouldAsk, MarkDone, RaiseRequested)               \
    X(Event, Requested)

class LinkPrompt : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LinkPrompt, TavixEngine::MonoBehaviour)

    void ctor();
    void Start() { Initialise(); }
    // The current instance; the counter and the done flag read.
    void Initialise();
    static LinkPrompt* get_Instance() { return Instance; }
    // The first offer at TriggerLevel (or later once the counter reached the
    // interval), then one above it every Interval checks; never once done.
    bool ShouldAsk(int32_t level);
    void MarkDone();
    void RaiseRequested();
    void add_Requested(System::Action* handler);
    void remove_Requested(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(LINK_PROMPT_MEMBERS)
};
}  // namespace Game::Services
