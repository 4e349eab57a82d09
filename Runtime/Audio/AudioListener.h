#pragma once
// AudioListener: the ear of the sound kit. Each update it hands the kit its
// object's position, velocity and orientation, and it puts the filters on its
// object into the audio manager's "FX_IgnoreVol" group, so they process every
// source that does not bypass listener effects. The listener enabled last is
// the active one; sources measure their distances to it. Main thread only.

#include "Foundation/Math/Vector3.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/AudioSource.h"

class AudioListener : public AudioBehaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // Leaves the manager's list on the main thread (objects are freed on another).
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Update3D() override;
    // Moves each filter unit of the object into the listener group; a script
    // filter that a source plays stays with the source.
    void ApplyFilters();
    // The built-in filters let go of their units (the kit is closing).
    void ReleaseFilters();

    // World position at the last update.
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};

protected:
    ~AudioListener() override = default;

private:
    AudioListNode<AudioListener> m_Node{this};
};
