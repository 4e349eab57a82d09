/*
 * Keeps the listeners of the audio reconfiguration event in one static delegate, which add and
 * remove replace and the invoke method calls.
 */
#include "ScriptInterface/ScriptingAPI/AudioSettings.h"

#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
AudioSettings::ConfigurationChangedHandler* AudioSettings::OnAudioConfigurationChanged = nullptr;

void AudioSettings::add_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler)
{
    // Combine returns the joined delegate instead of changing its operands, so the result must be
    // stored back. The first listener is combined with null.
    OnAudioConfigurationChanged =
        ConfigurationChangedHandler::Combine(OnAudioConfigurationChanged, handler);
}

void AudioSettings::remove_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler)
{
    OnAudioConfigurationChanged =
        ConfigurationChangedHandler::Remove(OnAudioConfigurationChanged, handler);
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // The field is null until a listener is added. The local copy keeps this call on the delegate
    // it tested when a listener adds or removes handlers meanwhile.
    if (ConfigurationChangedHandler* handler = OnAudioConfigurationChanged)
        handler->Invoke(deviceWasChanged);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioSettings, "TavixEngine", "TavixEngine",
                                 "AudioSettings", AUDIO_SETTINGS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioSettings::ConfigurationChangedHandler,
                                 "TavixEngine", "TavixEngine",
                                 "AudioSettings/ConfigurationChangedHandler",
                                 CONFIGURATION_CHANGED_HANDLER_MEMBERS);
