#include "Game/Online/Cloud/CloudUserRecord.h"

#include "Game/Data/Records/RecordJson.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
System::String* CloudUserRecord::get_DefaultUserId()
{
    return System::String::New("Player");
}

void CloudUserRecord::ctor()
{
    CloudRecord::ctor();
    ProfileTextA = Name = get_DefaultUserId();
    Progress = New<Puzzle::PlayerSaveRecord>();
    Progress->Initialise();
}

void CloudUserRecord::ctor(CloudRecord* source)
{
    ctor();
    if (source == nullptr)
        return;
    Id = source->Id;
    ProfileTextA = source->ProfileTextA;
    Name = source->Name;
    ProfileTextB = source->ProfileTextB;
    Image = source->Image;
    Score = source->Score;
    PictureUrl = source->PictureUrl;
    IsPlayer = source->IsPlayer;
    if (auto* user = As<CloudUserRecord>(source))
    {
        ProgressJson = user->ProgressJson;
        if (Puzzle::PlayerSaveRecord* read = ReadSaveText(ProgressJson))
            Progress = read;
    }
}

Puzzle::PlayerSaveRecord* ReadSaveText(System::String* text)
{
    if (text == nullptr || text->get_Length() == 0)
        return nullptr;
    return Puzzle::PlayerSaveRecord::FromJson(Puzzle::RecordJson::ParseOrNull(text));
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_METADATA(Game::Online::CloudUserRecord, "Game.Online", "Game.Online",
                             "CloudUserRecord")
{
    using R = Game::Online::CloudUserRecord;
    b.Field("Progress", &R::Progress);
    b.Field("ProgressJson", &R::ProgressJson);
    b.Method(".ctor", static_cast<void (R::*)()>(&R::ctor));
    b.Method(".ctor", static_cast<void (R::*)(Game::Online::CloudRecord*)>(&R::ctor));
    b.Method("get_DefaultUserId", &R::get_DefaultUserId);
}
