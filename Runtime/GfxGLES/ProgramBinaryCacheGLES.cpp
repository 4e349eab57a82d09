/*
 * Saves linked programs as files and loads them back, to spare a compile. DecideProgramBinaryCache
 * has to run first: it sets the shared folder name, and while that is empty lookups miss and
 * stores do nothing. Lookup and store must be given the same key, which ProgramBinaryKey derives
 * from the sources and the salt.
 */
#include "Runtime/GfxGLES/ProgramBinaryCacheGLES.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Utilities/Sha1.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"

namespace
{
EngineString s_CacheFolder;

// The format word and at least one byte of binary.
constexpr long kMinimumFileSize = 5;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
}  // namespace

bool DecideProgramBinaryCache(GLCalls& gl, const GraphicsCaps& caps)
{
    // Cleared first, so that each early return below leaves the cache off even if an earlier call
    // had turned it on.
    s_CacheFolder.clear();
    if (caps.deviceName.find("Immersion") != EngineString::npos || caps.gles.isVivante)
        return false;
    if (gl.gl.glGetProgramBinary == nullptr || gl.gl.glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    // A driver can offer both functions and still list no format, in which case there is nothing
    // to store.
    gl.gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1)
        return false;
    const char* caches = GetPlatformCachesPath();
    if (caches == nullptr)
        return false;
    s_CacheFolder = EngineString(caches) + "/TavixShaderCache/";
    // If the folder cannot be made, later fopen calls fail: lookups miss and stores write nothing.
    if (!IsDirectoryCreated(s_CacheFolder.c_str()))
        CreateDirectoryRecursive(s_CacheFolder.c_str());
    return true;
}

const EngineString& ProgramBinaryCacheFolder()
{
    return s_CacheFolder;
}

EngineString ProgramBinaryKey(const EngineString* sources, int sourceCount, const char* salt)
{
    // Each part with its length in front, so that no two lists of texts join
    // into the same bytes.
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const char* text, size_t length)
    {
        // The texts "ab", "c" give 2 ab 1 c, while "a", "bc" give 1 a 2 bc; without the lengths
        // both would be abc. Each length takes eight bytes.
        const uint64_t size = length;
        const uint8_t* sizeBytes = reinterpret_cast<const uint8_t*>(&size);
        bytes.insert(bytes.end(), sizeBytes, sizeBytes + sizeof(size));
        bytes.insert(bytes.end(), text, text + length);
    };
    for (int i = 0; i < sourceCount; ++i)
        add(sources[i].data(), sources[i].size());
    add(salt, strlen(salt));
    return EngineString(Sha1HexString(bytes.data(), bytes.size()).c_str());
}

uint32_t LookupProgramBinary(GLCalls& gl, const EngineString& key, const char* vertexText,
                             ChannelAssigns& channels)
{
    if (s_CacheFolder.empty())
        return 0;
    const EngineString path = s_CacheFolder + key;
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return 0;
    // ftell returns -1 on failure, which the minimum size test below turns into a miss.
    const long size = ftell(file.get());
    // Shorter files hold no binary; a length beyond GLsizei is no binary GL made.
    if (size < kMinimumFileSize || size - 4 > 0x7FFFFFFF || fseek(file.get(), 0, SEEK_SET) != 0)
        return 0;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (fread(data.data(), 1, data.size(), file.get()) != data.size())
        return 0;
    file.reset();

    uint32_t program = gl.CreateProgram();
    // From here on a miss must also delete the program, or the name would leak.
    if (!BindAttributes(gl, vertexText, channels, program))
    {
        gl.DeleteProgram(program);
        return 0;
    }
    uint32_t format;
    memcpy(&format, data.data(), 4);
    gl.gl.glProgramBinary(program, format, data.data() + 4, GLsizei(size - 4));
    // GL may refuse a binary, for instance after a driver update. The link status tells, and a
    // refusal counts as a miss.
    GLint linked = 0;
    gl.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

void StoreProgramBinary(GLCalls& gl, uint32_t program, const EngineString& key)
{
    if (s_CacheFolder.empty())
        return;
    GLint length = 0;
    gl.gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    // Four extra bytes in front leave room for the format word, so GL writes the binary straight
    // to its place in the file image.
    std::vector<uint8_t> data(size_t(length) + 4);
    GLenum format = 0;
    GLsizei written = 0;
    gl.gl.glGetProgramBinary(program, length, &written, &format, data.data() + 4);
    if (written <= 0)
        return;
    const uint32_t formatWord = format;
    memcpy(data.data(), &formatWord, 4);
    const EngineString path = s_CacheFolder + key;
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "wb"));
    // The size is what GL wrote, not what it announced: a length of 1000 with 900 written makes a
    // file of 904 bytes.
    if (file)
        fwrite(data.data(), 1, size_t(written) + 4, file.get());
}
