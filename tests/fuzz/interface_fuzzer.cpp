// Plays a careless host: any sequence of exported calls, with any sizes, formats, pitches, faces
// and settings. The one thing it does not do is lie about how much memory a plane has.
#include <array>
#include <random>
#include <vector>

#include <luvolens/luvolens.h>

#include "common/image_desc.h"
#include "engine/calibration.h"
#include "fuzz_input.h"
#include "scenes/stereo_scene.h"
#include "support/settle.h"

namespace luvolens::test {
namespace {

constexpr int kMaxCalls = 24;
constexpr int kMaxFaceCount = 20;

// About the smallest frame in which depth can be found.
constexpr Size kSceneSize = {264, 208};

const scenes::Picture& SceneView(scenes::Camera camera) {
  static const scenes::StereoScene scene = {
      .width = kSceneSize.width, .height = kSceneSize.height, .baseline = 1.5f};
  static const std::array views = {scene.Render(scenes::Camera::kMain),
                                   scene.Render(scenes::Camera::kAux)};
  return views[camera == scenes::Camera::kAux];
}

Size AnySize(FuzzInput& input) {
  if (input.Below(2) == 0) return {kSceneSize.width + input.Below(8), kSceneSize.height};
  if (input.Rarely()) return input.OneOf<Size>({{16000, 10}, {9, 16000}, {16001, 9}, {1700, 33}});
  return {1 + input.Below(80), 1 + input.Below(80)};
}

uint32_t AnyFormat(FuzzInput& input) {
  if (input.Rarely()) return input.OneOf({FMT_BGR24, FMT_YUV24, 0x601u, 0x602u, 0x805u, 0u});
  return input.OneOf({FMT_NV21, FMT_NV21, FMT_NV12, FMT_YUV420P, FMT_GRAY});
}

// Each plane is a block of its own, of exactly pitch x rows bytes.
class HostImage : public ImageDesc {
 public:
  HostImage(FuzzInput& input, Size size, uint32_t pixelFormat)
      : ImageDesc{pixelFormat, size.width, size.height, {}, {}} {
    const ImageLayout layout = LayoutOf(LayoutOf(format).planeCount > 0 ? format : FMT_GRAY);
    std::minstd_rand random(1 + input.Below(4));
    const int contrast = input.OneOf({256, 256, 8, 1});
    for (int i = 0; i < layout.planeCount; ++i) {
      pitch[i] = static_cast<int>(layout.planes[i].RowBytes(width)) + input.OneOf({0, 0, 1, 13});
      blocks_[i].resize(std::max(pitch[i] * layout.planes[i].Rows(height), 1));
      for (uint8_t& byte : blocks_[i]) byte = random() % contrast;
      plane[i] = blocks_[i].data();
    }
  }

  // Repeats the view where the image is larger.
  void Show(const scenes::Picture& view, Point shift) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        plane[0][y * pitch[0] + x] =
            view((x + shift.x) % view.width, (y + shift.y) % view.height).g;
      }
    }
  }

 private:
  std::array<std::vector<uint8_t>, kMaxPlanes> blocks_;
};

// Claims less than there is, which a descriptor can do in many ways.
ImageDesc PerhapsDamaged(FuzzInput& input, ImageDesc image) {
  if (!input.Rarely()) return image;
  const int cut = 1 + input.Below(256);
  switch (input.Below(4)) {
    case 0:
      image.width -= cut;
      break;
    case 1:
      image.height -= cut;
      break;
    case 2:
      image.pitch[cut % 3] -= cut;
      break;
    default:
      image.plane[cut % 3] = nullptr;
  }
  return image;
}

class Host {
 public:
  explicit Host(FuzzInput input) : input_(input) { Start(); }
  Host(const Host&) = delete;
  ~Host() { TOV_LUVO_Uninit(&ctx_); }

  void Run() {
    constexpr std::array kCalls = {&Host::ShowFrames, &Host::ShowFrames,    &Host::ShowFrames,
                                   &Host::Tap,        &Host::DetectFaces,   &Host::ChangeSetting,
                                   &Host::Calibrate,  &Host::ChangeScene,   &Host::ChangeImages,
                                   &Host::ReadBack,   &Host::ChangeSetting, &Host::Start};
    for (int call = 0; call < kMaxCalls && !input_.empty(); ++call) {
      (this->*kCalls[input_.Below(kCalls.size())])();
    }
  }

 private:
  void Start() {
    TOV_LUVO_Uninit(&ctx_);
    TOV_LUVO_Init(&ctx_);
    TOV_LUVO_GetDefaultParam(&param_);
    ChangeImages();
    param_.focusX = main().width / 2;
    param_.focusY = main().height / 2;

    std::array sizes = {main().width, main().height, aux().width, aux().height};
    if (input_.Rarely()) sizes[input_.Below(4)] = input_.Around(4000);
    TOV_LUVO_SetCameraImageInfo(ctx_, sizes.data());
    TOV_LUVO_SetRefocusEffectIntensity(ctx_, 50);
    TOV_LUVO_SetRefocusEffectMode(ctx_, input_.OneOf({LUVO_EFFECT_REFOCUS, LUVO_EFFECT_REFOCUS,
                                                      LUVO_EFFECT_SPIN, LUVO_EFFECT_ZOOM}));
  }

