/*
 * Turns the demo's command line into Options. ParseOptions walks through the words, collects file
 * names, and hands each option with its value to SetOption, which parses, checks and stores it.
 * The first problem found ends the parse, because Refuse throws. Whether the focus lies inside the
 * picture is left to LoadPair, as no image has been read yet.
 */
#include "examples/options.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

namespace demo {

// The limits and defaults in this text are typed by hand and must follow kMaxLevel, kMaxZoom,
// kPreviewSide and the initialisers in Options.
const char kUsage[] = R"(usage: scripts/demo [OPTION]... [LEFT RIGHT]

Previews a stereo pair through libluvolens, as a camera application would, and
writes input.png, depth.png, refocus.png, spin.png and zoom.png.

LEFT and RIGHT are PNG or JPEG files of one size, free of lens distortion. LEFT
is the main camera's view. Small images are enlarged to a camera's preview size,
1200 pixels on the longer side. Without files a built-in scene is shown.

  --focus X,Y    the pixel of LEFT to keep sharp, and the centre of the effects
                 (default: the middle, or the built-in scene's subject)
  --blur N       strength of the refocus blur, 0 to 130 (default: 100)
  --intensity N  strength of the spin and zoom effects, 0 to 130 (default: 70)
  --zoom Z       digital zoom, 1 to 2 (default: 1)
  --out FOLDER   where the pictures go (default: demo-pictures)
  --help         print this text
)";

namespace {

constexpr int kMaxLevel = 130;
constexpr int kMaxZoom = 2;

[[noreturn]] void Refuse(const std::string& reason) {
  throw std::runtime_error(reason + " (see --help)");
}

// Nothing unless all of `text` is a number from `least` to `most`.
template <typename T>
std::optional<T> ParseNumber(const std::string& text, int least, int most) {
  T number = {};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The parse stops at the first character that does not fit, so the comparison with end refuses
  // 12px. A NaN parses as a float but fails the range comparisons.
  if (error == std::errc{} && stop == end && number >= least && number <= most) return number;
  return std::nullopt;
}

std::optional<luvolens::scenes::Pixel> ParsePixel(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto x = ParseNumber<int>(text.substr(0, comma), 0, std::numeric_limits<int>::max());
  const auto y = ParseNumber<int>(text.substr(comma + 1), 0, std::numeric_limits<int>::max());
  if (!x || !y) return std::nullopt;
  return luvolens::scenes::Pixel{*x, *y};
}

void SetOption(Options& options, const std::string& name, const std::string& value) {
  // The empty test comes first to give a missing value its own message, and it alone can refuse
  // --out, whose optional is always filled. Refuse throws, so the dereference is reached only with
  // a value.
  const auto valid = [&](const auto& parsed) {
    if (value.empty()) Refuse(name + " needs a value");
    if (!parsed) Refuse(name + " cannot be '" + value + "'");
    return *parsed;
  };
  if (name == "--focus") {
    options.focus = valid(ParsePixel(value));
  } else if (name == "--blur") {
    options.blurLevel = valid(ParseNumber<int>(value, 0, kMaxLevel));
  } else if (name == "--intensity") {
    options.intensity = valid(ParseNumber<int>(value, 0, kMaxLevel));
  } else if (name == "--zoom") {
    options.zoom = valid(ParseNumber<float>(value, 1, kMaxZoom));
  } else if (name == "--out") {
    options.outFolder = valid(std::optional(value));
  } else {
    Refuse("there is no option " + name);
  }
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      options.help = true;
      return options;
    }
    if (!word.starts_with('-')) {
      options.files.emplace_back(word);
    } else if (const size_t equals = word.find('='); equals != std::string::npos) {
      // Only the first equals sign splits: --out=a=b names the folder a=b.
      SetOption(options, word.substr(0, equals), word.substr(equals + 1));
    } else {
      // The next word is the value even if it starts with a dash, so --blur -5 fails on its range.
      // After the last word an empty value is passed, since argv[argc] is null.
      ++i;
      SetOption(options, word, i < argc ? argv[i] : "");
    }
  }
  if (!options.files.empty() && options.files.size() != 2) Refuse("give two image files, or none");
  return options;
}

}  // namespace demo
