#pragma once
// The two registries of type-tree-matched reading: conversion functions by
// (stored type name, requested type name), and the former names of renamed
// fields by (type name, current field name). Names compare as texts; both
// registries keep the caller's strings. They are written before any file is
// read and only looked up afterwards.

class TypeTreeReadTransfer;

// Reads the open stored field, converts it and writes the requested type at
// the destination; returns whether it did.
using ConversionFunction = bool (*)(void* destination, TypeTreeReadTransfer& transfer);

void RegisterTypeConverter(const char* storedType, const char* requestedType,
                           ConversionFunction function);
// Null when the pair has no converter.
ConversionFunction FindTypeConverter(const char* storedType, const char* requestedType);
void ClearTypeConverters();

// The 75 built-in conversions between numeric types (added to the registry above).
void RegisterBuiltinConversions();
void ClearBuiltinConversions();

class RenamedFieldRegistry
{
public:
    RenamedFieldRegistry();
    ~RenamedFieldRegistry();
    RenamedFieldRegistry(const RenamedFieldRegistry&) = delete;
    RenamedFieldRegistry& operator=(const RenamedFieldRegistry&) = delete;

    void Register(const char* typeName, const char* oldName, const char* currentName);
    // The former names of the field, or null when it has none.
    struct OldNames;
    const OldNames* Find(const char* typeName, const char* currentName) const;
    static bool Contains(const OldNames& names, const char* storedName);

    // The registry every matched read consults.
    static RenamedFieldRegistry& Global();

private:
    struct Map;
    Map* m_Map;
};

void RegisterRenamedField(const char* typeName, const char* oldName, const char* currentName);
