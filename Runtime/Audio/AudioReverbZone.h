#pragma once
// AudioReverbZone: one 3D reverb of the kit at the game object's position, in
// full inside the minimum distance and fading out towards the maximum. The
// audio manager's frame update moves the kit reverb with the object; the
// properties (a preset row, or the zone's own fields for preset 27) reach the
// kit when the zone is enabled or loaded. Main thread only.

#include <cstdint>

#include "Kits/Sound/SoundTypes.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/ObjectModel/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Position and distances to the kit; nothing with audio disabled.
    void Update() override;
    void AddToManager() override;
    // Deactivates the kit reverb but keeps it for the next enable.
    void RemoveFromManager() override;

    // The preset's row for 0..26, else a record of the fields.
    sound::ReverbProperties GetProperties(int preset) const;
    // The preset's values into the fields (a user preset keeps them).
    void CopyPresetToFields();
    // Makes the kit reverb when missing, activates it and sends the values.
    void Init();
    void SetKitValues();
    void ReleaseReverb();
    sound::Reverb* GetKitReverb() const { return m_KitReverb; }

    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_RoomRolloffFactor;  // never sent to the kit
    float m_Diffusion;
    float m_Density;
    float m_LFReference;
    int m_RoomLF;

protected:
    ~AudioReverbZone() override = default;

private:
    sound::Reverb* m_KitReverb = nullptr;
    AudioListNode<AudioReverbZone> m_Node{this};
};
