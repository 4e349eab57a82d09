#pragma once
// GpuProgramParameters: what a GPU program reads. Value parameters (vectors
// and matrices at byte offsets, outside or inside named constant buffers),
// texture parameters, buffer parameters, and where the per-draw matrices go.
// PrepareValues packs their current values from a property sheet into one
// buffer, and can record patches: where a value that may change before the
// buffer is used (a global or built-in value, a default) sits in it.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ShaderGlobalState;
namespace Shadron
{
class PropertySheet;
class TexEnv;
}  // namespace Shadron

// The names a program set uses and the value bytes they take: built-in names
// are not kept; a name adds its bytes once.
class UsedNameSet
{
public:
    UsedNameSet() : m_Names(kMemGfxDevice) {}
    void Add(int32_t nameID, uint32_t bytes);
    bool Contains(int32_t nameID) const;
    uint64_t GetByteTotal() const { return m_ByteTotal; }
    size_t Count() const { return m_Names.size(); }

private:
    dynamic_array<int32_t> m_Names;  // sorted
    uint64_t m_ByteTotal = 0;
};

// Where PrepareValues wrote a value whose source may change: its name (or for
// a texture its slot as well), a pointer to the value it came from (null for
// a default), and its byte offset in the buffer.
struct GpuValuePatch
{
    int32_t nameID;
    const void* source;
    uint32_t offset;
};

class PatchSet
{
public:
    enum Kind
    {
        kFloat,
        kVector,
        kMatrix,
        kBuffer,
        kTexture,
        kKindCount
    };

    PatchSet();
    void Clear();
    const dynamic_array<GpuValuePatch>& Get(Kind kind) const { return m_Patches[kind]; }
    size_t Count() const;
    void Add(Kind kind, const GpuValuePatch& patch) { m_Patches[kind].push_back(patch); }

    // Each adds a patch at offset when the property's value comes from the
    // global sheet, the built-ins or a default; false when it does not.
    bool AddFloatPatch(const Shadron::PropertySheet* sheet, const ShaderGlobalState* context,
                       int nameID, uint32_t offset);
    bool AddVectorPatch(const Shadron::PropertySheet* sheet, const ShaderGlobalState* context,
                        int nameID, uint32_t offset);
    // A vector of four float properties; a name of -1 is a literal component.
    // Answers the patches added.
    int AddVectorPatch(const Shadron::PropertySheet* sheet, const ShaderGlobalState* context,
                       const int componentNames[4], uint32_t offset);
    bool AddTexturePatch(const Shadron::PropertySheet* sheet, const ShaderGlobalState* context,
                         int nameID, int dimension, uint32_t offset);

private:
    dynamic_array<GpuValuePatch> m_Patches[kKindCount];
};

// Whether a value parameter is an array: its name ends in "[0]" or its size
// is above 1.
bool IsArrayParamName(const char* name, size_t length, int arraySize);

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameID;
        int32_t offset;  // byte offset or register
        int32_t arraySize;
        int32_t type;
        uint8_t rows;
        uint8_t columns;
        uint8_t isMatrix;
    };
    using ValueParameterArray = dynamic_array<ValueParameter>;

    struct TextureParameter
    {
        int32_t nameID;
        int32_t unit;
        int32_t samplerUnit;
        int32_t dimension;
    };

    // An image a compute program writes, at its image unit.
    struct ImageParameter
    {
        int32_t nameID;
        int32_t unit;
    };

    struct BufferParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t value;
    };

    struct ConstantBuffer
    {
        int32_t nameID = -1;
        ValueParameterArray values{kMemGfxDevice};
        int32_t size = 0;
        int32_t bindIndex = -1;
    };

    enum State
    {
        kChanged = 1,
        kFinalized = 2
    };
    enum : uint32_t
    {
        kNoConstantBuffer = 0xFFFF,
        kVectorValueBytes = 16,
        kMatrixValueBytes = 68,  // the count 16, then 16 floats
        kTextureValueBytes = 16,
        kBufferValueBytes = 8,
    };

    GpuProgramParameters();

    // The index of the new constant buffer.
    int AddConstantBuffer(int nameID, int size, int bindIndex);
    // Removes the constant buffers with their values.
    void ClearConstantBuffers();
    // A vector (or, with an array size above 1, an array taking a matrix's
    // bytes) in the set or the constant buffer of that index.
    void AddVectorParam(int offset, int type, int dimension, const char* name, int constantBuffer,
                        UsedNameSet* usedNames, int arraySize = 1);
    // A per-draw matrix name only fills its slot.
    void AddMatrixParam(int offset, int type, const char* name, int rows, int columns,
                        int constantBuffer, UsedNameSet* usedNames);
    void AddTextureParam(int unit, int samplerUnit, const char* name, int dimension,
                         UsedNameSet* usedNames);
    // Images take no value bytes: compute callers bind them.
    void AddImageParam(int unit, const char* name);
    // On the GLES renderers at position index (filling the gap), else appended.
    void AddBufferParam(int index, const char* name, UsedNameSet* usedNames, int value);

    // Sorts the value lists by name and builds the name index.
    void Finalize();
    // The first value parameter of the name, and its constant buffer index
    // (-1 for the set's own); null when there is none.
    const ValueParameter* FindValueParam(int nameID, int* constantBuffer = nullptr) const;
    const TextureParameter* FindTextureParam(int nameID, int dimension) const;
    // The constant buffer a per-draw slot lies in; null when outside any.
    const ConstantBuffer* FindConstantBuffer(const PerDrawMatrixSlot& slot) const;

    // Packs the values into destination (ValueBytes() of room) and answers
    // where the writing ended. Patches get offsets from bufferStart.
    uint8_t* PrepareValues(const Shadron::PropertySheet* sheet, const ShaderGlobalState* context,
                           uint8_t* destination, const uint8_t* bufferStart, PatchSet* patches,
                           bool* missingTexture);
    // The texture binding of a slot.
    static void GetTextureBinding(Shadron::TexEnv& source, TextureBinding& binding);

    const ValueParameterArray& GetValueParams() const { return m_ValueParams; }
    const dynamic_array<uint64_t>& GetNameIndex() const { return m_NameIndex; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    const std::vector<ConstantBuffer, stl_allocator<ConstantBuffer, kMemGfxDevice>>&
    GetConstantBuffers() const
    {
        return m_ConstantBuffers;
    }
    const PerDrawMatrixSlot* GetPerDrawMatrixSlots() const { return m_PerDrawMatrices; }
    uint64_t ValueBytes() const { return m_ValueBytes; }
    int GetState() const { return m_State; }

private:
    ValueParameterArray& ValuesOf(int constantBuffer);
    void AddName(UsedNameSet* usedNames, int32_t nameID, uint32_t bytes);

    ValueParameterArray m_ValueParams;
    dynamic_array<uint64_t> m_NameIndex;
    dynamic_array<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    dynamic_array<ImageParameter> m_ImageParams{kMemGfxDevice};
    std::vector<ConstantBuffer, stl_allocator<ConstantBuffer, kMemGfxDevice>> m_ConstantBuffers;
    PerDrawMatrixSlot m_PerDrawMatrices[kPerDrawMatrixCount];
    uint64_t m_ValueBytes = 0;
    int32_t m_State = kChanged;
};

class GfxDevice;
// A texture entry of GfxDevice::SetShaders (its ID at value): bound on the
// stage through GfxDevice::SetTexture, with an infinite bias, when the set
// has a texture of that name and dimension. False when it has none.
bool SetPassTexture(GfxDevice& device, int stage, const GpuProgramParameters& params,
                    const GfxShaderPassValue& entry, const uint32_t* value);
