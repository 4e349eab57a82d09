/*
 * Fills, copies and queries a user's record: the scores by level and the picture to show. Both
 * constructors begin from a complete default state, so Progress is set even when there is nothing
 * to copy. The copy reads its progress from the source's save text and does not share the source's
 * object. The queries accept a null Progress, which other code can assign, and GetPicture also
 * depends on the user registry and keeps its last sprite in the record.
 */
#include "Game/Online/Cloud/CloudUserRecord.h"

#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
// The position is the avatar index, so the length and order must agree with the 0 to 5 range
// tested in GetPicture.
const char* const kAvatarKeys[6] = {"Avatar0", "Avatar1", "Avatar2",
                                    "Avatar3", "Avatar4", "Avatar5"};

System::String* CloudUserRecord::get_DefaultUserId()
{
    return System::String::New("Player");
}

void CloudUserRecord::ctor()
{
    CloudRecord::ctor();
    ProfileTextA = Name = get_DefaultUserId();
    Progress = New<Game::Data::PlayerSaveRecord>();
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
    // A plain CloudRecord has no progress, so the new record keeps the default one.
    if (auto* user = As<CloudUserRecord>(source))
    {
        // Changes made to the source's Progress after its text was written are not copied. If the
        // text can't be read, it is still copied, but Progress stays the default.
        ProgressJson = user->ProgressJson;
        if (Game::Data::PlayerSaveRecord* read = ReadSaveText(ProgressJson))
            Progress = read;
    }
}

float CloudUserRecord::GetLevelScore(int32_t level)
{
    if (Progress == nullptr)
        return -1.0f;
    Game::Data::LevelResultRecord* result = Progress->FindLevelResult(level);
    return result != nullptr ? result->BestScore : -1.0f;
}

LevelScoreMap* CloudUserRecord::GetLevelScores()
{
    auto* scores = New<LevelScoreMap>();
    Game::Data::LevelResultList* results =
        Progress != nullptr ? Progress->get_LevelResults() : nullptr;
    for (int32_t i = 0; results != nullptr && i < results->get_Count(); ++i)
    {
        // The key test keeps Add from throwing on a repeated level and lets the first result win:
        // scores 50 and then 80 for level 3 give 50.
        Game::Data::LevelResultRecord* result = results->get_Item(i);
        if (result != nullptr && !scores->ContainsKey(result->Level))
            scores->Add(result->Level, result->BestScore);
    }
    return scores;
}

// Reads Image without a check, so the caller must have made sure that it exists.
TavixEngine::Sprite* CloudUserRecord::ImageSprite()
{
    using TavixEngine::Object;
    const float width = static_cast<float>(Image->get_width());
    const float height = static_cast<float>(Image->get_height());
    if (Object::op_Implicit(imageSprite))
    {
        TavixEngine::Rect rect = imageSprite->get_rect();
        // The size is compared as well, because a texture can be resized and remain the same
        // object, which would leave the sprite's rectangle wrong.
        if (imageSprite->get_texture() == Image && rect.m_Width == width && rect.m_Height == height)
            return imageSprite;
        Object::Destroy(imageSprite);
    }
    TavixEngine::Rect whole{};
    whole.ctor(0.0f, 0.0f, width, height);
    imageSprite = TavixEngine::Sprite::Create(Image, whole, TavixEngine::Vector2{0.5f, 0.5f});
    return imageSprite;
}

TavixEngine::Sprite* CloudUserRecord::GetPicture()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    if (registry == nullptr)
        return nullptr;
    // A connected user whose picture has not arrived falls through to the avatar.
    if (registry->IsConnected(UserKind::SocialNetwork) && TavixEngine::Object::op_Implicit(Image))
        return ImageSprite();
    Game::Data::AvatarCatalog* avatars = registry->avatarCatalog;
    if (!TavixEngine::Object::op_Implicit(avatars) || Progress == nullptr)
        return nullptr;
    System::String* key = Progress->PlayerName;
    // Index 2 gives "Avatar2"; -1 or 6 would read outside the array and so keeps the player name
    // as the key.
    if (Progress->ChoiceIndex >= 0 && Progress->ChoiceIndex <= 5)
        key = System::String::New(kAvatarKeys[Progress->ChoiceIndex]);
    return avatars->GetPicture(key);
}

Game::Data::PlayerSaveRecord* ReadSaveText(System::String* text)
{
    if (text == nullptr || text->get_Length() == 0)
        return nullptr;
    return Game::Data::PlayerSaveRecord::FromJson(Game::Data::RecordJson::ParseOrNull(text));
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::CloudUserRecord, "Game.Online", "Game.Online",
                                 "CloudUserRecord", CLOUD_USER_RECORD_MEMBERS);
