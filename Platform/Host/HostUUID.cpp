/*
 * Passes the caller's buffer to libuuid, which fills all 16 bytes.
 */
#include "Platform/Host/HostUUID.h"

#include <uuid/uuid.h>

void HostGenerateUUID(uint8_t bytes[16])
{
    uuid_generate_random(bytes);
}
