#pragma once
// References as the files store them, forwarded to the persistent manager:
// (file ID, path ID) relative to the file being written, and the instance ID
// of a reference read from the file being loaded; (0, 0) and 0 without a
// manager or outside a write or load.

#include <cstdint>

void InstanceIDToFileID(int instanceID, int32_t& fileID, int64_t& pathID);
int FileIDToInstanceID(int32_t fileID, int64_t pathID);
