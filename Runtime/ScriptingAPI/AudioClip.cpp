#include "Runtime/ScriptingAPI/AudioClip.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
void AudioClip::InvokePcmReaderCallback(System::ArrayOf<float>* data)
{
    if (PcmReaderCallback* callback = m_ReaderCallback)
        callback->Invoke(data);
}

void AudioClip::InvokePcmPositionCallback(int32_t position)
{
    if (PcmPositionCallback* callback = m_PositionCallback)
        callback->Invoke(position);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AudioClip, "TavixEngine", "TavixEngine", "AudioClip")
{
    using C = TavixEngine::AudioClip;
    b.Method("InvokePcmReaderCallback", &C::InvokePcmReaderCallback);
    b.Method("InvokePcmPositionCallback", &C::InvokePcmPositionCallback);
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
