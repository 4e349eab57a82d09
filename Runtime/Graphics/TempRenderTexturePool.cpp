/*
 * Hands out render textures for short use and takes them back, keeping released ones on a circular
 * list and the IDs of those handed out in a sorted array. GetTempBuffer normalises the request,
 * then moves a matching texture from the list to the array or creates one; ReleaseTempBuffer moves
 * it back, stamped with the current frame. A frame step calls Update to destroy those left unused
 * too long. Textures are held by instance ID and resolved when needed, so one destroyed elsewhere
 * shows up as null.
 */
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/PowerOfTwo.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
constexpr int kPoolBubbleSize = 32768;
constexpr int kFrameMaxAge = 15;

TempRenderTexturePool* s_Pool = nullptr;

// The free list's nodes; made once, owned by the static pool list.
MemoryPool& FreeNodePool(int nodeSize)
{
    // FreeNode is private to the pool class, so its size comes in as an argument; only the first
    // call's value has an effect.
    static MemoryPool* pool = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   [nodeSize]
                   {
                       pool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", nodeSize,
                                                                   kPoolBubbleSize);
                       RegisterStaticMemoryPool(pool);
                   });
    return *pool;
}

// The camera's pixel size for a side below 1: -n divides it by n.
int CameraSide(int requested, int cameraSide)
{
    // For a camera 1920 wide, -2 gives 960 and 0 gives 1920. The division drops any remainder:
    // 1081 with -4 gives 270.
    return requested < 0 ? cameraSide / -requested : cameraSide;
}

void RunFrameUpdate()
{
    if (s_Pool != nullptr)
        s_Pool->Update(kFrameMaxAge);
}

void InitializePool(void*)
{
    // The pool exists before the step that uses it is installed; CleanupPool goes the other way
    // round, so that no frame update meets a deleted pool.
    s_Pool = TAVIX_NEW(TempRenderTexturePool, kMemRenderer)();
    InstallFrameStep(FrameStep::TempRenderTexturesUpdate, "TavixGraphics", &RunFrameUpdate);
}

void CleanupPool(void*)
{
    RemoveFrameStep(FrameStep::TempRenderTexturesUpdate, "TavixGraphics");
    TAVIX_DELETE(s_Pool, kMemRenderer);
    s_Pool = nullptr;
}

InitCleanupRegistration s_PoolRegistration(&InitializePool, &CleanupPool);
}  // namespace

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return s_Pool;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    while (m_Free.next != &m_Free)
        RemoveFree(m_Free.next);
}

bool TempRenderTexturePool::IsInUse(int instanceID) const
{
    return std::binary_search(m_InUse.begin(), m_InUse.end(), instanceID);
}

void TempRenderTexturePool::AddInUse(int instanceID)
{
    // Inserting at the lower bound keeps the array ascending, which the binary searches in IsInUse
    // and ReleaseTempBuffer depend on; an ID already present is not added twice.
    auto* at = std::lower_bound(m_InUse.begin(), m_InUse.end(), instanceID);
    if (at == m_InUse.end() || *at != instanceID)
        m_InUse.insert(at, instanceID);
}

void TempRenderTexturePool::RemoveFree(FreeNode* node)
{
    // The list is closed by m_Free itself, so both neighbours exist even for the first or last
    // node. The node is given back below, so callers read what they need from it first.
    node->previous->next = node->next;
    node->next->previous = node->previous;
    --m_FreeCount;
    FreeNodePool(sizeof(FreeNode)).Deallocate(node);
}

