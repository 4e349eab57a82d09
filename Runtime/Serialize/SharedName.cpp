#include "Runtime/Serialize/SharedName.h"

#include <atomic>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Serialize/CommonStrings.h"

// A heap copy is [header][characters][NUL]; header bits 0-15 are the share
// count, bits 16-31 the memory label of the block.
namespace
{
enum : uint32_t
{
    kShareCountMask = 0xffff,
    kLabelShift = 16,
};

uint32_t* HeaderOf(const char* name)
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(name) - sizeof(uint32_t));
}

const char* MakeHeapCopy(const char* text, MemLabelIdentifier label)
{
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(
        AllocateWithLabel(length + 1 + sizeof(uint32_t), 16, label, 0, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    uint32_t header = 1u | (static_cast<uint32_t>(label) << kLabelShift);
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + sizeof(uint32_t), text, length + 1);
    return block + sizeof(uint32_t);
}

// Takes one more share of a heap copy. A count of 65535 cannot grow without
// running into the label bits: the caller then gets a copy of its own.
const char* AddShare(const char* name)
{
    std::atomic_ref<uint32_t> header(*HeaderOf(name));
    uint32_t value = header.load(std::memory_order_relaxed);
    do
    {
        if ((value & kShareCountMask) == kShareCountMask)
            return MakeHeapCopy(name, static_cast<MemLabelIdentifier>(value >> kLabelShift));
    } while (!header.compare_exchange_weak(value, value + 1, std::memory_order_relaxed));
    return name;
}
}  // namespace

bool SharedName::IsCommonString() const
{
    return CommonStrings::Contains(m_Name);
}

SharedName& SharedName::operator=(const SharedName& other)
{
    // Take the new share before dropping the old one: other may be this handle.
    const char* name = other.m_Name;
    if (name != nullptr && !CommonStrings::Contains(name))
        name = AddShare(name);
    Release();
    m_Name = name;
    return *this;
}

bool SharedName::OverwriteSoleCopy(const char* text, MemLabelIdentifier label)
{
    if (m_Name == nullptr || CommonStrings::Contains(m_Name))
        return false;
    const uint32_t header =
        std::atomic_ref<uint32_t>(*HeaderOf(m_Name)).load(std::memory_order_relaxed);
    if ((header & kShareCountMask) != 1 || (header >> kLabelShift) != static_cast<uint32_t>(label))
        return false;
    const size_t length = std::strlen(text);
    if (length > std::strlen(m_Name))
        return false;
    // The text may be a part of the copy itself.
    std::memmove(const_cast<char*>(m_Name), text, length + 1);
    return true;
}

void SharedName::Assign(const char* text, MemLabelIdentifier label)
{
    // Copy before releasing: the text may be this handle's own characters.
    const char* name = CommonStrings::Find(text);
    if (name == nullptr && OverwriteSoleCopy(text, label))
        return;
    if (name == nullptr)
        name = MakeHeapCopy(text, label);
    Release();
    m_Name = name;
}

void SharedName::Release()
{
    if (m_Name != nullptr && !CommonStrings::Contains(m_Name))
    {
        uint32_t* header = HeaderOf(m_Name);
        uint32_t before =
            std::atomic_ref<uint32_t>(*header).fetch_sub(1, std::memory_order_acq_rel);
        if ((before & kShareCountMask) == 1)
            FreeWithLabel(header, static_cast<MemLabelIdentifier>(before >> kLabelShift));
    }
    m_Name = nullptr;
}

void SharedName::Reset()
{
    Release();
    m_Name = CommonString(Empty);
}
