// The refocus road from end to end, through the exported functions alone.
#include <cmath>

#include "engine/calibration.h"
#include "preview.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

using scenes::StereoScene;

// A square of a 24th of the frame's width: 16 pixels at a width of 400, so around (200, 150) it
// starts at (192, 142). The centre must lie far enough from the edges for the square to fit.
ConstPlane<uint8_t> PatchAround(const ImageDesc& image, Point centre) {
  const int side = image.width / 24;
  return LumaOf(image).Crop({centre.x - side / 2, centre.y - side / 2}, {side, side});
}

// The scene's grain grows with the frame, as the patch does.
int GrainOf(ConstPlane<uint8_t> patch) {
  // Sums second differences, which are 0 on even areas and on steady slopes, so only texture
  // counts. The step follows the patch: 16 pixels give 1, and the 53 of a frame 1280 wide give 3.
  // Below 16 the step would be 0 and so would every grain, and Refocuses could not succeed, so
  // frames must be at least 384 wide.
  const int step = patch.width() / 16;
  int grain = 0;
  for (int y = 0; y < patch.height(); ++y) {
    for (int x = 2 * step; x < patch.width(); ++x) {
      grain += std::abs(patch(x, y) - 2 * patch(x - step, y) + patch(x - 2 * step, y));
    }
  }
  return grain;
}

// The reference comes from the library's own zoom road, so tests that use it check that refocus
// agrees with that road, not that the zoom is right.
TestImage Zoomed(const ImageDesc& frame, float zoom) {
  const Instance instance;
  TOV_LUVO_SetProcessMode(instance, LUVO_PROCESS_ZOOM_ONLY);
  TOV_LUVO_SetZoomScale(instance, zoom);
  TestImage zoomed(SizeOf(frame), frame.format);
  EXPECT_EQ(instance.Process(frame, frame, zoomed), LUVO_OK);
  return zoomed;
}

// Shows frames until the output has the exact luma at one point of the scene and a blur at another.
bool Refocuses(Preview& preview, Point sharp, Point blurred, float zoom = 1) {
  // Made once for all frames, so the main image must not change while they are shown.
  const TestImage plain = Zoomed(preview.main, zoom);
  const auto patches = [&](Point point) {
    const Point middle = {plain.width / 2, plain.height / 2};
    // The zoom keeps the middle of the frame in place. At a width of 400 and a zoom of 1.1, a
    // point at x = 300 is shown at 200 + 100 * 1.1 = 310.
    const Point shown = {middle.x + static_cast<int>((point.x - middle.x) * zoom),
                         middle.y + static_cast<int>((point.y - middle.y) * zoom)};
    return std::pair{PatchAround(preview.out, shown), PatchAround(plain, shown)};
  };
  preview.Tap(sharp);
  preview.instance.param.blurLevel = 130;
  return preview.ShowUntil([&] {
    const auto [kept, keptBefore] = patches(sharp);
    const auto [softened, softenedBefore] = patches(blurred);
    // The sharp patch must equal the zoomed frame byte for byte, while the blurred one must have
    // lost more than half of its grain. Both must hold in the same frame.
    return PlanesMatch(kept, keptBefore) && 2 * GrainOf(softened) < GrainOf(softenedBefore);
  });
}

struct Variant {
  // Becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  Size size;
  uint32_t format;
  uint32_t auxFormat;
  int padding;
  float zoom;
  bool inPlace;
};

class Tapping : public testing::TestWithParam<Variant> {};

TEST_P(Tapping, KeepsTheTappedDepthSharpAndBlursTheOther) {
  const auto& [name, size, format, auxFormat, padding, zoom, inPlace] = GetParam();
  Preview preview(StereoScene{size.width, size.height}, format, auxFormat, padding);
  preview.inPlace = inPlace;
  TOV_LUVO_SetZoomScale(preview.instance, zoom);
  // Even chroma stays the same under blur and zoom, so the output's chroma can be compared with
  // the main frame's directly, even in the zoomed cases.
  for (int i = 1; i < LayoutOf(format).planeCount; ++i) FillPlane(PlaneOf(preview.main, i), 100);

  EXPECT_TRUE(Refocuses(preview, preview.subject, preview.background, zoom));
  // The same instance now has to swap the two depths, so a focus left over from the first tap
  // would fail here.
  EXPECT_TRUE(Refocuses(preview, preview.background, preview.subject, zoom));
  EXPECT_EQ(preview.status, LUVO_OK);
  for (int i = 1; i < LayoutOf(format).planeCount; ++i) {
    EXPECT_TRUE(PlanesMatch(PlaneOf(preview.out, i), PlaneOf(preview.main, i))) << "plane " << i;
  }
  EXPECT_TRUE(padding == 0 || PaddingIsUnwritten(LumaOf(preview.out)));
}

