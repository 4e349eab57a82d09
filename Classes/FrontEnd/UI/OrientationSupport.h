#pragma once
// Orientation helpers shared by the launch screen and the rendering view:
// orientations are the interface's numbers (1 portrait, 2 portrait upside
// down, 3 landscape right, 4 landscape left) and each has the rotation that
// turns the content into it. Main thread only.

#include "Platform/Host/HostInterface.h"

// The value, or 1 when it is above 4.
int NormalizeOrientation(int orientation);
// 1 identity, 2 a half turn, 3 a quarter turn (pi / 2), 4 the other quarter
// turn; any other value identity.
HostAffineTransform TransformForOrientation(int orientation);
// The rotation from one orientation's transform to the other's.
HostAffineTransform TransformBetweenOrientations(int from, int to);
// The orientation that a content in orientation ends in after the rotation
// (0, +-90 or +-180 degrees; any other angle is a programming error).
int OrientationAfterTransform(int orientation, const HostAffineTransform& transform);
// The orientation a rotation's coordinator turns the controller's interface
// to (a missing coordinator turns nothing).
int OrientationAfterTransition(const HostViewController& controller,
                               const HostTransitionCoordinator* coordinator);
// Turns the view to the orientation relative to the controller's interface:
// its transform becomes that rotation and its bounds swap their sides on a
// quarter turn from the transform it had.
void OrientView(const HostViewController& controller, HostView& view, int orientation);