  void ChangeImages() {
    const Size size = AnySize(input_);
    const uint32_t format = AnyFormat(input_);
    images_.clear();
    images_.emplace_back(input_, size, format);
    images_.emplace_back(input_, input_.Rarely() ? AnySize(input_) : size, AnyFormat(input_));
    images_.emplace_back(input_, size, input_.Rarely() ? AnyFormat(input_) : format);
    ChangeScene();
  }

  void ChangeScene() {
    const Point pan = {input_.Below(128), input_.Below(128)};
    const Point knock = input_.Rarely() ? Point{input_.Below(256), input_.Below(16)} : Point{};
    if (!input_.Rarely()) main().Show(SceneView(scenes::Camera::kMain), pan);
    if (!input_.Rarely()) {
      aux().Show(SceneView(scenes::Camera::kAux), {pan.x + knock.x, pan.y + knock.y});
    }
  }

  void ShowFrames() {
    const ImageDesc mainFrame = PerhapsDamaged(input_, main());
    const ImageDesc auxFrame = PerhapsDamaged(input_, aux());
    ImageDesc outFrame = input_.Below(4) == 3 ? mainFrame : PerhapsDamaged(input_, out());
    const bool awaitDepth = input_.Below(4) != 3;
    for (int frames = 1 + input_.Below(4); frames > 0; --frames) {
      TOV_LUVO_Process(ctx_, &mainFrame, &auxFrame, &outFrame, &param_);
      if (awaitDepth) Settle(ctx_);
    }
  }

  void Tap() {
    param_.focusX = input_.Around(main().width);
    param_.focusY = input_.Around(main().height);
    param_.blurLevel = input_.Around(130);
    param_.trigger = input_.OneOf({1, 1, 0, 2});
  }

  void DetectFaces() {
    param_.faceCount = input_.Rarely() ? input_.Below(kMaxFaceCount + 1) : input_.Below(5) - 1;
    faceInfo_ = std::vector<int32_t>(std::max(param_.faceCount, 0));
    faceRects_ = std::vector<int32_t>(4 * faceInfo_.size());
    for (int32_t& code : faceInfo_) code = input_.Around(4);
    for (int32_t& edge : faceRects_) edge = input_.Around(main().width);
    param_.faceRects = input_.Rarely() ? nullptr : faceRects_.data();
    param_.faceInfo = input_.Rarely() ? nullptr : faceInfo_.data();
  }

  void ChangeSetting() {
    switch (input_.Below(5)) {
      case 0:
        TOV_LUVO_SetZoomScale(ctx_, input_.Around(1000) / 1000.0f + 1);
        break;
      case 1:
        TOV_LUVO_SetRefocusEffectMode(ctx_, input_.Below(6));
        break;
      case 2:
        TOV_LUVO_SetRefocusEffectIntensity(ctx_, input_.Around(130));
        break;
      case 3:
        TOV_LUVO_SetImageDegree(ctx_, 90 * input_.Below(5));
        break;
      default:
        TOV_LUVO_SetProcessMode(ctx_, input_.Below(3));
    }
  }

  // A sound calibration with a few words spoilt gets further than one of arbitrary bytes.
  void Calibrate() {
    std::vector<uint8_t> block = scenes::CalibrationBytes(scenes::TypicalCalibration(
        main().width, main().height, DISTORTION_CURVE_LEFT, DISTORTION_CURVE_RIGHT));
    for (int spoilt = input_.Below(4); spoilt > 0; --spoilt) {
      input_.Fill(&block[sizeof(float) * input_.Below(kCaliBlockMinSize / 4)], sizeof(float));
    }
    if (input_.Rarely()) block.resize(input_.Any<uint16_t>() % (kCaliBlockSize + 9));
    const CaliDataBuffer buffer = {block.data(), static_cast<int32_t>(block.size())};
    TOV_LUVO_SetCaliData(ctx_, &buffer);
  }

  void ReadBack() {
    std::array<int32_t, LUVO_MAX_FACES + 1> states;
    TOV_LUVO_GetFaceFocusStates(ctx_, states.data());
    int32_t error = LUVO_OK;
    if (const ImageDesc* depth = TOV_LUVO_GetBokehDepthMap(ctx_, &error)) {
      depthPixels_.assign(depth->plane[0], depth->plane[0] + depth->pitch[0] * depth->height);
    }
  }

  HostImage& main() { return images_[0]; }
  HostImage& aux() { return images_[1]; }
  HostImage& out() { return images_[2]; }

  FuzzInput input_;
  LuvoContext* ctx_ = nullptr;
  RefocusParam param_ = {};
  std::vector<HostImage> images_;
  std::vector<int32_t> faceRects_;
  std::vector<int32_t> faceInfo_;
  std::vector<uint8_t> depthPixels_;
};

}  // namespace
}  // namespace luvolens::test

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  luvolens::test::Host({data, size}).Run();
  return 0;
}
