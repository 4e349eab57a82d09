/*
 * Keeps one heap record for the default cursor, which setting creates on demand and freeing
 * returns to null.
 */
#include "Runtime/ObjectModel/Cursor.h"

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
DefaultCursorState* s_DefaultCursor = nullptr;
}

void Cursor::SetDefaultCursor(PPtr<Texture2D> texture, const Vector2f& hotSpot)
{
    if (s_DefaultCursor == nullptr)
        s_DefaultCursor = TAVIX_NEW(DefaultCursorState, kMemDefault)(DefaultCursorState{});
    // Without a texture the record exists from here on, but its entries and changed flag stay as
    // they were.
    if (texture.GetInstanceID() == 0)
        return;
    CursorEntry entry{0, texture.GetInstanceID(), hotSpot};
    s_DefaultCursor->current = entry;
    s_DefaultCursor->defaultCursor = entry;
    s_DefaultCursor->changed = true;
}

const DefaultCursorState* Cursor::GetDefaultCursorState()
{
    return s_DefaultCursor;
}

void Cursor::FreeDefaultCursorState()
{
    TAVIX_DELETE(s_DefaultCursor, kMemDefault);
    s_DefaultCursor = nullptr;
}
