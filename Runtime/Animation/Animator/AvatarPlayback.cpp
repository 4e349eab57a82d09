/*
 * Keeps timed copies of an animator's memory and finds them again by time. Init sets the capacity;
 * RecordFrame then copies the memory and moves the current index on, and FindFrame moves that
 * index back, so the next recording continues from the frame found. First and last index bound the
 * valid frames, and in a full ring last may be smaller than first. The store owns each copy and
 * frees it on overwrite or Clear.
 */
#include "Runtime/Animation/Animator/AvatarPlayback.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Controller/AvatarMemoryImage.h"

using namespace movira;

AvatarPlayback::AvatarPlayback(MemLabelIdentifier label) : m_Frames(label), m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        if (frame.memory != nullptr)
            m_Allocator.Deallocate(frame.memory);
    m_Frames.clear();
    m_FirstIndex = m_LastIndex = m_CurrentIndex = -1;
}

void AvatarPlayback::Init(int32_t capacity)
{
    Clear();
    m_Capacity = capacity;
    if (capacity > 0)
        m_Frames.resize_initialized(size_t(capacity), Frame());
}

int32_t AvatarPlayback::Next(int32_t index) const
{
    // From -1 this gives 0 in both modes; with capacity 3, index 2 wraps to 0.
    return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1;
}

void AvatarPlayback::RecordFrame(const AvatarMemory& memory, float deltaTime)
{
    if (m_Capacity == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    const bool empty = m_CurrentIndex == -1;
    const float time = empty ? 0.0f : m_Frames[size_t(m_CurrentIndex)].time + deltaTime;
    size_t size = 0;
    // Copied before any index moves, so a failed copy leaves the store as it was.
    AvatarMemory* copy = CopyAvatarMemory(memory, m_Allocator, size);
    if (copy == nullptr)
        return;

    m_CurrentIndex = Next(m_CurrentIndex);
    // With capacity 3, the fourth frame lands in slot 0, the oldest, so first moves to 1.
    if (empty || m_CurrentIndex == m_FirstIndex)
        m_FirstIndex = Next(m_FirstIndex);
    m_LastIndex = m_CurrentIndex;
    // An unbounded store grows at its end; after a jump back it replaces the
    // frames that follow, as the ring does.
    if (m_Capacity == 0 && size_t(m_CurrentIndex) == m_Frames.size())
    {
        m_Frames.push_back(Frame{copy, time});
        return;
    }
    Frame& slot = m_Frames[size_t(m_CurrentIndex)];
    if (slot.memory != nullptr)
        m_Allocator.Deallocate(slot.memory);
    slot = Frame{copy, time};
}

const AvatarMemory* AvatarPlayback::FindFrame(float time, float& frameTime)
{
    if (m_FirstIndex == -1)
        return nullptr;
    int32_t found = m_FirstIndex;
    // The end test follows the body because first equals last when one frame is held.
    for (int32_t i = m_FirstIndex;; i = Next(i))
    {
        if (m_Frames[size_t(i)].time <= time)
            found = i;
        if (i == m_LastIndex)
            break;
    }
    m_CurrentIndex = found;
    frameTime = m_Frames[size_t(found)].time;
    return m_Frames[size_t(found)].memory;
}

float AvatarPlayback::GetCurrentFrameTime() const
{
    return m_CurrentIndex != -1 ? m_Frames[size_t(m_CurrentIndex)].time : -1.0f;
}

float AvatarPlayback::GetLastFrameTime() const
{
    return m_CurrentIndex != -1 ? m_Frames[size_t(m_LastIndex)].time : -1.0f;
}
