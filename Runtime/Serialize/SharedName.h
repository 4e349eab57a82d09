#pragma once
// SharedName: an object or type name. A name equal to a common string points
// at that constant and owns nothing; any other name is one heap copy, shared by
// reference count among the handles assigned from it. Counts change
// atomically, so handles to one copy may live on different threads; a single
// handle is not thread-safe.

#include "Foundation/Allocator/MemoryLabels.h"

class SharedName
{
public:
    SharedName() = default;
    SharedName(const SharedName& other) { *this = other; }
    SharedName& operator=(const SharedName& other);
    ~SharedName() { Release(); }

    // Points at the common string equal to the text, else at a heap copy made
    // with the label: this handle's own when no other shares it and the text
    // fits, overwritten, else a new one. The text must not be null.
    void Assign(const char* text, MemLabelIdentifier label);
    // Drops this handle's share; the last share frees the copy. Leaves null.
    void Release();
    // Points at the empty common string.
    void Reset();

    // The characters, or null for a handle never assigned or released.
    const char* c_str() const { return m_Name; }
    bool IsCommonString() const;

private:
    // Writes the text over this handle's heap copy when it is the copy's only
    // share, of the label, and long enough; answers whether it did.
    bool OverwriteSoleCopy(const char* text, MemLabelIdentifier label);

    const char* m_Name = nullptr;  // the characters; a heap copy has a 4-byte header before them
};
