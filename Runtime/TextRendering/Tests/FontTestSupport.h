#pragma once
// What the font tests share: the installed fonts they see (a fontconfig
// configuration over a folder holding DejaVu Sans and DejaVu Sans Bold) and
// the bytes of Debian's DejaVu files.

#include <string>
#include <vector>

#include "Runtime/ObjectTypes/Object.h"

namespace TextRenderingPrivate
{
class Font;
}

// The folder of the installed fonts.
const std::string& TestFontDirectory();
// The bytes of a file of Debian's DejaVu folder ("DejaVuSans.ttf").
std::vector<char> DejaVuFontBytes(const char* fileName);
// A dynamic DejaVu Sans font of the size with its own glyph texture, loaded
// with the mode; both objects are appended to owned for the caller to destroy.
TextRenderingPrivate::Font& NewDejaVuSansFont(std::vector<Object*>& owned, int fontSize = 16,
                                              AwakeMode mode = kDidLoadFromDisk);
