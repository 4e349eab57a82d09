/*
 * Passes sample requests and position changes of a clip to the script delegates stored in its two
 * fields, and does nothing for a field that is null.
 */
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
void AudioClip::InvokePcmReaderCallback(System::ArrayOf<float>* data)
{
    // One read into a local means the delegate tested is the delegate invoked, even if the
    // callback itself changes the field.
    if (PcmReaderCallback* callback = m_ReaderCallback)
        callback->Invoke(data);
}

void AudioClip::InvokePcmPositionCallback(int32_t position)
{
    if (PcmPositionCallback* callback = m_PositionCallback)
        callback->Invoke(position);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioClip, "TavixEngine", "TavixEngine", "AudioClip",
                                 AUDIO_CLIP_MEMBERS);

// The slash in the name marks a delegate type nested in AudioClip.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioClip::PcmReaderCallback, "TavixEngine",
                                 "TavixEngine", "AudioClip/PcmReaderCallback",
                                 PCM_READER_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioClip::PcmPositionCallback, "TavixEngine",
                                 "TavixEngine", "AudioClip/PcmPositionCallback",
                                 PCM_POSITION_CALLBACK_MEMBERS);
