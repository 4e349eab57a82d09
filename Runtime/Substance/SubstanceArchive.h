#pragma once
// SubstanceArchive (class 184): a procedural-texture package as stored, whose
// bytes only the linker reads. At run time it also keeps, per prototype name,
// a copy of linked data that materials asking to keep it in their package
// (material flag 0x80) share, and the bookkeeping of the link in progress.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"

class SubstanceArchive : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode);

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    uint32_t GetPackageSize() const { return static_cast<uint32_t>(m_PackageData.size()); }
    void SetPackageData(const uint8_t* data, size_t size);

    // Linked data kept under a prototype name; the archive owns the copies.
    bool HasLinkedData(const std::string& prototype) const;
    // Null when none is kept.
    const uint8_t* GetLinkedData(const std::string& prototype) const;
    uint32_t GetLinkedDataSize(const std::string& prototype) const;
    // Keeps a copy; false (with a warning) when one is kept already or no
    // memory is left, and the caller keeps a private copy instead.
    bool SaveLinkedData(const std::string& prototype, const uint8_t* data, uint32_t size);
    // Every material of the package leaves the SubstanceSystem, then every
    // kept copy is freed.
    void FreeLinkedData();

    // The link in progress: whether the package's assembly was pushed, and
    // the prototypes pushed. Reset at the end of every link.
    bool IsPushed() const { return m_Pushed; }
    void SetPushed(bool pushed) { m_Pushed = pushed; }
    std::set<std::string>& GetPushedNames() { return m_PushedNames; }
    void ResetLinkState();

protected:
    ~SubstanceArchive() override;

private:
    dynamic_array<uint8_t> m_PackageData;
    bool m_Pushed = false;
    std::set<std::string> m_PushedNames;
    struct KeptData
    {
        uint8_t* data;
        uint32_t size;
    };
    std::map<std::string, KeptData> m_LinkedData;
};
