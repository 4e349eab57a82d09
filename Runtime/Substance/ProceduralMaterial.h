#pragma once
// ProceduralMaterial (class 185): a material whose textures the
// procedural-texture kit computes from a package (SubstanceArchive) and a set
// of named inputs. Besides the Material part it describes one graph instance:
// the package and prototype it comes from, its inputs with their values, the
// ProceduralTextures that receive its outputs, and the flags and loading
// behaviour that decide when it is generated.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"

class ImageBuffer;
class ProceduralTexture;
struct SubstanceOutputRecord;
struct SubstanceTextureInputDesc;
class SubstanceArchive;
class Texture2D;

// An input's value: up to four scalars (integers are held as floats) and,
// for image inputs, a texture.
struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceInput
{
    // Bits of flags.
    enum : uint32_t
    {
        kNeverHint = 0x1,
        kChanged = 0x2,
        kAlwaysHint = 0x4,
        kMustPush = 0x8,
        kClamp = 0x10,
    };

    std::string name;  // "$outputsize", "$randomseed" and "$time" are special
    std::string label;
    std::string group;
    int32_t type = 1;  // 7 an enumeration, 8 a texture
    SubstanceValue value;
    int32_t internalType = 0;  // the kit's value type
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0;  // run time
    std::vector<std::string> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kMustPush;
    std::set<uint32_t> alteredTexturesUID;  // package UIDs of the outputs it alters

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One image input's conversion state. The descriptor is the kit's 32 bytes.
struct SubstanceTextureInput
{
    SubstanceTextureInput();
    ~SubstanceTextureInput();
    SubstanceTextureInput(const SubstanceTextureInput&) = delete;
    SubstanceTextureInput& operator=(const SubstanceTextureInput&) = delete;

    Texture2D* texture = nullptr;
    ImageBuffer* image = nullptr;
    uint8_t* descriptor = nullptr;  // 32 bytes, zero-filled at creation
    uint8_t* buffer = nullptr;      // 16-bit conversion buffer
};

// Linked data and the kit handle made from it, shared by the materials of
// one link; the last material to let go frees them.
struct SubstanceLinkedData
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    void* handle = nullptr;
    // Releases the handle; set by whoever made it.
    void (*releaseHandle)(void* handle) = nullptr;
    std::atomic<int32_t> count{0};  // released on either thread
    // False when the data is a package's kept copy.
    bool ownsData = true;
};

class ProceduralMaterial : public Material
{
    TAVIX_DECLARE_OBJECT_CLASS(ProceduralMaterial, Material)
    TAVIX_DECLARE_TRANSFER()
public:
    enum Flags : uint32_t
    {
        kFlagLegacyLoading = 0x1,
        kFlagAnimated = 0x4,
        kFlagNeedsOwnTextures = 0x8,
        kFlagFixedSpecialInputs = 0x20,  // "$outputsize" and "$randomseed" fixed when linking
        kFlagGenerateOnceLinked = 0x40,
        kFlagKeepLinkedDataInPackage = 0x80,
        kFlagBroken = 0x800,
        kFlagReadable = 0x1000,
        kFlagLastOfBatch = 0x2000,
        kFlagRemoved = 0x4000,
        kFlagOutputsStored = 0x8000,
        kFlagInputsChanged = 0x10000,
    };
    // Values of the loading behaviour.
    enum LoadingBehavior
    {
        kLoadOnRequest = 0,
        kLoadAtStart = 1,
        kLoadAtStartAlike = 2,
        kLoadBakedOnly = 3,  // never generated at run time
        kLoadAtStartCached = 4,
        kLoadOnRequestCached = 5,
    };

    explicit ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    // Make and destroy the SubstanceSystem.
    static void PostInitializeClass();
    static void CleanupClass();

    // Leaves the SubstanceSystem, then lets go of the linked data.
    void CleanupBeforeDestroy() override;
    // Material's, then the references resolved and old alpha-source UIDs
    // upgraded; queued for generation by its loading behaviour, and for
    // "$time" when animated.
    void OnAfterLoad(AwakeMode mode) override;

