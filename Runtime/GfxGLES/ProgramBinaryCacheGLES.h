#pragma once
// The program binary cache: linked GLSL programs kept as files in
// "TavixShaderCache" under the caches folder, one per program, each a 4-byte
// binary format word followed by the binary GL handed out. GL judges whether
// a stored binary still fits; every problem falls back to compiling.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

class ChannelAssigns;
class GLCalls;
struct GraphicsCaps;

// Whether the device keeps program binaries; when it does, the cache folder
// is set (and made when missing).
bool DecideProgramBinaryCache(GLCalls& gl, const GraphicsCaps& caps);
// The folder, ending with '/'; empty before the cache is on.
const EngineString& ProgramBinaryCacheFolder();

// The file name of a program: hex digits of a digest of what it is built from.
EngineString ProgramBinaryKey(const EngineString* sources, int sourceCount, const char* salt);

// A linked program from the file of the key, with its attributes bound
// from the vertex text; 0 on a miss (no file, too short, or GL rejects it).
uint32_t LookupProgramBinary(GLCalls& gl, const EngineString& key, const char* vertexText,
                             ChannelAssigns& channels);
// Writes the linked program's binary to the file of the key.
void StoreProgramBinary(GLCalls& gl, uint32_t program, const EngineString& key);
