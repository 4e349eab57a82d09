#pragma once
// TavixEngine.AudioClip: a sound asset as scripts hold it. Script code can feed
// a streamed clip's samples and follow its play position through its two
// callbacks.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define AUDIO_CLIP_MEMBERS(X)                                                                      \
    X(Methods, InvokePcmReaderCallback, InvokePcmPositionCallback)                                 \
    X(Field, PcmReaderCallback*, m_ReaderCallback, kScriptingFieldPrivate)                         \
    X(Field, PcmPositionCallback*, m_PositionCallback, kScriptingFieldPrivate)

class AudioClip : public Object
{
    TAVIX_MANAGED_CLASS(AudioClip, Object)

#define PCM_READER_CALLBACK_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // Fills the array with the clip's next samples.
    class PcmReaderCallback final
        : public System::TypedDelegate<PcmReaderCallback, void(System::ArrayOf<float>* data)>
    {
        TAVIX_MANAGED_CLASS(PcmReaderCallback, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(PCM_READER_CALLBACK_MEMBERS)
    };
#define PCM_POSITION_CALLBACK_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // Told the clip's new play position.
    class PcmPositionCallback final
        : public System::TypedDelegate<PcmPositionCallback, void(int32_t position)>
    {
        TAVIX_MANAGED_CLASS(PcmPositionCallback, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(PCM_POSITION_CALLBACK_MEMBERS)
    };

    // Called by the engine for a script-fed clip; nothing without a callback.
    void InvokePcmReaderCallback(System::ArrayOf<float>* data);
    void InvokePcmPositionCallback(int32_t position);

    TAVIX_MANAGED_MEMBERS(AUDIO_CLIP_MEMBERS)
};
}  // namespace TavixEngine
