#pragma once
// Engine messages: named events sent to the components of a game object or to
// one object. Each message is one static record (MessageIdentifiers.def); the
// message registry (MessageHandler.h) numbers them at start-up.

#include <cstdint>
#include <cstring>

#include "Runtime/ObjectTypes/ClassIDs.h"

struct ScriptingObject;

// What a message's argument is. A class ID (GameObject, Component, Mesh,
// Collider2D, Collider) means an engine object of that class.
enum MessageParameterKind : int
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterManagedObject = 100003,  // passed to scripts as is
    kMessageParameterCollision = 100004,      // converted for scripts by the 3D physics module
    kMessageParameterVelocityChange = 100005,
    kMessageParameterAnimatorMoveBuiltin = 100006,
    kMessageParameterCollision2D = 100007,  // converted for scripts by the 2D physics module
    kMessageParameterAudioMixerFloat = 100008,
    kMessageParameterAudioMixerToggle = 100009,
};

struct MessageIdentifier
{
    enum Options
    {
        kSendToScripts = 1,       // script components may receive it
        kNotNumbered = 2,         // kept out of numbering
        kDontSendToDisabled = 4,  // not delivered to a disabled script component
    };

    constexpr MessageIdentifier(const char* name_, int parameterKind_, int options_,
                                const char* parameterTypeName_)
        : name(name_), parameterTypeName(parameterTypeName_), messageID(-1),
          parameterKind(parameterKind_), options(options_)
    {
    }

    const char* name;               // also the script method's name
    const char* parameterTypeName;  // engine type of an int argument, for scripts; or null
    int messageID;                  // -1 until numbered
    int parameterKind;              // MessageParameterKind or a class ID
    int options;
};

// The argument of one send.
struct MessageData
{
    int parameterKind = kMessageParameterNone;
    uint64_t data = 0;  // the int, bool, float, object pointer or record pointer
    ScriptingObject* managedObject = nullptr;  // kMessageParameterManagedObject

    template <typename T>
    void SetData(T value, int kind)
    {
        static_assert(sizeof(T) <= sizeof(data));
        data = 0;
        std::memcpy(&data, &value, sizeof(T));
        parameterKind = kind;
    }
    template <typename T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(data));
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }
};

// The built-in messages: kOnTriggerEnter and so on.
#define MESSAGE(name, kind, options, typeName) extern MessageIdentifier k##name;
#include "Runtime/ObjectModel/MessageIdentifiers.def"
#undef MESSAGE

// The records registered so far, in registration order.
struct MessageIdentifierList
{
    MessageIdentifier* const* records;
    int count;
};
MessageIdentifierList GetMessageIdentifierList();
// Appends a record; the built-in ones are appended by the runtime initialise pass.
void RegisterMessageIdentifier(MessageIdentifier& record);
