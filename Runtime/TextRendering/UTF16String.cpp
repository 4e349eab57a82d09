/*
 * Manages the buffer of a UTF-16 text: what is built or assigned here from a non-empty source is
 * an owned copy, even when the source was borrowed, and only owned buffers are freed.
 */
#include "Runtime/TextRendering/UTF16String.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Streaming/UnicodeConversion.h"

UTF16String::UTF16String(const char* utf8)
{
    const size_t bytes = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // One unit per byte at most; the buffer holds two bytes for each.
    text = static_cast<uint16_t*>(TAVIX_MALLOC(kMemUTF16String, bytes * sizeof(uint16_t)));
    owns = true;
    size_t count = 0;
    UTF8ToUTF16(utf8, bytes, text, &count);
    length = int32_t(count);
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other.text, other.length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Assigning a text to itself must do nothing, since Release would drop the characters before
    // they are copied.
    if (this != &other)
    {
        Release();
        CopyFrom(other.text, other.length);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::Release()
{
    if (owns)
        TAVIX_FREE(kMemUTF16String, text);
    text = nullptr;
    length = 0;
    owns = false;
}

void UTF16String::CopyFrom(const uint16_t* characters, int32_t count)
{
    // An empty source leaves the fields as the callers have them at this point, which is the empty
    // text.
    if (characters == nullptr || count <= 0)
        return;
    text = static_cast<uint16_t*>(TAVIX_MALLOC(kMemUTF16String, size_t(count) * sizeof(uint16_t)));
    std::memcpy(text, characters, size_t(count) * sizeof(uint16_t));
    length = count;
    owns = true;
}