// Auxiliary frames differ in format from the main frame in all cases but the first, and may be
// gray, as their chroma is not needed. Odd sizes make the chroma planes round, and the paddings
// keep rows from being contiguous.
INSTANTIATE_TEST_SUITE_P(
    Refocus, Tapping,
    testing::Values(Variant{"Nv21", {400, 300}, FMT_NV21, FMT_NV21, 0, 1, false},
                    Variant{"MapDoubled", {1280, 864}, FMT_NV21, FMT_GRAY, 0, 1, false},
                    Variant{"Nv12OddPadded", {399, 301}, FMT_NV12, FMT_YUV420P, 5, 1, false},
                    Variant{"PlanarOddZoomed", {395, 299}, FMT_YUV420P, FMT_GRAY, 3, 1.1f, false},
                    Variant{"InPlace", {398, 302}, FMT_NV21, FMT_GRAY, 1, 1, true},
                    Variant{"InPlaceZoomed", {400, 300}, FMT_YUV420P, FMT_NV12, 0, 1.1f, true}),
    [](const auto& variant) { return variant.param.name; });

void Calibrate(LuvoContext* ctx, const std::vector<uint8_t>& block) {
  // The buffer only points into the block, and the tests pass temporaries that are gone once this
  // function has returned.
  const CaliDataBuffer buffer = {block.data(), static_cast<int32_t>(block.size())};
  EXPECT_EQ(TOV_LUVO_SetCaliData(ctx, &buffer), LUVO_OK);
}

TEST(Refocus, ACalibrationThatYieldsNoMapsFailsUntilASoundOneIsSet) {
  const auto module =
      scenes::TypicalCalibration(4000, 3000, DISTORTION_CURVE_LEFT, DISTORTION_CURVE_RIGHT);
  Preview preview(StereoScene{.calibration = module});
  const int32_t fullSizes[] = {4000, 3000, 4000, 3000};
  // Replaces the sizes that the Preview took from its images: the calibration is for 4000 by 3000
  // pixels, while the frames are smaller.
  TOV_LUVO_SetCameraImageInfo(preview.instance, fullSizes);

  // The setter accepts a block of zeros with OK. The failure shows only in the status of later
  // frames, which are then delivered as they came.
  Calibrate(preview.instance, std::vector<uint8_t>(kCaliBlockSize));
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_BAD_ARGUMENT));
  EXPECT_TRUE(ImagesMatch(preview.out, preview.main));

  Calibrate(preview.instance, scenes::CalibrationBytes(module));
  EXPECT_TRUE(Refocuses(preview, preview.subject, preview.background));
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_OK));
}

TEST(Refocus, NearerIsLargerWhereverTheAuxiliaryCameraSits) {
  for (const int degrees : {0, 90, 180, 270}) {
    Preview preview(StereoScene{.degrees = degrees});
    // The scene and the instance must be told the same angle, since one places the camera and the
    // other interprets it.
    TOV_LUVO_SetImageDegree(preview.instance, degrees);
    ASSERT_TRUE(preview.ShowUntilDepth());
    const ConstPlane<uint8_t> depth = LumaOf(*preview.depth());
    ASSERT_EQ(depth.size(), (Size{400, 300}));
    EXPECT_GT(depth(preview.subject.x, preview.subject.y),
              depth(preview.background.x, preview.background.y) + 50)
        << degrees;
  }
}

TEST(Refocus, WithoutAFocusOrABlurLevelTheFrameIsOnlyZoomed) {
  Preview preview;
  TOV_LUVO_SetZoomScale(preview.instance, 1.5f);
  // Waiting for the depth map makes sure that the blur is absent because of the parameters and not
  // for want of depth.
  ASSERT_TRUE(preview.ShowUntilDepth());
  // In a frame of 400 by 300 the last valid point is (399, 299), so (400, 150) and (200, 300) lie
  // just outside. The last two cases have a valid focus but no positive blur level.
  const std::pair<Point, int> cases[] = {
      {{-1, -1}, 100}, {{400, 150}, 100}, {{200, 300}, 100}, {{200, 150}, 0}, {{200, 150}, -9}};
  for (const auto& [focus, blurLevel] : cases) {
    preview.Tap(focus);
    preview.instance.param.blurLevel = blurLevel;
    preview.ShowFrame();
    EXPECT_TRUE(ImagesMatch(preview.out, Zoomed(preview.main, 1.5f)));
  }
}

TEST(Refocus, ACoveredLensStopsTheBlurUntilItIsFree) {
  Preview preview;
  ASSERT_TRUE(Refocuses(preview, preview.subject, preview.background));
  FillPlane(LumaOf(preview.aux), 10);
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_STATUS_CAMERAS_DISAGREE));
  EXPECT_TRUE(ImagesMatch(preview.out, preview.main));

  // Renders both images again, which also clears the dark fill from the auxiliary one.
  preview.Show({});
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_OK));
  EXPECT_TRUE(Refocuses(preview, preview.subject, preview.background));
}

