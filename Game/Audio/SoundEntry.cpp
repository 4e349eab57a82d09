/*
 * Builds sound entries and gives them their identity, which is the name alone. The constructors
 * chain from the defaults upwards, each adding its own arguments. GameSoundPlayer relies on Equals
 * to spot a listed entry and calls Reset before a source takes one over.
 */
#include "Game/Audio/SoundEntry.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Audio
{
void SoundEntry::ctor()
{
    Voices = 1;
    Priority = 128;
    Volume = 1.0f;
    Pitch = 1.0f;
    Spacing = 0.05f;
    CurrentVolume = 1.0f;
    CurrentPitch = 1.0f;
}

void SoundEntry::ctor(TavixEngine::AudioClip* clip)
{
    ctor();
    Clip = clip;
    if (TavixEngine::Object::op_Implicit(clip))
        Name = clip->get_name();
}

void SoundEntry::ctor(TavixEngine::AudioClip* clip, System::String* name)
{
    ctor(clip);
    // Replaces the clip's name even when the argument is null, and a nameless entry gets no source
    // from the player.
    Name = name;
}

void SoundEntry::ctor(TavixEngine::AudioClip* clip, System::String* name, int32_t voices)
{
    ctor(clip, name);
    Voices = voices;
}

void SoundEntry::Reset()
{
    CurrentVolume = Volume;
    CurrentPitch = Pitch;
    CurrentExtra = Extra;
}

bool SoundEntry::Equals(System::Object* other)
{
    // A LayeredSoundEntry passes this cast too, so it equals a plain entry of the same name.
    auto* entry = As<SoundEntry>(other);
    if (entry == nullptr)
        return false;
    if (Name == nullptr || entry->Name == nullptr)
        return Name == entry->Name;
    return Name->Equals(entry->Name);
}

int32_t SoundEntry::GetHashCode()
{
    // Nameless entries equal one another, so they must share a hash.
    return Name != nullptr ? Name->GetHashCode() : 0;
}

void LayeredSoundEntry::ctor()
{
    SoundEntry::ctor();
    LayerClips = New<AudioClipList>();
}

void LayeredSoundEntry::ctor(AudioClipList* clips, System::String* name)
{
    ctor();
    Name = name;
    for (int32_t i = 0; clips != nullptr && i < clips->get_Count(); ++i)
        LayerClips->Add(clips->get_Item(i));
    // Three clips give 3 voices; a null list gives 0.
    Voices = LayerClips->get_Count();
}
}  // namespace Game::Audio

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::SoundEntry, "Game.Data", "Game.Puzzle", "SoundEntry",
                                 SOUND_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::LayeredSoundEntry, "Game.Data", "Game.Puzzle",
                                 "LayeredSoundEntry", LAYERED_SOUND_ENTRY_MEMBERS);