RenderTexture* TempRenderTexturePool::GetTempBuffer(int width, int height, int depthFormat,
                                                    int format, uint32_t flags, int readWrite,
                                                    int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    const int defaultHDR = device.GetDefaultHDRRTFormat();
    // Resolved before the search, so that a request for a default format and one naming that
    // format outright can share textures.
    if (format == kRTFormatDefaultHDR)
        format = defaultHDR;
    else if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();

    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // The default mode follows the colour space, and the default HDR format is never sRGB. An
    // explicit sRGB request in gamma space gives sRGB true but storedSRGB false.
    const bool sRGB = (readWrite == kReadWriteSRGB || (readWrite == kReadWriteDefault && linear)) &&
                      format != defaultHDR;
    // A render texture keeps sRGB only in linear space: match what it keeps,
    // or sRGB requests in gamma space would never find a free texture.
    const bool storedSRGB = sRGB && linear;
    const bool cube = (flags & kFlagCubeMap) != 0;
    const bool randomWrite = (flags & kFlagRandomWrite) != 0;
    const bool discard = (flags & kFlagDiscardContents) != 0;

    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        Camera* camera = GetRenderRegistry().GetCurrentCamera();
        if (camera == nullptr)
            return nullptr;
        const Rectf pixels = camera->GetScreenPixelRect();
        width = CameraSide(width, int(pixels.width));
        height = CameraSide(height, int(pixels.height));
    }
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    // No device here writes into textures at random, so the flag makes no
    // texture of its own.
    (void)randomWrite;
    const int dimension = cube ? kTexDimCube : kTexDim2D;

    // Takes the first match from the oldest release on. All seven properties have to be equal; the
    // discard flag is not one of them and is applied after the match. A node whose texture no
    // longer exists is passed over and left for Update to remove.
    for (FreeNode* node = m_Free.next; node != &m_Free; node = node->next)
    {
        RenderTexture* texture = PPtr<RenderTexture>(node->texture);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != format || texture->GetDimension() != dimension ||
            texture->GetSRGBReadWrite() != storedSRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        AddInUse(node->texture);
        RemoveFree(node);
        GLTextureSettings& settings = texture->GetSettings();
        settings = GLTextureSettings();
        settings.m_WrapMode = 1;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        texture->SetSurfaceHint(discard);
        if (discard)
            texture->DiscardContents();
        return texture;
    }

    auto* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", ++m_CreatedCount, width, height);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetSurfaceHint(discard);
    texture->OnAfterLoad(kDefaultAwakeFromLoad);
    AddInUse(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int id = texture->GetInstanceID();
    // The lookup also catches a second release of the same texture, since the first took its ID
    // out. Otherwise the texture would stand on the free list twice and could go to two users at
    // once.
    auto* at = std::lower_bound(m_InUse.begin(), m_InUse.end(), id);
    TAVIX_FAIL_IF_OBJECT(
        at == m_InUse.end() || *at != id,
        "Attempting to release RenderTexture that were not gotten as a temp buffer", id);
    m_InUse.erase(at);
    auto* node = static_cast<FreeNode*>(FreeNodePool(sizeof(FreeNode)).Allocate());
    node->frame = m_Frame;
    node->texture = id;
    // Linked in before m_Free, at the tail, which keeps the list in order of release.
    node->next = &m_Free;
    node->previous = m_Free.previous;
    m_Free.previous->next = node;
    m_Free.previous = node;
    ++m_FreeCount;
}

void TempRenderTexturePool::Update(int maxAge)
{
    ++m_Frame;
    for (FreeNode* node = m_Free.next; node != &m_Free;)
    {
        // Saved now, because RemoveFree may give the node back before the loop moves on.
        FreeNode* next = node->next;
        // The unsigned difference stays right when the counter wraps: released at 4294967294 and
        // now at 3 makes 5. With a limit of 15, a texture released at frame 100 survives the pass
        // that reaches 115 and is destroyed at 116.
        const int age = int(m_Frame - node->frame);
        if (age > maxAge || age < 0)
        {
            if (Object* texture = PPtr<RenderTexture>(node->texture))
                DestroySingleObject(texture);
            RemoveFree(node);
        }
        node = next;
    }
}

void TempRenderTexturePool::DestroyAllTextures()
{
    for (FreeNode* node = m_Free.next; node != &m_Free; node = node->next)
        if (Object* texture = PPtr<RenderTexture>(node->texture))
            DestroySingleObject(texture);
    while (m_Free.next != &m_Free)
        RemoveFree(m_Free.next);
    // Textures still handed out are destroyed as well, so their users must have dropped their
    // pointers by now.
    for (int32_t id : m_InUse)
        if (Object* texture = PPtr<RenderTexture>(id))
            DestroySingleObject(texture);
    m_InUse.clear_dealloc();
}
