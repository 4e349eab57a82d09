/*
 * Drives one kit reverb from a zone's saved fields and its object's position. AddToManager runs
 * Init, which makes the reverb or takes up the one kept from before, and SetKitValues then sends
 * placement and properties; Update resends the placement alone. RemoveFromManager only switches
 * the reverb off, and CleanupBeforeDestroy releases it. The methods share m_KitReverb, which stays
 * null until Init succeeds and is tested before each use.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AudioReverbZone);

namespace
{
// The manager only when it exists, has audio enabled and owns a kit system, so callers can use
// GetFMODSystem() without a further check.
AudioManager* RunningAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr
               ? manager
               : nullptr;
}
}  // namespace

AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The header gives the public fields no initial values, so this call supplies them.
    AudioReverbZone::Reset();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // Must come before the copy, which reads the preset to fill the reverb fields.
    m_ReverbPreset = 1;
    CopyPresetToFields();
}

template <class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strings name the values in saved data; renaming one cuts existing data off from its
    // field.
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
TAVIX_IMPLEMENT_TRANSFER(AudioReverbZone);

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    // The minimum is settled first because it is the floor for the maximum: 20 and 15 become 20
    // and 20, while -5 and -8 become 0 and 0.
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
}

sound::ReverbProperties AudioReverbZone::GetProperties(int preset) const
{
    // A number from 0 to 26 returns the table row and ignores the fields; 27 or -1, say, falls
    // through to the record below.
    if (IsReverbPreset(preset))
        return GetReverbPreset(preset);
    // Members without a matching zone field get fixed values here.
    sound::ReverbProperties p{};
    p.instance = 0;
    p.environment = -1;
    p.envDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33f;
    return p;
}

void AudioReverbZone::CopyPresetToFields()
{
    // With a user preset this record is built from the same fields, so copying its values back
    // leaves them as they were.
    const sound::ReverbProperties p = GetProperties(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::Init()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    // A zone enabled again still has its reverb, and making another would lose the pointer to the
    // first.
    if (m_KitReverb == nullptr)
    {
        sound::Result result = manager->GetFMODSystem()->createReverb(&m_KitReverb);
        if (result != sound::kOK)
        {
            // Back to null, so the other methods treat the reverb as missing and the next Init
            // tries again.
            m_KitReverb = nullptr;
            ErrorStringObject(sound::ErrorText(result), GetInstanceID());
        }
    }
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(true);
    manager->RerouteReverbUnit();
    SetKitValues();
    // Runs the kit's update at once, so the new placement need not wait for the next frame's.
    manager->GetFMODSystem()->update();
}

void AudioReverbZone::SetKitValues()
{
    // Also the normal way out when a zone is loaded before Init has made its reverb.
    if (m_KitReverb == nullptr)
        return;
    Vector3f position = GetGameObject().GetTransform()->GetPosition();
    sound::Vector kitPosition{position.x, position.y, position.z};
    m_KitReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
    sound::ReverbProperties properties = GetProperties(m_ReverbPreset);
    m_KitReverb->setProperties(&properties);
}

// Picks up a moved object or changed distances, but not a changed preset or reverb field; those
// need SetKitValues.
void AudioReverbZone::Update()
{
    if (RunningAudio() == nullptr || m_KitReverb == nullptr)
        return;
    Vector3f position = GetGameObject().GetTransform()->GetPosition();
    sound::Vector kitPosition{position.x, position.y, position.z};
    m_KitReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->release();
    // Makes a second release harmless and lets a later Init create a new reverb.
    m_KitReverb = nullptr;
}

void AudioReverbZone::AddToManager()
{
    Init();
    // The zone joins the list even if Init made no reverb; its Update then returns early.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(m_Node);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(m_Node);
}

void AudioReverbZone::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // A preset's row wins over saved field values: a zone saved with preset 5 and a different
    // m_Room loads with row 5's room.
    CopyPresetToFields();
    SetKitValues();
}

void AudioReverbZone::CleanupBeforeDestroy()
{
    ReleaseReverb();
    // Unlinks the node even if RemoveFromManager found no manager, so no list keeps pointing at a
    // destroyed zone.
    m_Node.RemoveFromList();
    Super::CleanupBeforeDestroy();
}
