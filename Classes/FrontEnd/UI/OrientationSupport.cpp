/*
 * Converts between interface orientations, rotation transforms and view sizes, keeping no state. A
 * pair of orientations becomes a rotation by undoing the first one's transform and applying the
 * second's; the way back reads the angle out of a matrix and looks the result up in tables. The
 * splash code uses this to turn its view, the application controller to follow its content's
 * orientation.
 */
#include "Classes/FrontEnd/UI/OrientationSupport.h"

#include <cmath>

#include "Classes/FrontEnd/TavixAppController.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostAssertion.h"

namespace
{
constexpr const char* kSourceFile = "Classes/FrontEnd/UI/OrientationSupport";
}  // namespace

// Values below 1 pass through unchanged, so 0 stays 0 while 5 becomes 1.
int NormalizeOrientation(int orientation)
{
    return orientation > 4 ? 1 : orientation;
}

HostAffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2:
            return HostAffineTransform::Rotation(M_PI);
        case 3:
            return HostAffineTransform::Rotation(M_PI_2);
        case 4:
            return HostAffineTransform::Rotation(-M_PI_2);
        default:
            return HostAffineTransform();
    }
}

HostAffineTransform TransformBetweenOrientations(int from, int to)
{
    // From 3 to 4 is -90 - 90 = -180 degrees, which may be read back as either +180 or -180.
    return TransformForOrientation(from).Inverted().Concat(TransformForOrientation(to));
}

int OrientationAfterTransform(int orientation, const HostAffineTransform& transform)
{
    const double degrees =
        double(::atan2f(float(transform.b), float(transform.a))) * 57.29577951308232;
    // Rounding absorbs the error of the sine and cosine, so 89.9999 still matches 90.
    const int rotDeg = int(std::round(degrees));
    if (rotDeg == 0)
        return orientation;
    // Results for orientations 1 to 4.
    static const int kQuarter[] = {3, 4, 2, 1};
    static const int kBackQuarter[] = {4, 3, 1, 2};
    static const int kHalf[] = {2, 1, 4, 3};
    // Orientation 1 turned by 90 gives kQuarter[0] = 3, and 3 turned back by -90 gives
    // kBackQuarter[2] = 1.
    const int* results = rotDeg == 90                      ? kQuarter
                         : rotDeg == -90                   ? kBackQuarter
                         : rotDeg == 180 || rotDeg == -180 ? kHalf
                                                           : nullptr;
    if (results == nullptr)
    {
        HostAssertionFailure(
            "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
            kSourceFile, __LINE__);
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        PrintfConsole("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    return results[orientation - 1];
}

int OrientationAfterTransition(const HostViewController& controller,
                               const HostTransitionCoordinator* coordinator)
{
    const int from = NormalizeOrientation(controller.InterfaceOrientation());
    // The all-zero matrix reads as atan2(0, 0) = 0 degrees, so from comes back unturned.
    const HostAffineTransform turn = coordinator != nullptr
                                         ? coordinator->targetTransform
                                         : HostAffineTransform{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    return NormalizeOrientation(OrientationAfterTransform(from, turn));
}

void OrientView(const HostViewController& controller, HostView& view, int orientation)
{
    // Before iOS 8 the full rotation is used, whatever orientation the interface has.
    const HostAffineTransform turn =
        isIOS8OrLater ? TransformBetweenOrientations(
                            NormalizeOrientation(controller.InterfaceOrientation()), orientation)
                      : TransformForOrientation(orientation);
    const double width = view.bounds.width;
    const double height = view.bounds.height;
    const HostAffineTransform relative = view.transform.Inverted().Concat(turn);
    view.transform = turn;
    // Sized by the turn relative to the old transform, so repeating the same turn changes nothing;
    // on a quarter turn a and d are near 0, and 320 x 480 becomes 480 x 320.
    view.bounds = {0.0, 0.0, std::fabs(width * relative.a + height * relative.c),
                   std::fabs(width * relative.b + height * relative.d)};
}
