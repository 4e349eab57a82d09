#pragma once
// The process-wide FreeType library of the font engine, over the engine's
// allocator. Started and ended by the Font class's callbacks.

#include "Foundation/Utilities/EngineString.h"

struct FT_LibraryRec_;

namespace TextRenderingPrivate
{
struct FontFaceKey;

// Creates the library with FreeType's default modules; false when it cannot.
bool InitFreeTypeWithEngineMemory();
// The class callbacks: start (reporting a failure) and end the library and the
// installed-font caches.
void InitializeFreeTypeForFonts();
void CleanupFreeTypeForFonts();
// Null when the library could not start.
FT_LibraryRec_* GetFontEngineLibrary();

// The installed-font table (filled as families are asked for): a face of a
// scanned file under its family and style. A second face for a key replaces
// the first only when its style name is the canonical one ("Regular", "Bold",
// "Italic", "Bold Italic").
void RecordFontFileFace(const FontFaceKey& key, const EngineString& path, int faceIndex,
                        const char* styleName);
// False when the key was never asked for; an empty path when it has no face.
bool FindInstalledFontFile(const FontFaceKey& key, EngineString& path, int& faceIndex);
}  // namespace TextRenderingPrivate
