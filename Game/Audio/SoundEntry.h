#pragma once
// SoundEntry: one sound of the game, played by its name through the game
// sound player: a clip (or a set of clips, one drawn per play), a voice count,
// priority, volume and pitch, the spacing of batched plays and the least
// interval between plays. LayeredSoundEntry is a piece of music in layers
// that start together. Entries are equal when their names are.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Audio
{
using AudioClipList = System::Collections::Generic::List<TavixEngine::AudioClip*>;

#define SOUND_ENTRY_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::AudioClip*, Clip, kScriptingFieldPublic)                                 \
    X(Field, System::ArrayOf<TavixEngine::AudioClip*>*, Clips, kScriptingFieldPublic)              \
    X(Field, int32_t, Voices, kScriptingFieldPublic)                                               \
    X(Field, bool, Loop, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, Priority, kScriptingFieldPublic)                                             \
    X(Field, float, Volume, kScriptingFieldPublic)                                                 \
    X(Field, float, Pitch, kScriptingFieldPublic)                                                  \
    X(Field, float, Extra, kScriptingFieldPublic)                                                  \
    X(Field, float, Spacing, kScriptingFieldPublic)                                                \
    X(Field, float, MinInterval, kScriptingFieldPublic)                                            \
    X(Field, float, CurrentVolume, kScriptingFieldPublic)                                          \
    X(Field, float, CurrentPitch, kScriptingFieldPublic)                                           \
    X(Field, float, CurrentExtra, kScriptingFieldPublic)                                           \
    X(MethodAs, ".ctor", static_cast<void (SoundEntry::*)()>(&SoundEntry::ctor))                   \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SoundEntry::*)(TavixEngine::AudioClip*)>(&SoundEntry::ctor))               \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SoundEntry::*)(TavixEngine::AudioClip*, System::String*)>(                 \
          &SoundEntry::ctor))                                                                      \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SoundEntry::*)(TavixEngine::AudioClip*, System::String*, int32_t)>(        \
          &SoundEntry::ctor))                                                                      \
    X(Methods, Reset, Equals, GetHashCode)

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

    TAVIX_MANAGED_MEMBERS(SOUND_ENTRY_MEMBERS)
};

#define LAYERED_SOUND_ENTRY_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, AudioClipList*, LayerClips, kScriptingFieldPublic)                                    \
    X(MethodAs, ".ctor", static_cast<void (LayeredSoundEntry::*)()>(&LayeredSoundEntry::ctor))     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (LayeredSoundEntry::*)(Game::Audio::AudioClipList*, System::String*)>(      \
          &LayeredSoundEntry::ctor))

class LayeredSoundEntry : public SoundEntry
{
    TAVIX_MANAGED_CLASS(LayeredSoundEntry, SoundEntry)

    void ctor();
    // One voice per clip, in order.
    void ctor(AudioClipList* clips, System::String* name);

    TAVIX_MANAGED_MEMBERS(LAYERED_SOUND_ENTRY_MEMBERS)
};
}  // namespace Game::Audio
