#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Puzzle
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

std::string TextOf(System::Object* object)
{
    return object != nullptr ? object->ToString()->ToUTF8() : std::string("Null");
}
}  // namespace Game::Puzzle
