#pragma once
// CloudUserRecord: a person with their progress, as the "Users" table keeps
// them: the save record and the save JSON text it was last stored as.

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/Social/CloudRecord.h"

namespace Game::Online
{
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

    Puzzle::PlayerSaveRecord* Progress;
    System::String* ProgressJson;
};

// The save record a save text holds; null for a text that is empty or no JSON.
Puzzle::PlayerSaveRecord* ReadSaveText(System::String* text);
}  // namespace Game::Online
