#pragma once
// Rich-text markup: the tags of a UTF-16 text read into format changes, one
// per tag in text order. Characters compare by their low 8 bits.

#include <cstdint>
#include <string>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/TextRendering/TextFormat.h"

namespace TextRenderingPrivate
{
using TextFormatChanges = dynamic_array<TextFormatChange>;

// Fills changes with the text's tags; empty when they are not balanced.
void ParseRichTextTags(const uint16_t* text, int length, TextFormatChanges& changes);
// The kind of the tag starting at position (an index of the names table) or
// -1; position moves to the character that ended the name.
int MatchRichTextTag(const uint16_t* text, int length, int& position, bool& closing);
// The value after the "=" at position, quotes removed; position moves to the
// character that ended it.
std::string ReadTagValue(const uint16_t* text, int length, int& position, bool spaceEndsValue);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; white otherwise.
ColorRGBA32 ParseColorValue(const std::string& value);
// The attributes of an image tag up to its ">".
void ParseQuadAttributes(const uint16_t* text, int length, int& position, TextFormatChange& change);
bool AreTagsBalanced(const TextFormatChanges& changes);
}  // namespace TextRenderingPrivate
