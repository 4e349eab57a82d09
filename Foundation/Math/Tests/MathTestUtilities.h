#pragma once
// Helpers of the math tests.

#include <string>
#include <vector>

// Records the fields a value type's Transfer names, with their addresses.
struct RecordingTransfer
{
    struct Field
    {
        std::string name;
        const void* address;
    };
    std::vector<Field> fields;
    int version = 1;

    template <class T>
    void Transfer(T& value, const char* name)
    {
        fields.push_back(Field{name, &value});
    }
    void SetVersion(int v) { version = v; }
};
