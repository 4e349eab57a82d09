#include "Game/Online/Social/CloudRecord.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
const char* const kCloudRecordIdAttribute = "FBUserId";

void CloudRecord::ctor()
{
    System::String* empty = System::String::New("");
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
    const std::string text = "Request " + TextOrNull(Id) + " from " + TextOrNull(UserId) + ": " +
                             TextOrNull(Text) + " (object " + TextOrNull(ObjectId) + ", " +
                             (Kind == Tavix::Social::ActionType::Send ? "Send" : "AskFor") + ")";
    return System::String::New(text.c_str());
}

}  // namespace Game::Online

TAVIX_MANAGED_CLASS_METADATA(Game::Online::CloudRecord, "Game.Online", "Game.Online", "CloudRecord")
{
    using R = Game::Online::CloudRecord;
    b.Field("Id", &R::Id, kScriptingFieldPrivate);
    b.Field("ProfileTextA", &R::ProfileTextA, kScriptingFieldPrivate);
    b.Field("Name", &R::Name, kScriptingFieldPrivate);
    b.Field("ProfileTextB", &R::ProfileTextB, kScriptingFieldPrivate);
    b.Field("Score", &R::Score, kScriptingFieldPrivate);
    b.Field("PictureUrl", &R::PictureUrl, kScriptingFieldPrivate);
    b.Field("Image", &R::Image, kScriptingFieldPrivate);
    b.Field("IsPlayer", &R::IsPlayer, kScriptingFieldPrivate);
    b.Method(".ctor", &R::ctor);
    b.Method("get_Id", &R::get_Id);
    b.Method("set_Id", &R::set_Id);
    b.Method("get_ProfileTextA", &R::get_ProfileTextA);
    b.Method("set_ProfileTextA", &R::set_ProfileTextA);
    b.Method("get_Name", &R::get_Name);
    b.Method("set_Name", &R::set_Name);
    b.Method("get_ProfileTextB", &R::get_ProfileTextB);
    b.Method("set_ProfileTextB", &R::set_ProfileTextB);
    b.Method("get_Score", &R::get_Score);
    b.Method("set_Score", &R::set_Score);
    b.Method("get_PictureUrl", &R::get_PictureUrl);
    b.Method("set_PictureUrl", &R::set_PictureUrl);
    b.Method("get_Image", &R::get_Image);
    b.Method("set_Image", &R::set_Image);
    b.Method("get_IsPlayer", &R::get_IsPlayer);
    b.Method("set_IsPlayer", &R::set_IsPlayer);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::RequestRecord, "Game.Online", "Game.Online",
                             "RequestRecord")
{
    using R = Game::Online::RequestRecord;
    b.Field("Id", &R::Id);
    b.Field("Text", &R::Text);
    b.Field("UserId", &R::UserId);
    b.Field("UserName", &R::UserName);
    b.Field("Kind", &R::Kind);
    b.Field("ObjectId", &R::ObjectId);
    b.Method(".ctor", &R::ctor);
    b.Method("ToString", &R::ToString);
}
