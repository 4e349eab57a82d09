#pragma once
// The default cursor: a process-wide record made on first use and freed at
// engine shutdown. The player settings set it after loading; nothing else on
// this platform reads it.

#include <cstdint>

#include "Foundation/Math/Vector2.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Texture2D;

struct CursorEntry
{
    int32_t kind;
    int32_t textureInstanceID;
    Vector2f hotSpot;
};

struct DefaultCursorState
{
    CursorEntry current;
    CursorEntry defaultCursor;
    bool changed;
};

namespace Cursor
{
// Makes the record; with a texture, both entries take it and the hot spot and
// the record is marked changed.
void SetDefaultCursor(PPtr<Texture2D> texture, const Vector2f& hotSpot);
// The record, or null before first use.
const DefaultCursorState* GetDefaultCursorState();
void FreeDefaultCursorState();
}  // namespace Cursor
