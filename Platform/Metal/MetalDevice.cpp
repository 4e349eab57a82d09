/*
 * Creates the device's objects and keeps the log that tests read. A factory method first records
 * its call, then checks its input or the test switches, and returns a new object or null, so
 * failed attempts show up in the log as well. Resource constructors take what they need from the
 * descriptor, including its label. Log access goes through one mutex, which lets several threads
 * record at once.
 */
#include "Platform/Metal/MetalDevice.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace Metal
{
namespace
{
// Shared by all devices in the process, so serials are unique across them. Relaxed order is enough
// because only the uniqueness of the number matters, not its order relative to other memory.
std::atomic<uint64_t> s_NextSerial{1};

// Whether the source defines a vertex, fragment or kernel function of that
// name: the qualifier, then on the same line the name followed by "(".
bool SourceDefinesFunction(const std::string& source, const std::string& name)
{
    // Every occurrence is tried, since the name may first appear in a call or inside a longer
    // word. For "vs", the text "vs2(" fails on the character after it and "my_vs(" on the one
    // before it.
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1))
    {
        size_t end = at + name.size();
        // The cast matters: std::isalnum is undefined for negative values, which a plain char can
        // hold for non-ASCII text.
        bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(source[at - 1])) ||
                                       source[at - 1] == '_');
        if (!startsWord || end >= source.size() || source[end] != '(')
            continue;
        // Takes the text from the start of the line up to the name. For "vertex Out vs(" that is
        // "vertex Out ", which begins with a qualifier. The qualifier must be the first thing on
        // the line, so an indented definition or one split over two lines is not found.
        size_t lineStart = source.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::string line = source.substr(lineStart, at - lineStart);
        for (const char* qualifier : {"vertex ", "fragment ", "kernel "})
            if (line.rfind(qualifier, 0) == 0)
                return true;
    }
    return false;
}
}  // namespace

DeviceObject::DeviceObject(Device& device)
    : m_Device(&device), m_Serial(s_NextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

DeviceObject::~DeviceObject() = default;

// The form in which an object appears in log lines: its label if it has one, else for example
// "#12" for serial 12.
std::string DeviceObject::Name() const
{
    return Label().empty() ? "#" + std::to_string(m_Serial) : Label();
}

Buffer::Buffer(Device& device, const void* bytes, uint64_t length)
    : DeviceObject(device), m_Length(length), m_Bytes(length)
{
    // NewBufferWithLength passes null to get a buffer without initial contents. The test is needed
    // because memcpy must not be given a null pointer, even for zero bytes.
    if (bytes != nullptr && length != 0)
        std::memcpy(m_Bytes.data(), bytes, length);
}

SamplerState::SamplerState(Device& device, const SamplerDescriptor& descriptor)
    : DeviceObject(device), m_Values(descriptor)
{
    SetLabel(descriptor.Label());
}

// This is where a missing entry point shows up, since making a library does not inspect its
// source. The result is then null with no refusal logged, and each successful call makes a
// separate Function.
Ref<Function> Library::NewFunctionWithName(const std::string& name)
{
    GetDevice().Record("newFunctionWithName: " + name);
    if (!SourceDefinesFunction(m_Source, name))
        return nullptr;
    return MakeRef<Function>(GetDevice(), name);
}

RenderPipelineState::RenderPipelineState(Device& device, const RenderPipelineDescriptor& descriptor)
    : DeviceObject(device), m_SampleCount(descriptor.sampleCount),
      m_VertexDescriptor(descriptor.vertexDescriptor), m_VertexFunction(descriptor.vertexFunction),
      m_FragmentFunction(descriptor.fragmentFunction)
{
    // Empty slots keep the initial values of the members. The format is copied, while the
    // attachment descriptor is shared by reference, so a later change to that descriptor is seen
    // through m_ColorAttachments but not in m_ColorFormats.
    for (int i = 0; i < kMaxColorAttachments; ++i)
        if (descriptor.colorAttachments[i])
        {
            m_ColorFormats[i] = descriptor.colorAttachments[i]->pixelFormat;
            m_ColorAttachments[i] = descriptor.colorAttachments[i];
        }
    SetLabel(descriptor.Label());
}

// Defaulted here, where the descriptor classes are complete types.
RenderPipelineState::~RenderPipelineState() = default;

// Makes its own descriptor object, so later changes to the caller's compare function or write flag
// have no effect on the state. The two stencil descriptors are shared by reference, not
// duplicated.
DepthStencilState::DepthStencilState(Device& device, const DepthStencilDescriptor& descriptor)
    : DeviceObject(device), m_Descriptor(MakeRef<DepthStencilDescriptor>())
{
    m_Descriptor->depthCompareFunction = descriptor.depthCompareFunction;
    m_Descriptor->depthWriteEnabled = descriptor.depthWriteEnabled;
    m_Descriptor->frontFaceStencil = descriptor.frontFaceStencil;
    m_Descriptor->backFaceStencil = descriptor.backFaceStencil;
    SetLabel(descriptor.Label());
}

DepthStencilState::~DepthStencilState() = default;

Device::Device(std::string name) : m_Name(std::move(name))
{
}

Ref<CommandQueue> Device::NewCommandQueue()
{
    Record("newCommandQueue");
    return MakeRef<CommandQueue>(*this);
}

Ref<Library> Device::NewLibraryWithSource(const std::string& source, Ref<Error>* error)
{
    Record("newLibraryWithSource:options:error:");
    // The failure switch is tested first and wins when both switches are on.
    if (m_LibraryFails)
    {
        if (error != nullptr)
            *error = MakeRef<Error>("Compilation failed", "The stand-in was told to fail");
        return nullptr;
    }
    // Here both the library and the error are set, so callers must judge success by the returned
    // library and not by the error. On a success without warnings *error is left as it was,
    // including any object from an earlier call.
    if (m_LibraryWarns && error != nullptr)
        *error = MakeRef<Error>("Compilation succeeded with warnings", "unused variable 'x'");
    return MakeRef<Library>(*this, source);
}

// The options go into the log line only; the buffer itself does not receive them.
Ref<Buffer> Device::NewBufferWithLength(uint64_t length, uint64_t options)
{
    Record("newBufferWithLength:options: " + std::to_string(length) + " " +
           std::to_string(options));
    return MakeRef<Buffer>(*this, nullptr, length);
}

Ref<Buffer> Device::NewBufferWithBytes(const void* bytes, uint64_t length, uint64_t options)
{
    Record("newBufferWithBytes:length:options: " + std::to_string(length) + " " +
           std::to_string(options));
    return MakeRef<Buffer>(*this, bytes, length);
}

Ref<Texture> Device::NewTextureWithDescriptor(const TextureDescriptor& d)
{
    Record("newTextureWithDescriptor: type " + std::to_string(d.textureType) + " format " +
           std::to_string(d.pixelFormat) + " " + std::to_string(d.width) + "x" +
           std::to_string(d.height) + "x" + std::to_string(d.depth) + " levels " +
           std::to_string(d.mipmapLevelCount) + " samples " + std::to_string(d.sampleCount));
    // A refused texture leaves two entries in the call log, the request and the "refused: " line,
    // plus one in the refusals. The checks stop at the first failure, so an invalid format with
    // width 0 reports only the format.
    if (d.pixelFormat == kPixelFormatInvalid)
    {
        Refuse("newTextureWithDescriptor: pixel format 0");
        return nullptr;
    }
    // A block size of 0 in the layout marks a format the table does not know.
    if (GetPixelFormatLayout(d.pixelFormat).blockBytes == 0)
    {
        Refuse("newTextureWithDescriptor: unknown pixel format " + std::to_string(d.pixelFormat));
        return nullptr;
    }
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.mipmapLevelCount == 0 ||
        d.sampleCount == 0 || d.arrayLength == 0)
    {
        Refuse("newTextureWithDescriptor: empty texture");
        return nullptr;
    }
    return MakeRef<Texture>(*this, d);
}

