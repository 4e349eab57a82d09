#pragma once
// A UTF-16 text: owned (built from UTF-8 or copied) or borrowed from a script
// string for the length of one call.

#include <cstdint>

class UTF16String
{
public:
    UTF16String() = default;
    // Invalid UTF-8 gives the empty text.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Points at characters owned elsewhere, without copying. Every GUI control
    // borrows its content's texts, hence inline.
    void BorrowCharacters(const uint16_t* characters, int32_t count)
    {
        if (owns)
            Release();
        text = const_cast<uint16_t*>(characters);
        length = count;
        owns = false;
    }

    uint16_t* text = nullptr;
    int32_t length = 0;
    bool owns = false;

private:
    void Release();
    void CopyFrom(const uint16_t* characters, int32_t count);
};
