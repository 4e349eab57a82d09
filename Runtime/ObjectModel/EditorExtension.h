#pragma once
// EditorExtension: the empty common base of GameObject, Component and NamedObject.

#include "Runtime/ObjectTypes/Object.h"

class EditorExtension : public Object
{
    TAVIX_DECLARE_OBJECT_CLASS(EditorExtension, Object)
public:
    explicit EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }

protected:
    ~EditorExtension() override = default;
};
