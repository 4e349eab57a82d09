/*
 * Holds the texts and the non-template helpers shared by the singleton templates. Types that were
 * destroyed are recorded as pointers to their reset functions, which lets one untyped list serve
 * every T until it is drained.
 */
#include "Game/Board/Shared/SingletonBehaviour.h"

#include <algorithm>
#include <vector>

namespace Game::Board
{
const char* const kSingletonQuitWarningHead = "Singleton instance of ";
const char* const kSingletonQuitWarningTail =
    " was asked for after it was destroyed on quit; answering null.";
const char* const kSingletonDuplicateError =
    "More than one singleton of one type is loaded; reopening the scene may fix it.";
const char* const kSingletonRootName = "Singletons";
const char* const kSingletonNamePrefix = "(singleton) ";
const char* const kSingletonCreatedLogHead = "An instance of ";
const char* const kSingletonCreatedLogMiddle = " was needed, so ";
const char* const kSingletonCreatedLogTail = " was created and kept across scene loads.";
const char* const kSingletonFoundLogHead = "Using the singleton instance already made: ";

System::String* JoinTexts(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string& piece : pieces)
        text += piece;
    return System::String::New(text.c_str(), text.size());
}

namespace
{
// Guards s_Destroyed, the one list shared by all singleton types.
std::mutex s_DestroyedLock;
std::vector<void (*)()> s_Destroyed;
}  // namespace

void NoteSingletonDestroyed(void (*forget)())
{
    std::lock_guard<std::mutex> guard(s_DestroyedLock);
    // Keeps each reset function once, however many instances of its type are destroyed.
    if (std::find(s_Destroyed.begin(), s_Destroyed.end(), forget) == s_Destroyed.end())
        s_Destroyed.push_back(forget);
}

void ForgetDestroyedSingletons()
{
    // The list is swapped out under the lock and run after its release, so a reset function that
    // records a type again would not deadlock on this non-recursive mutex.
    std::vector<void (*)()> destroyed;
    {
        std::lock_guard<std::mutex> guard(s_DestroyedLock);
        destroyed.swap(s_Destroyed);
    }
    for (void (*forget)() : destroyed)
        forget();
}

std::string TextOf(System::Object* object)
{
    return object != nullptr ? object->ToString()->ToUTF8() : std::string("Null");
}
}  // namespace Game::Board
