#pragma once
// CloudUserRecord: a person with their progress, as the "Users" table keeps
// them: the save record and the save JSON text it was last stored as; their
// scores by level and the picture the game shows for them.

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/Social/CloudRecord.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Online
{
using LevelScoreMap = System::Collections::Generic::Dictionary<int32_t, float>;

// The avatar catalogue's keys of the avatar indices 0 to 5.
extern const char* const kAvatarKeys[6];

#define CLOUD_USER_RECORD_MEMBERS(X)                                                               \
    X(Field, Game::Data::PlayerSaveRecord*, Progress, kScriptingFieldPublic)                       \
    X(Field, System::String*, ProgressJson, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Sprite*, imageSprite, kScriptingFieldPrivate)                            \
    X(MethodAs, ".ctor", static_cast<void (CloudUserRecord::*)()>(&CloudUserRecord::ctor))         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (CloudUserRecord::*)(CloudRecord*)>(&CloudUserRecord::ctor))                \
    X(Methods, get_DefaultUserId, GetLevelScore, GetLevelScores, GetPicture)

class CloudUserRecord : public CloudRecord
{
    TAVIX_MANAGED_CLASS(CloudUserRecord, CloudRecord)

    // Empty id, the default name in the first two profile texts, a new
    // initialised save record and no save text.
    void ctor();
    // The default state, then the source's id, profile texts, picture, score,
    // picture address and player flag; from a user record also its save text
    // and a save record read from that text.
    void ctor(CloudRecord* source);

    // The name a record shows before its profile arrives.
    static System::String* get_DefaultUserId();

    // The best score of the level's first result; -1 without a progress or a result.
    virtual float GetLevelScore(int32_t level);
    // A new map of level number to score, the first result of a level winning.
    virtual LevelScoreMap* GetLevelScores();
    // The network picture while the registry has the social network connected
    // (one sprite, kept by the record while the picture stays the same, and
    // destroyed when it changes: callers ask again after a change); else
    // the registry's avatar of the progress's avatar index (0 to 5) or, for
    // another index, of the player name; null without an avatar catalogue.
    virtual TavixEngine::Sprite* GetPicture();

    TAVIX_MANAGED_MEMBERS(CLOUD_USER_RECORD_MEMBERS)

private:
    // The sprite over the whole network picture, made once for each picture
    // (and size) and destroyed when the record makes the next one.
    TavixEngine::Sprite* ImageSprite();
};

// The save record a save text holds; null for a text that is empty or no JSON.
Game::Data::PlayerSaveRecord* ReadSaveText(System::String* text);
}  // namespace Game::Online
