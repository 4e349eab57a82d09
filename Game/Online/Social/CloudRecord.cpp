/*
 * Gives a new record its empty texts, turns a request record into one line for logs, and registers
 * both classes.
 */
#include "Game/Online/Social/CloudRecord.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
const char* const kCloudRecordIdAttribute = "FBUserId";

void CloudRecord::ctor()
{
    System::String* empty = System::String::New("");
    // The four texts share one string object; the remaining fields keep their zero values.
    Id = ProfileTextA = Name = ProfileTextB = empty;
}

namespace
{
std::string TextOrNull(System::String* text)
{
    return text != nullptr ? text->ToUTF8() : "null";
}
}  // namespace

System::String* RequestRecord::ToString()
{
    // With an id of 5, a sender of 9, the text "hi" and no object this gives "Request 5 from 9: hi
    // (object null, AskFor)".
    const std::string text = "Request " + TextOrNull(Id) + " from " + TextOrNull(UserId) + ": " +
                             TextOrNull(Text) + " (object " + TextOrNull(ObjectId) + ", " +
                             (Kind == Tavix::Social::ActionType::Send ? "Send" : "AskFor") + ")";
    return System::String::New(text.c_str());
}

}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::CloudRecord, "Game.Online", "Game.Online",
                                 "CloudRecord", CLOUD_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RequestRecord, "Game.Online", "Game.Online",
                                 "RequestRecord", REQUEST_RECORD_MEMBERS);
