#include "Runtime/ScriptingAPI/AudioSettings.h"

#include "Platform/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
AudioSettings::ConfigurationChangedHandler* AudioSettings::OnAudioConfigurationChanged = nullptr;

void AudioSettings::add_OnAudioConfigurationChanged(ConfigurationChangedHandler* handler)
{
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
    if (ConfigurationChangedHandler* handler = OnAudioConfigurationChanged)
        handler->Invoke(deviceWasChanged);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioSettings, "TavixEngine", "TavixEngine",
                             "AudioSettings")
{
    using A = TavixEngine::AudioSettings;
    b.Flags(kScriptingTypeSealed | kScriptingTypeAbstract);
    b.StaticField("OnAudioConfigurationChanged", &A::OnAudioConfigurationChanged,
                  kScriptingFieldPrivate);
    b.Method("add_OnAudioConfigurationChanged", &A::add_OnAudioConfigurationChanged);
    b.Method("remove_OnAudioConfigurationChanged", &A::remove_OnAudioConfigurationChanged);
    b.Method("InvokeOnAudioConfigurationChanged", &A::InvokeOnAudioConfigurationChanged);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioSettings::ConfigurationChangedHandler, "TavixEngine",
                             "TavixEngine", "AudioSettings/ConfigurationChangedHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &TavixEngine::AudioSettings::ConfigurationChangedHandler::Invoke);
}
