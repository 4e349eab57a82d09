#pragma once
// The frame recorder's store: copies of an animator's memory, one per update,
// each stamped with a time. Capacity -1 holds nothing, 0 grows without bound,
// n > 0 keeps the last n frames in a ring.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"

class AvatarPlayback
{
public:
    struct Frame
    {
        movira::AvatarMemory* memory = nullptr;
        float time = 0;
    };

    explicit AvatarPlayback(MemLabelIdentifier label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Frees every copy and sets the capacity.
    void Init(int32_t capacity);
    void Clear();

    // Stores a copy of the memory after the current frame, deltaTime later
    // (the first frame at 0), as the last frame; with capacity -1 warns and
    // stores nothing.
    void RecordFrame(const movira::AvatarMemory& memory, float deltaTime);
    // The last frame not later than time (the first when all are later), made
    // current; null when empty.
    const movira::AvatarMemory* FindFrame(float time, float& frameTime);
    // -1 without a current frame.
    float GetCurrentFrameTime() const;
    float GetLastFrameTime() const;

    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetFirstIndex() const { return m_FirstIndex; }
    int32_t GetLastIndex() const { return m_LastIndex; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    const dynamic_array<Frame>& GetFrames() const { return m_Frames; }

private:
    int32_t Next(int32_t index) const;

    dynamic_array<Frame> m_Frames;
    int32_t m_Capacity = -1;
    int32_t m_FirstIndex = -1;
    int32_t m_LastIndex = -1;
    int32_t m_CurrentIndex = -1;
    movira::memory::MoviraAllocator m_Allocator;
};
