#pragma once
// The stored records of a compute shader: its variants (one per renderer and
// device level), their kernels with the names and bind points of what each
// kernel reads and writes, and the constant buffers the kernels share. The
// device reads and completes them when it builds a kernel's program. Property
// names are stored as their text and interned when read.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

template <class T>
using ComputeShaderList = std::vector<T, stl_allocator<T, kMemShader>>;

// A parameter of a constant buffer, or of a kernel outside any buffer.
struct ComputeShaderParam
{
    FastPropertyName name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
using ComputeShaderParamList = ComputeShaderList<ComputeShaderParam>;

struct ComputeShaderCB
{
    FastPropertyName name;
    int32_t byteSize = 0;
    ComputeShaderParamList params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
using ComputeShaderCBList = ComputeShaderList<ComputeShaderCB>;

// A constant buffer, texture or buffer that a kernel uses.
struct ComputeShaderResource
{
    FastPropertyName name;
    FastPropertyName generatedName;  // as the program text declares it
    int32_t bindPoint = 0;
    int32_t secondaryBindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
using ComputeShaderResourceList = ComputeShaderList<ComputeShaderResource>;

struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderKernel
{
    FastPropertyName name;
    ComputeShaderResourceList cbs;
    ComputeShaderResourceList textures;
    ComputeShaderList<ComputeShaderBuiltinSampler> builtinSamplers;
    ComputeShaderResourceList inBuffers;
    ComputeShaderResourceList outBuffers;
    dynamic_array<uint8_t> code{kMemDynamicArray};  // the device's own form, passed on unchanged

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderVariant
{
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    ComputeShaderList<ComputeShaderKernel> kernels;
    ComputeShaderCBList constantBuffers;  // their order numbers them everywhere
    bool resourcesResolved = false;

    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
