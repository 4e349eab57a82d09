#pragma once
// What the procedural material tests share: a texture test (a recording
// device made current) that destroys the objects it made, last first.

#include <vector>

#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

class SubstanceObjectsTest : public TextureTest
{
protected:
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
        TextureTest::TearDown();
    }

    template <class T>
    T* New()
    {
        T* object = NewObjectOfClass<T>();
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};
