#pragma once
// NamedObject: the base of every asset class that carries its own name.

#include "Runtime/ObjectModel/EditorExtension.h"
#include "Runtime/Serialize/SharedName.h"

class NamedObject : public EditorExtension
{
    TAVIX_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit NamedObject(MemLabelIdentifier label, ObjectCreationMode mode);

    // Never null; empty while the object is unnamed.
    const char* GetName() const override { return m_Name.c_str(); }
    // Keeps the current name when the text equals it.
    void SetName(const char* name) override;

protected:
    ~NamedObject() override = default;

    SharedName m_Name;
};
