#pragma once
// CallbackArray: a fixed list of 24 function slots. Adding takes the first
// empty slot; removing clears every slot holding the function (the list is not
// compacted); running calls the slots in order, skipping empty ones. A callback
// may add or remove entries of the list it runs in; that affects the rest of the run.

enum
{
    kCallbackArraySize = 24
};

// Reports that a full list refused a function.
void ReportCallbackArrayFull();

template <typename Function>
class CallbackArray;

template <typename... Args>
class CallbackArray<void(Args...)>
{
public:
    using Callback = void (*)(Args...);

    // False (and reported) when all slots are taken.
    bool Register(Callback callback)
    {
        for (Callback& slot : m_Slots)
        {
            if (slot == nullptr)
            {
                slot = callback;
                return true;
            }
        }
        ReportCallbackArrayFull();
        return false;
    }

    void Unregister(Callback callback)
    {
        for (Callback& slot : m_Slots)
            if (slot == callback)
                slot = nullptr;
    }

    void Invoke(Args... args) const
    {
        for (int i = 0; i < kCallbackArraySize; ++i)
            if (Callback callback = m_Slots[i])
                callback(args...);
    }

    Callback GetSlot(int index) const { return m_Slots[index]; }
    int GetCount() const
    {
        int count = 0;
        for (Callback slot : m_Slots)
            count += slot != nullptr;
        return count;
    }

private:
    Callback m_Slots[kCallbackArraySize] = {};
};
