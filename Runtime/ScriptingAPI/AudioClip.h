#pragma once
// TavixEngine.AudioClip: a sound asset as scripts hold it. Script code can feed
// a streamed clip's samples and follow its play position through its two
// callbacks.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class AudioClip : public Object
{
    TAVIX_MANAGED_CLASS(AudioClip, Object)

    // Fills the array with the clip's next samples.
    class PcmReaderCallback final
        : public System::TypedDelegate<PcmReaderCallback, void(System::ArrayOf<float>* data)>
    {
        TAVIX_MANAGED_CLASS(PcmReaderCallback, System::MulticastDelegate)
    };
    // Told the clip's new play position.
    class PcmPositionCallback final
        : public System::TypedDelegate<PcmPositionCallback, void(int32_t position)>
    {
        TAVIX_MANAGED_CLASS(PcmPositionCallback, System::MulticastDelegate)
    };

    // Called by the engine for a script-fed clip; nothing without a callback.
    void InvokePcmReaderCallback(System::ArrayOf<float>* data);
    void InvokePcmPositionCallback(int32_t position);

    PcmReaderCallback* m_ReaderCallback;
    PcmPositionCallback* m_PositionCallback;
};
}  // namespace TavixEngine
