// Stands where a camera application would: it previews a stereo pair through libluvolens and saves
// what comes out. Every call of the library is in this file; start reading at Run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <luvolens/luvolens.h>

#include "examples/options.h"
#include "examples/picture_files.h"

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kAuxOnTheRight = 180;
constexpr auto kFramePeriod = std::chrono::milliseconds(33);

// Depth and blur settle over several frames, and a status shows on the 13th.
constexpr int kSettlingFrames = 20;
constexpr int kMostFrames = 900;
constexpr int kEffectFrames = 5;

std::string InWords(int32_t status) {
  switch (status) {
    case LUVO_OK:
      return "all is well";
    case LUVO_BAD_ARGUMENT:
      return "the library does not accept these images";
    case LUVO_NO_MEMORY:
      return "memory ran out";
    case LUVO_STATUS_NO_MATCH:
      return "the two views share too little detail";
    case LUVO_STATUS_CAMERAS_DISAGREE:
      return "the two views disagree, as if a lens were covered";
    case LUVO_STATUS_FLAT_SCENE:
      return "everything is at about the same distance";
    case LUVO_STATUS_SUBJECT_TOO_FAR:
      return "the subject is too far away";
    default:
      return "error " + std::to_string(status);
  }
}

void Check(int32_t status, const std::string& problem) {
  if (status != LUVO_OK) throw std::runtime_error(problem + ": " + InWords(status));
}

// An NV21 image, as an Android camera delivers it.
class Frame : public ImageDesc {
 public:
  explicit Frame(const luvolens::scenes::Picture& picture)
      : ImageDesc{FMT_NV21, picture.width, picture.height, {}, {picture.width, picture.width}},
        bytes_(picture.pixels.size() * 3 / 2) {
    plane[0] = bytes_.data();
    plane[1] = bytes_.data() + picture.pixels.size();
    WriteFrame(picture, *this);
  }
  Frame(const Frame&) = delete;

 private:
  std::vector<uint8_t> bytes_;
};

struct Uninit {
  void operator()(LuvoContext* ctx) const { TOV_LUVO_Uninit(&ctx); }
};
using Instance = std::unique_ptr<LuvoContext, Uninit>;

// A phone would also pass its camera module's calibration here, with TOV_LUVO_SetCaliData.
Instance OpenInstance(const ImageDesc& main, const ImageDesc& aux) {
  LuvoContext* ctx = nullptr;
  Check(TOV_LUVO_Init(&ctx), "cannot start the library");
  Instance instance(ctx);

  const int32_t sizes[] = {main.width, main.height, aux.width, aux.height};
  Check(TOV_LUVO_SetCameraImageInfo(ctx, sizes), "cannot set the image sizes");
  Check(TOV_LUVO_SetImageDegree(ctx, kAuxOnTheRight), "cannot set the orientation");
  return instance;
}

// A camera preview. A live one would bring new images for every frame.
struct Preview {
  LuvoContext* ctx;
  const ImageDesc& main;
  const ImageDesc& aux;
  ImageDesc& out;
  RefocusParam param;

  int32_t status = LUVO_OK;              // Of the last frame.
  std::vector<Milliseconds> times = {};  // Of each frame.

  void ShowFrame() {
    const Clock::time_point start = Clock::now();
    status = TOV_LUVO_Process(ctx, &main, &aux, &out, &param);
    times.emplace_back(Clock::now() - start);
    std::this_thread::sleep_until(start + kFramePeriod);
  }
};

void Save(const char* label, const ImageDesc& image, const Options& options) {
  const auto file = absolute(options.outFolder / label).lexically_normal().concat(".png");
  WritePng(image, file);
  std::printf("%-8s %s\n", label, file.c_str());
}

// The median leaves out the first frame, which sets things up.
void SaveOutput(const char* label, Preview& preview, const Options& options) {
  Save(label, preview.out, options);
  std::ranges::sort(preview.times);
  std::printf("%-8s %.1f ms per frame; %s\n", "", preview.times[preview.times.size() / 2].count(),
              InWords(preview.status).c_str());
}

// These two statuses are advice for the user; the frame is refocused all the same.
bool IsFailure(int32_t status) {
  return status != LUVO_OK && status != LUVO_STATUS_FLAT_SCENE &&
         status != LUVO_STATUS_SUBJECT_TOO_FAR;
}

// Depth is found in the background, so the first frames come back without blur.
void ShowRefocus(Preview preview, const Options& options) {
  Check(TOV_LUVO_SetRefocusEffectMode(preview.ctx, LUVO_EFFECT_REFOCUS), "cannot choose refocus");

  const ImageDesc* depth = nullptr;
  for (int frame = 0, withDepth = 0; withDepth < kSettlingFrames; ++frame) {
    if (frame == kMostFrames) throw std::runtime_error("no depth: none arrived in time");
    preview.ShowFrame();
    if (IsFailure(preview.status)) Check(preview.status, "no depth");

    int32_t error = LUVO_OK;
    depth = TOV_LUVO_GetBokehDepthMap(preview.ctx, &error);
    withDepth = depth != nullptr ? withDepth + 1 : 0;
  }
  Save("input", preview.main, options);
  Save("depth", *depth, options);
  SaveOutput("refocus", preview, options);
}

// The spin and zoom effects need no depth: their first frame is as good as any.
void ShowEffect(const char* label, int32_t mode, Preview preview, const Options& options) {
  Check(TOV_LUVO_SetRefocusEffectMode(preview.ctx, mode), "cannot choose the effect");
  Check(TOV_LUVO_SetRefocusEffectIntensity(preview.ctx, options.intensity),
        "cannot set the intensity");

  for (int frame = 0; frame < kEffectFrames; ++frame) {
    preview.ShowFrame();
    Check(preview.status, std::string("no ") + label + " effect (it needs an OpenCL device)");
  }
  SaveOutput(label, preview, options);
}

void Run(const Options& options) {
  const StereoPair pair = LoadPair(options);
  const Frame main(pair.left);
  const Frame aux(pair.right);
  Frame out(pair.left);

  const Instance instance = OpenInstance(main, aux);
  Check(TOV_LUVO_SetZoomScale(instance.get(), options.zoom), "cannot set the zoom");

  RefocusParam param = {};  // No faces.
  Check(TOV_LUVO_GetDefaultParam(&param), "cannot get the default parameters");
  param.focusX = pair.focus.x;
  param.focusY = pair.focus.y;
  param.blurLevel = options.blurLevel;

  const Preview preview = {instance.get(), main, aux, out, param};
  ShowRefocus(preview, options);
  ShowEffect("spin", LUVO_EFFECT_SPIN, preview, options);
  ShowEffect("zoom", LUVO_EFFECT_ZOOM, preview, options);
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
  try {
    const demo::Options options = demo::ParseOptions(argc, argv);
    if (options.help) {
      std::fputs(demo::kUsage, stdout);
    } else {
      demo::Run(options);
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "demo: %s\n", failure.what());
    return EXIT_FAILURE;
  }
}