    // Marks the material broken when it has no texture, a missing texture or
    // (outside loading behaviour 3) no package.
    void ResolveTextures();
    // Alpha-source UIDs stored without their package half take it from the
    // sibling output of the alpha source's type.
    void FixAlphaSourceUIDs();
    // The copy that material instancing makes; it shares the textures until
    // it is rebuilt.
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);
    void CreateOwnOutputTextures();
    void ReleaseLinkedData();

    // Generation. SetInputValue (main thread) queues a change of the first
    // input of the name; ApplyInput (any thread) checks and stores a value:
    // floats clamped, integers rounded, enumerations kept to their items.
    static void SetInputValue(ProceduralMaterial* material, const std::string& name,
                              const float values[4]);
    static void ApplyInput(ProceduralMaterial* material, const std::string& name,
                           const SubstanceValue& value);
    // "$time" at the update rate (at once when time goes back).
    void UpdateTime(float time);
    void RebuildTextures();
    // Worker, for the current job: pushes what changed and computes; false
    // when there was nothing to compute.
    bool StartComputation(std::map<ProceduralTexture*, SubstanceOutputRecord>& outputs);
    void PushInputs(bool& changed, bool hintPass, std::set<uint32_t>& toCompute);
    void PushOutputs(bool& changed, bool hintPass, std::set<uint32_t>& toCompute,
                     const std::set<uint32_t>& fromCache);
    void FreeTextureInputImages();
    // Every output came from the cache: the inputs count as pushed.
    void MarkEveryInputPushed();
    // Every procedural material: textures holding baked or computed data are
    // taken off the device (unload) and uploaded or generated again (reload),
    // the worker waited for before and after. Main thread.
    static void ReloadAllForTextureLimit(bool unload, bool reload);
    // A fixed special input changed: the worker links the material again.
    bool TakeRelinkRequest() { return m_NeedsRelink.exchange(false); }

    // The flags and the linked data are read on both threads while the
    // worker links: each is one atomic word, and bits change by atomic or
    // and and.
    uint32_t GetSubstanceFlags() const { return m_Flags.load(); }
    void SetSubstanceFlags(uint32_t flags) { m_Flags.store(flags); }
    void AddSubstanceFlags(uint32_t bits) { m_Flags.fetch_or(bits); }
    void ClearSubstanceFlags(uint32_t bits) { m_Flags.fetch_and(~bits); }
    bool IsBroken() const { return (m_Flags & kFlagBroken) != 0; }
    bool IsReadable() const { return (m_Flags & kFlagReadable) != 0; }
    bool IsRemoved() const { return (m_Flags & kFlagRemoved) != 0; }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    const Hash128& GetHash() const { return m_Hash; }
    void SetHash(const Hash128& hash) { m_Hash = hash; }
    int GetBatch() const { return m_Batch; }
    int GetGeneratingBudgetLevel() const { return m_GeneratingBudgetLevel; }
    void SetGeneratingBudgetLevel(int level) { m_GeneratingBudgetLevel = level; }
    int GetIdleBudgetLevel() const { return m_IdleBudgetLevel; }

    SubstanceArchive* GetPackage() const { return m_Package; }
    void SetPackage(SubstanceArchive* package);
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetOutputTextures() const { return m_OutputTextures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    const std::vector<SubstanceTextureInput*>& GetTextureInputs() const { return m_TextureInputs; }
    SubstanceLinkedData* GetLinkedData() const { return m_LinkedData.load(); }
    void SetLinkedData(SubstanceLinkedData* linked) { m_LinkedData.store(linked); }

protected:
    ~ProceduralMaterial() override;
    void MarkOwnDependencies(GenericSlowGarbageCollector& collector) override;

private:
    void MarkBroken() { m_Flags |= kFlagBroken; }
    void MarkEveryInput(uint32_t bit);

    int32_t m_GeneratingBudgetLevel = 0;
    int32_t m_IdleBudgetLevel = 4;
    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Package = nullptr;
    std::atomic<SubstanceLinkedData*> m_LinkedData{nullptr};
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_OutputTextures;
    std::vector<SubstanceInput> m_Inputs;
    Hash128 m_Hash;
    std::vector<SubstanceTextureInput*> m_TextureInputs;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastTime = 0;
    std::atomic<uint32_t> m_Flags{0};
    int32_t m_LoadingBehavior = kLoadAtStart;
    int32_t m_Batch = 0;
    std::atomic<bool> m_NeedsRelink{false};
};

// The kit's request for an image input: the material's texture converted
// into the slot's image (worker, during a computation).
void ApplyTextureInput(ProceduralMaterial* material, uint32_t index,
                       SubstanceTextureInputDesc* request);
