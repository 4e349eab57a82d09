#pragma once
// A vector of records whose reads leave storage of exactly the stored count:
// a read that grows it keeps its block only when the count equals its
// capacity, and one that shrinks it moves the kept records into a block of
// exactly that size (SerializeTraits.h's ResizeTransferArray).

#include <vector>

#include "Foundation/Utilities/STLAllocator.h"

template <class T, MemLabelIdentifier Label = kMemSTL>
class TrimmedVector : public std::vector<T, stl_allocator<T, Label>>
{
public:
    using std::vector<T, stl_allocator<T, Label>>::vector;
};
