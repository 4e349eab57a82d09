#include "Runtime/ScriptingAPI/AudioClip.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioClip, "TavixEngine", "TavixEngine", "AudioClip")
{
    using C = TavixEngine::AudioClip;
    b.Field("m_ReaderCallback", &C::m_ReaderCallback, kScriptingFieldPrivate);
    b.Field("m_PositionCallback", &C::m_PositionCallback, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioClip::PcmReaderCallback, "TavixEngine",
                             "TavixEngine", "AudioClip/PcmReaderCallback")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &TavixEngine::AudioClip::PcmReaderCallback::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioClip::PcmPositionCallback, "TavixEngine",
                             "TavixEngine", "AudioClip/PcmPositionCallback")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &TavixEngine::AudioClip::PcmPositionCallback::Invoke);
}
