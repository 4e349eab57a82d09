/*
 * Runs the whole input through nettle's SHA-1 in one call and writes each digest byte as two hex
 * digits.
 */
#include "Foundation/Utilities/Sha1.h"

#include <cstdint>
#include <cstdio>
#include <nettle/sha1.h>

std::string Sha1HexString(const void* data, size_t length)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, length, static_cast<const uint8_t*>(data));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);
    // The extra byte takes the terminator written after the last pair; the returned string leaves
    // it out.
    char text[2 * SHA1_DIGEST_SIZE + 1];
    for (int i = 0; i < SHA1_DIGEST_SIZE; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::string(text, 2 * SHA1_DIGEST_SIZE);
}
