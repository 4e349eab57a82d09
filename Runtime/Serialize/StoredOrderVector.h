#pragma once
// A vector whose type tree names it as another container ("map", "set") while
// it keeps its entries exactly as stored: in stored order, repeats included.

#include <vector>

#include "Foundation/Utilities/STLAllocator.h"

enum class StoredContainerName
{
    kMap,
    kSet,
};

template <class T, StoredContainerName Name, MemLabelIdentifier Label = kMemSTL>
class StoredOrderVector : public std::vector<T, stl_allocator<T, Label>>
{
public:
    using std::vector<T, stl_allocator<T, Label>>::vector;
    static constexpr const char* kContainerTypeName =
        Name == StoredContainerName::kMap ? "map" : "set";
};

// Pairs stored as a "map", a sequence stored as a "set".
template <class Key, class Value, MemLabelIdentifier Label = kMemSTL>
using StoredOrderMap = StoredOrderVector<std::pair<Key, Value>, StoredContainerName::kMap, Label>;
template <class T, MemLabelIdentifier Label = kMemSTL>
using StoredOrderSet = StoredOrderVector<T, StoredContainerName::kSet, Label>;
