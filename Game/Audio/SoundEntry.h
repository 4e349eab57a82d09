#pragma once
// SoundEntry: one sound of the game, played by its name through the game
// sound player: a clip (or a set of clips, one drawn per play), a voice count,
// priority, volume and pitch, the spacing of batched plays and the least
// interval between plays. LayeredSoundEntry is a piece of music in layers
// that start together. Entries are equal when their names are.

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
using AudioClipList = System::Collections::Generic::List<TavixEngine::AudioClip*>;

class SoundEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(SoundEntry, System::Object)

    // The defaults; the name is the clip's when there is a clip.
    void ctor();
    void ctor(TavixEngine::AudioClip* clip);
    void ctor(TavixEngine::AudioClip* clip, System::String* name);
    void ctor(TavixEngine::AudioClip* clip, System::String* name, int32_t voices);

    // The working values from the base ones.
    void Reset();
    // Another SoundEntry of the same name.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

    System::String* Name;
    TavixEngine::AudioClip* Clip;
    System::ArrayOf<TavixEngine::AudioClip*>* Clips;
    int32_t Voices;
    bool Loop;
    int32_t Priority;
    float Volume;
    float Pitch;
    float Extra;
    float Spacing;
    float MinInterval;
    float CurrentVolume;
    float CurrentPitch;
    float CurrentExtra;
};

class LayeredSoundEntry : public SoundEntry
{
    TAVIX_MANAGED_CLASS(LayeredSoundEntry, SoundEntry)

    void ctor();
    // One voice per clip, in order.
    void ctor(AudioClipList* clips, System::String* name);

    AudioClipList* LayerClips;
};
}  // namespace Game::Puzzle