Ref<SamplerState> Device::NewSamplerStateWithDescriptor(const SamplerDescriptor& descriptor)
{
    Record("newSamplerStateWithDescriptor: " + descriptor.Label());
    return MakeRef<SamplerState>(*this, descriptor);
}

Ref<RenderPipelineState>
Device::NewRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& descriptor,
                                             Ref<Error>* error)
{
    Record("newRenderPipelineStateWithDescriptor:error: " + descriptor.Label());
    // A missing vertex function fails the call whatever the switch says, and its message is also
    // the one given when both causes apply. These failures are reported through the error object
    // and are not logged as refusals.
    if (m_PipelineFails || !descriptor.vertexFunction)
    {
        if (error != nullptr)
            *error = MakeRef<Error>("Pipeline creation failed",
                                    descriptor.vertexFunction ? "The stand-in was told to fail"
                                                              : "No vertex function");
        return nullptr;
    }
    return MakeRef<RenderPipelineState>(*this, descriptor);
}

Ref<DepthStencilState>
Device::NewDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor)
{
    Record("newDepthStencilStateWithDescriptor: " + descriptor.Label());
    return MakeRef<DepthStencilState>(*this, descriptor);
}

void Device::Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_Calls.push_back(call);
}

// Adds to both lists under one lock, so no reader sees the refusal in only one of them. It writes
// to m_Calls directly because calling Record here would lock the same non-recursive mutex twice.
void Device::Refuse(const std::string& what)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_Calls.push_back("refused: " + what);
    m_Refusals.push_back(what);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> Device::Calls() const
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    return m_Calls;
}

std::vector<std::string> Device::Refusals() const
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    return m_Refusals;
}

int Device::CountCalls(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line. The prefix
    // "newBufferWith" counts both buffer calls, while "refused: newTextureWithDescriptor: empty
    // texture" is not counted under "newTexture".
    for (const std::string& call : m_Calls)
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Empties both lists together. The test switches stay as set and the serials keep counting, so
// names like "#12" do not start again.
void Device::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_Calls.clear();
    m_Refusals.clear();
}
}  // namespace Metal
