// Where the demo's pictures come from and go to. Failures throw std::runtime_error, with a line
// for the user.
#pragma once

#include <filesystem>

#include "examples/options.h"
#include "scenes/picture.h"
#include "scenes/stereo_scene.h"

namespace demo {

struct StereoPair {
  luvolens::scenes::Picture left;
  luvolens::scenes::Picture right;  // Of the same size.
  luvolens::scenes::Pixel focus;    // Inside them.
};

// Reads the two files, or renders the built-in scene.
StereoPair LoadPair(const Options& options);

// Creates the file's folder if need be.
void WritePng(const ImageDesc& frame, const std::filesystem::path& file);

}  // namespace demo
