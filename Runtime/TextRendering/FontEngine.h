#pragma once
// The process-wide FreeType library of the font engine, over the engine's
// allocator. Started and ended by the Font class's callbacks.

struct FT_LibraryRec_;

namespace TextRenderingPrivate
{
// Creates the library with FreeType's default modules; false when it cannot.
bool InitFreeTypeWithEngineMemory();
// The class callbacks: start (reporting a failure) and end the library and the
// installed-font caches.
void InitializeFreeTypeForFonts();
void CleanupFreeTypeForFonts();
// Null when the library could not start.
FT_LibraryRec_* GetFontEngineLibrary();
}  // namespace TextRenderingPrivate
