// A camera's image filter chains: entries kept in the order of their
// components on the game object whatever the order they were added in, the
// two chains apart, and removal by behaviour and callback.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/BehaviourTestClasses.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"

namespace
{
void FilterA(Behaviour*, Object*, Object*)
{
}
void FilterB(Behaviour*, Object*, Object*)
{
}

class ImageFilterOrder : public ::testing::Test
{
protected:
    ImageFilterOrder()
    {
        // Components 1..7 are behaviours: filters that stand at those positions.
        const char* transform[] = {"Transform"};
        m_Object = &CreateGameObjectWithHideFlags("Filters", true, 0, transform, 1);
        for (int i = 1; i <= 7; ++i)
            AddTestComponent<TestBehaviour>(*m_Object, kTestBehaviourClassID);
        m_Loose = static_cast<Behaviour*>(
            CreateObjectFromClassID(ClassID(Camera), 0, kMemBaseObject, kCreateObjectDefault));
    }
    ~ImageFilterOrder() override
    {
        DestroySingleObject(m_Loose);
        DestroyObjectImmediate(m_Object);
    }
    Behaviour* At(int position) const
    {
        return static_cast<Behaviour*>(&m_Object->GetComponentAtIndex(position));
    }
    static std::vector<Behaviour*> Behaviours(const dynamic_array<ImageFilter>& list)
    {
        std::vector<Behaviour*> behaviours;
        for (const ImageFilter& filter : list)
            behaviours.push_back(filter.behaviour);
        return behaviours;
    }

    ImageFilters filters;
    GameObject* m_Object = nullptr;
    Behaviour* m_Loose = nullptr;  // on no game object
};

TEST_F(ImageFilterOrder, FiltersRunInTheOrderOfTheirComponents)
{
    for (int position : {5, 7, 2})
        filters.AddImageFilter({At(position), &FilterA, false, false});
    filters.AddImageFilter({m_Loose, &FilterA, false, false});
    // A second entry of one behaviour goes after the first.
    filters.AddImageFilter({At(5), &FilterB, false, false});
    filters.AddImageFilter({At(3), &FilterA, false, true});
    filters.AddImageFilter({At(1), &FilterA, false, true});

    EXPECT_EQ(Behaviours(filters.GetFilters()),
              (std::vector<Behaviour*>{m_Loose, At(2), At(5), At(5), At(7)}));
    EXPECT_EQ(filters.GetFilters()[3].callback, &FilterB);
    EXPECT_EQ(Behaviours(filters.GetBeforeTransparentFilters()),
              (std::vector<Behaviour*>{At(1), At(3)}));
}

TEST_F(ImageFilterOrder, RemovalTakesEveryEntryOfTheBehaviourAndCallback)
{
    filters.AddImageFilter({At(2), &FilterA, false, false});
    filters.AddImageFilter({At(2), &FilterA, false, true});
    filters.AddImageFilter({At(2), &FilterB, false, false});
    filters.AddImageFilter({At(4), &FilterA, false, false});
    filters.RemoveImageFilter(At(2), &FilterA);
    EXPECT_EQ(Behaviours(filters.GetFilters()), (std::vector<Behaviour*>{At(2), At(4)}));
    EXPECT_EQ(filters.GetFilters()[0].callback, &FilterB);
    EXPECT_TRUE(filters.GetBeforeTransparentFilters().empty());
}
}  // namespace
