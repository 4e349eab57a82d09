#pragma once
// What the font tests share: the installed fonts they see (a fontconfig
// configuration over a folder holding DejaVu Sans and DejaVu Sans Bold) and
// the bytes of Debian's DejaVu files.

#include <string>
#include <vector>

// The folder of the installed fonts.
const std::string& TestFontDirectory();
// The bytes of a file of Debian's DejaVu folder ("DejaVuSans.ttf").
std::vector<char> DejaVuFontBytes(const char* fileName);
