/*
 * Gives each thread its own stack allocator through a thread-local pointer, so finding the stack
 * for an allocation or a free takes no lock. A thread calls ThreadInitialize first and
 * ThreadCleanup last; outside that span its requests yield null, false or 0. A shared table,
 * guarded by a mutex, lists the registered stacks so that the statistics can be summed across
 * threads.
 */
#include "Foundation/Allocator/TLSAllocator.h"

#include <mutex>

#include "Foundation/Allocator/AllocatorCalls.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Allocator/StackAllocator.h"

const char* const kSecondTLSAllocatorMessage =
    "Only one instance of the TLS allocator is allowed because of TLS implementation";

namespace
{
int s_InstanceCount = 0;

std::recursive_mutex& TableMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}
}  // namespace

TLSAllocator::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // t_Current is static, so two instances would share each thread's stack. A second one is
    // reported but still constructed and counted.
    if (s_InstanceCount != 0)
        AllocatorLogError(kSecondTLSAllocatorMessage, __LINE__);
    ++s_InstanceCount;
}

TLSAllocator::~TLSAllocator()
{
    --s_InstanceCount;
}

constinit thread_local StackAllocator* TLSAllocator::t_Current = nullptr;

void TLSAllocator::ThreadInitialize(BaseAllocator* stackAllocator)
{
    // The cast is unchecked: the caller must pass a StackAllocator made with TAVIX_NEW under
    // kMemManager, since ThreadCleanup deletes it that way.
    StackAllocator* stack = static_cast<StackAllocator*>(stackAllocator);
    t_Current = stack;
    std::lock_guard<std::recursive_mutex> lock(TableMutex());
    // With every slot taken the thread keeps its stack, outside the statistics.
    for (StackAllocator*& slot : m_Stacks)
        if (slot == nullptr)
        {
            slot = stack;
            break;
        }
}

void TLSAllocator::ThreadCleanup()
{
    StackAllocator* stack = t_Current;
    if (stack == nullptr)
        return;
    t_Current = nullptr;
    std::lock_guard<std::recursive_mutex> lock(TableMutex());
    for (StackAllocator*& slot : m_Stacks)
        if (slot == stack)
        {
            // Emptied before the delete, under the same lock, so that Sum cannot reach a destroyed
            // stack.
            slot = nullptr;
            break;
        }
    TAVIX_DELETE(stack, kMemManager);
}

void* TLSAllocator::Allocate(size_t size, int alignment)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr ? stack->Reallocate(ptr, size, alignment) : nullptr;
}

void TLSAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool TLSAllocator::TryDeallocate(void* ptr)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr && stack->TryDeallocate(ptr);
}

bool TLSAllocator::Contains(const void* ptr)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr && stack->Contains(ptr);
}

size_t TLSAllocator::GetPtrSize(const void* ptr)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr ? stack->GetPtrSize(ptr) : 0;
}

template <typename Statistic>
size_t TLSAllocator::Sum(Statistic statistic)
{
    // The lock keeps listed stacks from being deleted during the walk, but their owners go on
    // allocating without it, so the total is a snapshot.
    std::lock_guard<std::recursive_mutex> lock(TableMutex());
    size_t total = 0;
    for (StackAllocator* stack : m_Stacks)
        if (stack != nullptr)
            total += (stack->*statistic)();
    return total;
}

size_t TLSAllocator::AllocatedBytes()
{
    return Sum(&StackAllocator::AllocatedBytes);
}

size_t TLSAllocator::ReservedBytes()
{
    return Sum(&StackAllocator::ReservedBytes);
}

size_t TLSAllocator::OverheadBytes()
{
    return Sum(&StackAllocator::OverheadBytes);
}

void TLSAllocator::FrameMaintenance(bool cleanup)
{
    // Maintains the calling thread's stack alone, because a stack has no locks; other threads must
    // call this themselves.
    if (StackAllocator* stack = t_Current)
        stack->FrameMaintenance(cleanup);
}
