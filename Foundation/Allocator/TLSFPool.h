#pragma once
// Two-level segregated fit pool: constant-time allocate and free inside one
// caller-owned memory area, with immediate coalescing of free neighbours. The
// control structure sits at the start of the area, the pool right after it.

#include <cstddef>

using tlsf_t = void*;
using tlsf_walker = void (*)(void* ptr, size_t size, int used, void* user);

enum
{
    kTLSFControlSize = 6536,  // control structure at the start of the area
    kTLSFPoolOverhead = 16,   // first block's size word and the sentinel's
    kTLSFMinimumBlockSize = 24,
    kTLSFMinimumAreaSize = kTLSFControlSize + kTLSFPoolOverhead + kTLSFMinimumBlockSize,
};

// Builds the control structure and a single free block over the area; null (and
// a console line) when the area cannot hold a pool.
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_destroy(tlsf_t tlsf);

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
// Resizes keeping contents and alignment; in place when the block or its free
// successor has room. Size 0 frees; a null pointer allocates.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t alignment, size_t size);
void tlsf_free(tlsf_t tlsf, void* ptr);

// Payload size of a used block (0 for null).
size_t tlsf_block_size(void* ptr);

// 0 when the structure is consistent, otherwise minus the number of problems.
int tlsf_check(tlsf_t tlsf);

// Calls walker for every block of the pool (a null walker prints each block).
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
