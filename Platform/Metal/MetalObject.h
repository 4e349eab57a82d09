/*
 * Keeps the reference count inside the object, with Ref raising and lowering it. An object starts
 * at 0, its first Ref makes it 1, and the Release that ends the last reference deletes it, so
 * counted objects must come from new. A Ref can be made from a raw pointer while the object lives,
 * since the count travels with it.
 */
#pragma once
// The Metal stand-in's object model: reference-counted objects with a label,
// strong references (Ref), and the small value types the calls take.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace Metal
{
class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // Virtual because Release deletes through an Object pointer.
    virtual ~Object() = default;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // The acquire and release order lets the deleting thread see what other threads wrote
        // before they let go.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int RefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    void SetLabel(std::string label) { m_Label = std::move(label); }
    const std::string& Label() const { return m_Label; }

private:
    std::atomic<int> m_RefCount{0};
    std::string m_Label;
};

// A strong reference: retains what it holds, releases it when it lets go.
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->Retain();
    }
    Ref(const Ref& other) : Ref(other.m_Object) {}
    Ref(Ref&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    template <typename U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get()))
    {
    }
    ~Ref() { Reset(); }
    // Taking the argument by value retains the new object before the swap; the old one is released
    // when other goes out of scope. Self-assignment therefore cannot drop the last reference.
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_Object, other.m_Object);
        return *this;
    }

    void Reset()
    {
        // The pointer is cleared before Release, so a destructor that reaches back to this Ref
        // finds it empty.
        if (T* object = std::exchange(m_Object, nullptr))
            object->Release();
    }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.m_Object == b.m_Object; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.m_Object == nullptr; }

private:
    T* m_Object = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

struct Origin
{
    uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    uint32_t width = 0, height = 0, depth = 0;
};
struct Region
{
    Origin origin;
    Size size;
};
inline Region MakeRegion(uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height,
                         uint32_t depth)
{
    return Region{{x, y, z}, {width, height, depth}};
}
struct ClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};
struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 0;
};
struct ScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
}  // namespace Metal
