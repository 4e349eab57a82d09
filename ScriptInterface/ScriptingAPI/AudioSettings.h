#pragma once
// TavixEngine.AudioSettings: the event that tells scripts the audio output was
// reconfigured (a reset of the sound system, or a new default device).

#include "Kits/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
#define AUDIO_SETTINGS_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeAbstract)                                        \
    X(Static, ConfigurationChangedHandler*, OnAudioConfigurationChanged, kScriptingFieldPrivate)   \
    X(Event, OnAudioConfigurationChanged)                                                          \
    X(Method, InvokeOnAudioConfigurationChanged)

class AudioSettings : public System::Object
{
    TAVIX_MANAGED_CLASS(AudioSettings, System::Object)

#define CONFIGURATION_CHANGED_HANDLER_MEMBERS(X)                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class ConfigurationChangedHandler final
        : public System::TypedDelegate<ConfigurationChangedHandler, void(bool deviceWasChanged)>
    {
        TAVIX_MANAGED_CLASS(ConfigurationChangedHandler, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(CONFIGURATION_CHANGED_HANDLER_MEMBERS)
    };

    static void add_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler);
    static void remove_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler);
    // Called by the engine after a reconfiguration; nothing without a listener.
    // A listener's exception goes out to the caller.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    TAVIX_MANAGED_MEMBERS(AUDIO_SETTINGS_MEMBERS)
};
}  // namespace TavixEngine
