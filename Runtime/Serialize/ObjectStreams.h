#pragma once
// An object's stored form in memory, in this machine's byte order: what its
// transfer routine writes, and those bytes read back into an object. References
// are stored as instance IDs (no file is involved).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class BinaryWriteTransfer;
class Object;

// What body writes through a memory stream.
std::vector<uint8_t> WriteTransferToBytes(const std::function<void(BinaryWriteTransfer&)>& body);

std::vector<uint8_t> WriteObjectToBytes(Object& object);
// Answers the position the reader reached (bytes.size() when the object read
// exactly its stored form); options are the read's transfer options.
size_t ReadObjectFromBytes(const std::vector<uint8_t>& bytes, Object& object, uint32_t options = 0);
