#pragma once
// TavixEngine.AudioSettings: the event that tells scripts the audio output was
// reconfigured (a reset of the sound system, or a new default device).

#include "Platform/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
class AudioSettings : public System::Object
{
    TAVIX_MANAGED_CLASS(AudioSettings, System::Object)

    class ConfigurationChangedHandler final
        : public System::TypedDelegate<ConfigurationChangedHandler, void(bool deviceWasChanged)>
    {
        TAVIX_MANAGED_CLASS(ConfigurationChangedHandler, System::MulticastDelegate)
    };

    static void add_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler);
    static void remove_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler);
    // Called by the engine after a reconfiguration; nothing without a listener.
    // A listener's exception goes out to the caller.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    static ConfigurationChangedHandler* OnAudioConfigurationChanged;
};
}  // namespace TavixEngine
