// The demo's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "scenes/stereo_scene.h"

namespace demo {

extern const char kUsage[];

struct Options {
  bool help = false;
  std::vector<std::filesystem::path> files;  // Left and right, or none for the built-in scene.
  std::filesystem::path outFolder = "demo-pictures";
  std::optional<luvolens::scenes::Pixel> focus;
  int blurLevel = 100;
  int intensity = 70;
  float zoom = 1;
};

// Throws std::runtime_error, with a line for the user, when the arguments make no sense.
Options ParseOptions(int argc, char** argv);

}  // namespace demo
