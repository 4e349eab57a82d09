/*
 * Places the ear of the sound kit and hangs the filters of its game object into the manager's
 * listener group. Enabling joins the manager's listener list and applies the filters; adding a
 * component applies them again. Each 3D update sends position, velocity and axes to the kit. After
 * a reset the manager calls ApplyFilters once more, because the group and the units are new by
 * then.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AudioListener);

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioListener";

void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    // The cast relies on the registration below, which ties this handler to the AudioListener
    // class ID.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
}  // namespace

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(ClassID(AudioListener), kOnDidAddComponent, &OnDidAddComponentMessage,
                           0);
}

template <class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(AudioListener);

void AudioListener::CleanupBeforeDestroy()
{
    m_Node.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void AudioListener::AddToManager()
{
    // Taken afresh on enable, so the first update does not turn a move made while disabled into a
    // burst of velocity.
    m_LastPosition = GetGameObject().GetTransform()->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(m_Node);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(m_Node);
}

void AudioListener::Update3D()
{
    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    const Vector3f velocity = MovedVelocity(position, m_LastPosition);
    const Vector3f up = WorldDirection(transform, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f forward = WorldDirection(transform, Vector3f(0.0f, 0.0f, 1.0f));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(ToKit(position), ToKit(velocity), ToKit(up), ToKit(forward));
    // Stored only after the velocity was worked out from the old value.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a running kit there is no group to join; the enable still succeeds, and a later
    // reset applies the filters.
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr ||
        GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        sound::DSP* unit = FilterUnitOf(gameObject.GetComponentAtIndex(i), true);
        if (unit == nullptr)
            continue;
        void* userData = nullptr;
        unit->getUserData(&userData);
        // User data marks a script filter, so a unit of any other kind must carry none or it would
        // be cast wrongly here.
        if (auto* filter = static_cast<AudioCustomFilter*>(userData))
        {
            if (filter->m_PlayingSource != nullptr)
            {
                WarningStringObject(
                    "The script filter is played by the audio source on the same game object and "
                    "stays with it; the audio listener does not filter through it.",
                    GetInstanceID());
                continue;
            }
            filter->m_Listener = this;
        }
        // The unit leaves its present chain first, which lets this method run repeatedly without
        // stacking the same unit twice.
        AUDIO_KIT_CHECK(kSource, unit->remove(), "dsp->remove()");
        AUDIO_KIT_CHECK(kSource, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(unit, nullptr),
                        "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

void AudioListener::ReleaseFilters()
{
    ForEachFilter([](AudioFilter& filter) { filter.ReleaseDSP(); });
}