TEST(Refocus, FeaturelessFramesOfAnySizeFindNoMatch) {
  // A width of 9 is still matched, whereas the refocus road's own test expects a width of 8 to end
  // in no memory.
  for (const Size size : {Size{400, 300}, Size{9, 9}}) {
    Preview preview(StereoScene{size.width, size.height});
    FillPlane(LumaOf(preview.main), 120);
    FillPlane(LumaOf(preview.aux), 120);
    EXPECT_TRUE(preview.ShowUntilStatus(LUVO_STATUS_NO_MATCH));
    EXPECT_EQ(preview.depth(), nullptr);
    EXPECT_TRUE(ImagesMatch(preview.out, preview.main));
  }
}

TEST(Refocus, AFlatSceneIsJudgedByItsFaces) {
  // Without a baseline both cameras see the same picture, so nothing in the scene has a disparity.
  Preview preview(StereoScene{.baseline = 0});
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_STATUS_FLAT_SCENE));

  int32_t face[] = {100, 100, 140, 140};
  const int32_t code = 1;
  preview.instance.param = {200, 150, 100, 1, face, &code, 1};
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_STATUS_SUBJECT_TOO_FAR));
  // The parameters point at this array, so the next frame sees the change without being given them
  // again. The face grows from 40 to 150 pixels a side, which turns the verdict from too far to
  // OK.
  face[2] = face[3] = 250;
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_OK));
}

TEST(Refocus, ASingleFaceIsInFocusAtTheTappedDepth) {
  Preview preview;
  const auto [x, y] = preview.subject;
  // The tapped point lies outside the face, so the face can be in focus only through its depth.
  const int32_t face[] = {x + 5, y + 5, x + 15, y + 15};  // Beside the tap, on the same card.
  const int32_t code = 1;
  preview.instance.param = {x, y, 100, 1, face, &code, 1};
  const auto facesInFocus = [&] {
    int32_t states[LUVO_MAX_FACES + 1];
    TOV_LUVO_GetFaceFocusStates(preview.instance, states);
    return states[LUVO_MAX_FACES];
  };
  EXPECT_TRUE(preview.ShowUntil([&] { return facesInFocus() == 1; }));
  preview.Tap(preview.background);
  EXPECT_TRUE(preview.ShowUntil([&] { return facesInFocus() == 0; }));
}

TEST(Refocus, DepthStandsStillWhileTheTriggerIsClear) {
  Preview preview;
  ASSERT_TRUE(preview.ShowUntilDepth());
  TestImage before({400, 300}, FMT_GRAY);
  // The map belongs to the instance, so a copy is needed: comparing the pointer's contents with
  // themselves would prove nothing.
  CopyPlane(LumaOf(*preview.depth()), LumaOf(before));

  // Cleared before the scene changes, so that no frame of the new scene is shown with the trigger
  // set.
  preview.instance.param.trigger = 0;
  preview.Show({.baseline = 0});
  for (int frame = 0; frame < 20; ++frame) preview.ShowFrame();
  EXPECT_TRUE(ImagesMatch(*preview.depth(), before));

  preview.instance.param.trigger = 1;
  // Shows that the new scene does change the result once the trigger is back, so the standstill
  // above was the trigger's doing.
  EXPECT_TRUE(preview.ShowUntilStatus(LUVO_STATUS_FLAT_SCENE));
}

TEST(Refocus, AFrameOfAnotherShapeIsRefusedAtOnce) {
  Preview preview;
  // This frame settles the shape that the later ones are measured against.
  preview.ShowFrame();
  const PreviewImages smaller({.width = 398});
  const PreviewImages planar({}, FMT_YUV420P, FMT_GRAY);
  // Each pair takes one image from a different set and the other from the preview, so the main and
  // the auxiliary frame are each tested alone, for size and for format.
  const std::pair<const PreviewImages*, const PreviewImages*> cases[] = {
      {&smaller, &preview}, {&preview, &smaller}, {&planar, &preview}, {&preview, &planar}};
  for (const auto& [main, aux] : cases) {
    TestImage out(SizeOf(main->main), main->main.format);
    EXPECT_EQ(preview.instance.Process(main->main, aux->aux, out), LUVO_BAD_ARGUMENT);
    EXPECT_TRUE(IsUnwritten(out));
  }
  // NV12 has the layout of NV21, so this does not count as another shape. It also shows that the
  // refusals left the instance working.
  preview.main.format = FMT_NV12;
  EXPECT_TRUE(Refocuses(preview, preview.subject, preview.background));
}

TEST(Refocus, A1080pInstanceStaysBelow40Megabytes) {
  Preview preview(StereoScene{.width = 1920, .height = 1080, .baseline = 2.5f});
  ASSERT_TRUE(preview.ShowUntilDepth());
  // The peak is then taken over frames shown with a depth map at hand as well as over those before
  // it.
  for (int frame = 0; frame < 5; ++frame) preview.ShowFrame();
  EXPECT_LE(PeakPlatformBytes(), 40'000'000);
}

}  // namespace
}  // namespace luvolens::test
