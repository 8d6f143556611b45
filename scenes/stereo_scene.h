// Stereo pairs with known depth, for the tests, the example and the benchmark.
//
//   StereoScene scene = {.width = 400, .height = 300, .degrees = 90, .auxRoll = 1};
//   scene.Render(Camera::kMain, mainFrame);
//   scene.Render(Camera::kAux, auxFrame);
//   scene.pan.x += 2;  // The next pair shows it moved.
#pragma once

#include <optional>

#include <luvolens/luvolens.h>

#include "scenes/calibration.h"
#include "scenes/picture.h"
#include "scenes/scenery.h"

namespace luvolens::scenes {

enum class Camera { kMain, kAux };

struct Pixel {
  int x = 0;
  int y = 0;
};

// Scenery and the two cameras that look at it. Lengths are pixels of the main frame. The same
// fields always give the same pictures.
//
// The library finds features only 60 pixels inside its disparity map, so that map should have at
// least 200 pixels each way. Frames of 400 x 300 or 384 x 216 are their own map's size, and the
// quickest that serve.
struct StereoScene {
  int width = 400;
  int height = 300;
  Scenery scenery = Cards();
  Vec2 pan = {};  // Moves everything in both views.

  int degrees = 180;   // Where the auxiliary camera sits, as for TOV_LUVO_SetImageDegree.
  float baseline = 1;  // Scales every disparity; 0 makes the scene flat.

  // How the auxiliary view is out of line, beyond what the calibration says.
  float auxRoll = 0;  // Degrees clockwise about its middle.
  float auxZoom = 1;
  Vec2 auxShift = {};

  std::optional<Calibration> calibration = {};  // Without one, both cameras are ideal.

  // A camera's view at the main frame's size.
  Picture Render(Camera camera) const;

  // The same into a frame in any of the public header's formats. A frame of another size receives
  // the same view, scaled.
  void Render(Camera camera, const ImageDesc& frame) const;

  // How far the point at a main pixel lies from its place in a well aligned auxiliary view. It is
  // never negative, wherever that camera sits, and larger is nearer. With a calibration, (x, y) and
  // the two points below belong to the undistorted main view, as the library's disparity map does.
  float DisparityAt(int x, int y) const;

  // Where to tap for the subject and for the background.
  Pixel subject() const;
  Pixel background() const;
};

}  // namespace luvolens::scenes
