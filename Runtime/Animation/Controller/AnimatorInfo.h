#pragma once
// What a state and a clip of an animator look like to scripts: the records
// that state queries, animation events and state machine behaviour messages
// hand over, copied as they are into the managed structures of the same names.

#include <cstdint>

namespace movira
{
struct AnimatorStateInfo
{
    int32_t m_NameHash = 0;
    int32_t m_PathHash = 0;
    int32_t m_FullPathHash = 0;
    float m_NormalizedTime = 0;
    float m_Length = 0;
    int32_t m_TagHash = 0;
    int32_t m_Loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 28);

// One clip playing on a layer.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;  // 0: the clip does not resolve
    float m_Weight = 0;
};
static_assert(sizeof(AnimatorClipInfo) == 8);
}  // namespace movira
