/*
 * Builds Metal shader functions from source text and feeds them constants and textures when they
 * are applied. Creation compiles the source into a library and looks up one entry function; Create
 * and CreateFromLibrary answer null on failure, while CreateGpuProgramMetal answers a program
 * marked not supported. Applying walks a packed buffer with one cursor: the first constant
 * buffer's values are converted into the stage's region of the constant ring, and the texture
 * bindings start where those values end. The built-in path shares that value loop but has no
 * cursor and takes its floats from a device's built-in vectors and matrices.
 */
#include "Runtime/GfxMetal/GpuProgramMetal.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/HalfConverter.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"

namespace
{
const char kProgramEntry[] = "xlatMtlMain";

// The current device when it is a Metal device.
GfxDeviceMetal* CurrentMetalDevice()
{
    // The renderer is tested before the cast because static_cast checks nothing at run time.
    GfxDevice& device = GetRealGfxDevice();
    return device.GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(&device)
                                                     : nullptr;
}

// Truncated toward zero; out of range values saturate and NaN gives 0.
template <typename T>
T TruncateToInt(float value)
{
    // NaN is the one value that is unequal to itself.
    if (!(value == value))
        return 0;
    // Both limits are tested before the cast, since converting an out of range float to an integer
    // is undefined. The int32_t maximum becomes 2147483648.0 as a float, which no longer fits, so
    // the test has to be >=. For int16_t, 40000.0 gives 32767 and -1.9 gives -1.
    if (value >= float(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= float(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return T(value);
}

// count must be 0 to 16, as the scratch holds 16 values of up to 4 bytes; WriteConstantValue
// clamps it first. Copying the finished bytes out means destination needs no alignment for T.
template <typename T>
int StoreConverted(uint8_t* destination, const float* source, int count, T (*convert)(float))
{
    // Scratch on the stack, rounded up to 16 bytes.
    alignas(16) uint8_t scratch[(16 * sizeof(int32_t) + 15) / 16 * 16];
    T* values = reinterpret_cast<T*>(scratch);
    for (int i = 0; i < count; ++i)
        values[i] = convert(source[i]);
    const int bytes = count * int(sizeof(T));
    std::memcpy(destination, scratch, size_t(bytes));
    return bytes;
}

bool IsCountedValue(const GpuProgramParameters::ValueParameter& value)
{
    return value.rows != 1 || value.isMatrix || value.arraySize > 1;
}

// Built-in values of a parameter without a packed buffer; null when the
// name is no built-in of its kind.
const float* BuiltinSource(const GfxDevice& builtins,
                           const GpuProgramParameters::ValueParameter& value)
{
    const int index = FastPropertyName::BuiltinIndex(value.nameID);
    // A counted value, even an array, is looked up only among the matrices, any other only among
    // the vectors. The index is checked against the matching table's size before it is used.
    if (!IsCountedValue(value))
        return FastPropertyName::IsBuiltinVector(value.nameID) && index < kBuiltinVectorCount
                   ? &builtins.GetBuiltinVector(index).x
                   : nullptr;
    return FastPropertyName::IsBuiltinMatrix(value.nameID) && index < kBuiltinMatrixCount
               ? builtins.GetBuiltinMatrix(index).m_Data
               : nullptr;
}
}  // namespace

// Must agree with what WriteConstantValue stores, because WriteConstantsMetal checks bounds with
// this number before writing. Three halves take 6 bytes, three bools 3 and three ints 12. Nothing
// is clamped here, so the two agree for counts from 0 to 16.
int ConstantValueBytes(int type, int count)
{
    switch (type)
    {
        case kMetalValueBool:
            return count;
        case kMetalValueHalf:
        case kMetalValueShort:
            return 2 * count;
        default:
            return 4 * count;
    }
}

int WriteConstantValue(uint8_t* destination, int type, const float* source, int count)
{
    // Keeps the 16-element local arrays from overflowing; a count of zero or less writes nothing
    // and answers 0.
    count = count < 0 ? 0 : (count > 16 ? 16 : count);
    switch (type)
    {
        case kMetalValueFloat:
            std::memcpy(destination, source, size_t(count) * 4);
            return count * 4;
        // Tests against zero instead of truncating, so 0.25 is stored as 1.
        case kMetalValueBool:
            return StoreConverted<uint8_t>(destination, source, count,
                                           [](float v) { return uint8_t(v != 0.0f ? 1 : 0); });
        case kMetalValueHalf:
        {
            alignas(16) uint16_t halves[16];
            ConvertFloatsToHalf(source, halves, size_t(count));
            std::memcpy(destination, halves, size_t(count) * 2);
            return count * 2;
        }
        case kMetalValueShort:
            return StoreConverted<int16_t>(destination, source, count, TruncateToInt<int16_t>);
        // Int and any unlisted type are stored as 32-bit integers, matching the 4 bytes
        // ConstantValueBytes gives them.
        default:
            return StoreConverted<int32_t>(destination, source, count, TruncateToInt<int32_t>);
    }
}

// The packed buffer carries no names or offsets, so its values must lie in the order of
// buffer.values. A non-null cursor takes precedence, and builtins is then not read.
const uint8_t* WriteConstantsMetal(ShaderStage stage, const GpuProgramParameters& params,
                                   const GfxDevice* builtins, const uint8_t* cursor)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr || params.GetConstantBuffers().empty())
        return cursor;
    const ConstantBufferRingMetal& ring = device->GetConstantRing();
    uint8_t* base = ring.RegionData(stage);
    const GpuProgramParameters::ConstantBuffer& buffer = params.GetConstantBuffers().front();
    bool outside = false;
    for (const GpuProgramParameters::ValueParameter& value : buffer.values)
    {
        // Matrices and arrays are packed as a count and that many floats.
        const bool counted = IsCountedValue(value);
        const float* source = nullptr;
        int count = counted ? 16 : value.columns;
        if (cursor != nullptr && !counted)
        {
            // An uncounted value fills a fixed slot whatever its column count, so the cursor moves
            // by the slot and not by the floats used.
            source = reinterpret_cast<const float*>(cursor);
            cursor += GpuProgramParameters::kVectorValueBytes;
        }
        else if (cursor != nullptr)
        {
            int32_t stored;
            std::memcpy(&stored, cursor, 4);
            // A negative count is taken as 0, so the cursor never moves backwards. A count of 3
            // moves it 4 + 12 = 16 bytes; a count of 20 moves it 84, though at most 16 floats are
            // written.
            stored = stored > 0 ? stored : 0;
            source = reinterpret_cast<const float*>(cursor + 4);
            cursor += 4 + 4 * size_t(stored);
            // A matrix with fewer than 16 floats is skipped whole and its bytes in the region stay
            // as they were. The cursor is already past it, so the next value is still read from
            // its proper place.
            if (!value.isMatrix)
                count = stored < 16 ? stored : 16;
            else if (stored < 16)
                continue;
        }
        if (cursor == nullptr && builtins != nullptr)
            source = BuiltinSource(*builtins, value);
        if (source == nullptr)
            continue;
        const int bytes = ConstantValueBytes(value.type, count);
        // The value must fit both the stage's region and its own constant buffer: four floats at
        // offset 16 need a buffer size of at least 32. The sum is made in 64 bits so that a large
        // offset cannot overflow.
        if (!ring.RegionHolds(stage, value.offset, bytes) ||
            int64_t(value.offset) + bytes > buffer.size)
        {
            outside = true;
            continue;
        }
        WriteConstantValue(base + value.offset, value.type, source, count);
    }
    if (outside)
        device->ReportBadParameters(params, "a value outside its constant buffer");
    return cursor;
}

// Programs.

GpuProgramMetal::GpuProgramMetal(ShaderStage stage) : m_Stage(stage)
{
    m_Implementation = stage == kShaderVertex ? kGpuProgramMetalVertex : kGpuProgramMetalFragment;
    m_Value = 2;
    m_NotSupported = false;
}

bool GpuProgramMetal::TakeEntry(Metal::Library& library, const char* entry)
{
    // Assigned before the test, so a failed lookup also drops any function taken earlier.
    m_Function = library.NewFunctionWithName(entry);
    if (!m_Function)
    {
        PrintfConsole("Metal: Failed to get shader entry point '%s'\n", entry);
        return false;
    }
    return true;
}

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(ShaderStage stage, Metal::Library* library,
                                                    const char* entry)
{
    GpuProgramMetal* program = TAVIX_NEW(GpuProgramMetal, kMemGfxDevice)(stage);
    if (library == nullptr || !program->TakeEntry(*library, entry))
    {
        TAVIX_DELETE(program, kMemGfxDevice);
        return nullptr;
    }
    return program;
}

GpuProgramMetal* GpuProgramMetal::Create(ShaderStage stage, const char* source, const char* entry)
{
    Metal::Ref<Metal::Library> library = CompileMetalLibrary(source);
    return CreateFromLibrary(stage, library.Get(), entry);
}

namespace
{
// The Metal maker reads the tag itself.
[[maybe_unused]] const bool s_MakerRegistered =
    (RegisterGpuProgramMaker(kGpuProgramLanguageMetal,
                             [](const char* text, GpuProgramCreateOutput&) -> GpuProgram*
                             { return CreateGpuProgramMetal(text); }),
     true);
}  // namespace

GpuProgramMetal* CreateGpuProgramMetal(const char* text)
{
    // Any tag other than metal_vs gives a fragment program.
    const ShaderStage stage =
        std::strncmp(text, "metal_vs", 8) == 0 ? kShaderVertex : kShaderFragment;
    GpuProgramMetal* program = TAVIX_NEW(GpuProgramMetal, kMemGfxDevice)(stage);
    // The tag and its separator character come first.
    const size_t length = std::strlen(text);
    // The tag is 8 characters and the separator 1, so the source starts at 9. Shorter text
    // compiles an empty string, as text + 9 would point past its terminator.
    Metal::Ref<Metal::Library> library = CompileMetalLibrary(length > 9 ? text + 9 : "");
    if (!library || !program->TakeEntry(*library, kProgramEntry))
        program->MarkNotSupported();
    return program;
}

Metal::Ref<Metal::Library> CompileMetalLibrary(const char* source)
{
    // The device is read from the shared Metal state, so it has to be set there before a program
    // is compiled. Without one the answer is null and nothing is printed.
    Metal::Device* device = GetMetalState().device.Get();
    if (device == nullptr)
        return nullptr;
    Metal::Ref<Metal::Error> error;
    Metal::Ref<Metal::Library> library = device->NewLibraryWithSource(source, &error);
    if (error)
    {
        const std::string& description = error->LocalizedDescription();
        PrintfConsole("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                      error->LocalizedFailureReason().c_str());
        PrintLongMessage(source, -1);
    }
    return library;
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    const uint8_t* cursor = WriteConstantsMetal(m_Stage, params, nullptr, buffer);
    // The cursor is null only when buffer was null, and then there are no texture entries to read.
    if (cursor == nullptr)
        return;
    GfxDevice& device = GetRealGfxDevice();
    bool badUnit = false;
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        TextureBinding binding;
        // Arrays of varying length may come before this entry, so it is copied out and not read in
        // place, where it could be misaligned. The cursor moves on before the unit is checked, so
        // a rejected unit does not shift the entries after it.
        std::memcpy(&binding, cursor, sizeof(binding));
        cursor += sizeof(binding);
        if (texture.unit < 0 || texture.unit >= 32)
        {
            badUnit = true;
            continue;
        }
        // Only the low four bits of the flags are passed on, and a vertex program gets a mip bias
        // of 0.
        device.SetTexture(m_Stage, texture.unit, texture.samplerUnit, binding.texture,
                          binding.flags & 0xF, m_Stage == kShaderFragment ? binding.mipBias : 0.0f);
    }
    if (badUnit)
        if (GfxDeviceMetal* metal = CurrentMetalDevice())
            metal->ReportBadParameters(params, "a texture unit outside 0-31");
}

void GpuProgramMetal::ApplyBuiltinParameters(const GpuProgramParameters& params,
                                             const GfxDevice& builtins)
{
    WriteConstantsMetal(m_Stage, params, &builtins, nullptr);
}
