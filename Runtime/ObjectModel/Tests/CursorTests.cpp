/*
 * Follows the default cursor record from its absence, through creation without and with a texture,
 * to its release.
 */
#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Cursor.h"

namespace
{
TEST(Cursor, TheDefaultCursorIsMadeOnFirstUseAndTakesATexture)
{
    // Holds only if nothing in this process has made the record before. Freeing it at the end
    // restores that state.
    EXPECT_EQ(Cursor::GetDefaultCursorState(), nullptr);
    // Without a texture only the record is made.
    Cursor::SetDefaultCursor(PPtr<Texture2D>(), Vector2f(3, 4));
    const DefaultCursorState* state = Cursor::GetDefaultCursorState();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->changed);
    EXPECT_EQ(state->current.textureInstanceID, 0);
    EXPECT_EQ(state->defaultCursor.hotSpot, Vector2f(0, 0));

    Cursor::SetDefaultCursor(PPtr<Texture2D>(1234), Vector2f(3, 4));
    state = Cursor::GetDefaultCursorState();
    // Setting a texture fills the current entry and the default entry alike.
    for (const CursorEntry* entry : {&state->current, &state->defaultCursor})
    {
        EXPECT_EQ(entry->kind, 0);
        EXPECT_EQ(entry->textureInstanceID, 1234);
        EXPECT_EQ(entry->hotSpot, Vector2f(3, 4));
    }
    EXPECT_TRUE(state->changed);

    Cursor::FreeDefaultCursorState();
    EXPECT_EQ(Cursor::GetDefaultCursorState(), nullptr);
}
}  // namespace
