#include "engine/engine.h"

#include <cmath>
#include <thread>

#include "engine/src/engine_context.h"
#include "support/images.h"
#include "support/jammed_pool.h"

namespace luvolens::test {
namespace {

TEST(Engine, SettersRefuseWhatIsOutOfRangeAndKeepTheirValue) {
  const OwnedEngine owner = Engine_Create();
  EngineContext* engine = owner.get();
  EXPECT_EQ(Engine_SetBlurBand(engine, 0.5f, 0), kOk);
  EXPECT_EQ(Engine_SetTemporalWeight(engine, 1), kOk);
  EXPECT_EQ(Engine_SetMinStrength(engine, 100), kOk);
  EXPECT_EQ(Engine_SetRenderMode(engine, 2), kOk);
  EXPECT_EQ(Engine_SetZoom(engine, 2), kOk);

  for (const Status status : {
           Engine_SetBlurBand(engine, 0.51f, 0.2f),
           Engine_SetBlurBand(engine, 0.2f, -0.1f),
           Engine_SetBlurBand(engine, 0.2f, NAN),
           Engine_SetTemporalWeight(engine, 0),
           Engine_SetTemporalWeight(engine, NAN),
           Engine_SetMinStrength(engine, 101),
           Engine_SetMinStrength(engine, -1),
           Engine_SetRenderMode(engine, 3),
           Engine_SetZoom(engine, 0.999f),
           Engine_SetGamma(engine, 2.6f),
           Engine_SetGamma(engine, NAN),
           Engine_SetDistortionCurves(engine, nullptr, nullptr),
           Engine_SetZoom(nullptr, 1),
       }) {
    EXPECT_EQ(status, kBadArgument);
  }
  EXPECT_EQ(engine->blur.topFraction, 0.5f);
  EXPECT_EQ(engine->blur.temporalWeight, 1);
  EXPECT_EQ(engine->blur.minStrength, 100);
  EXPECT_EQ(engine->zoom, 2);
}

TEST(Engine, ToneCurveFollowsTheGamma) {
  const OwnedEngine engine = Engine_Create();
  const ByteTable& curve = engine->blur.toneCurve;
  EXPECT_EQ(std::vector(curve.begin(), curve.begin() + 10),
            (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(curve[254], 253);

  ASSERT_EQ(Engine_SetGamma(engine.get(), 1), kOk);
  for (int level = 0; level < 256; ++level) EXPECT_EQ(curve[level], level);
  ASSERT_EQ(Engine_SetGamma(engine.get(), 0.1f), kOk);
  EXPECT_EQ(curve[255], 255);
}

TEST(Engine, KeepsItsOwnCopyOfTheFirst16Faces) {
  const OwnedEngine engine = Engine_Create();
  {
    const std::vector<int32_t> rects(4 * 20, 7);
    const std::vector<int32_t> codes(20, 2);
    ASSERT_EQ(Engine_SetFaces(engine.get(), {rects.data(), codes.data(), 20}), kOk);
  }
  EXPECT_EQ(engine->faces.list().count, 16);
  EXPECT_EQ(engine->faces.list().rect(15), (Rect{7, 7, 7, 7}));
}

// Asks for no depth.
constexpr RefocusParam kUnflagged = {.focusX = 5,
                                     .focusY = 5,
                                     .blurLevel = 100,
                                     .trigger = 0,
                                     .faceRects = nullptr,
                                     .faceInfo = nullptr,
                                     .faceCount = 0};

TEST(Engine, ADepthOfOneLevelDeliversTheFrameWithoutTheZoom) {
  const OwnedEngine engine = Engine_Create();
  const TestImage main = NoiseImage({48, 32}, FMT_NV21);
  const RefocusParam& param = kUnflagged;
  TestImage out(SizeOf(main), FMT_NV21);
  ASSERT_EQ(Engine_SetZoom(engine.get(), 2), kOk);
  ASSERT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, param), kOk);
  EXPECT_FALSE(ImagesMatch(out, main));

  DepthFeed& feed = engine->refocus->feed;
  FillPlane(LumaOf(feed.installed.depthImage), 90);
  feed.installed.dispRange = {90, 90};
  feed.depthValid = true;
  ASSERT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, param), kOk);
  EXPECT_TRUE(ImagesMatch(out, main));
}

TEST(Engine, RefusesAFormatOfTheSameLayoutWhateverTheSceneAndDeliversTheFrame) {
  const OwnedEngine engine = Engine_Create();
  const TestImage frame = NoiseImage({48, 32}, FMT_YUV420P);
  TestImage out(SizeOf(frame), FMT_YUV420P);
  ASSERT_EQ(Engine_ProcessFrame(engine.get(), frame, frame, out, kUnflagged), kOk);
  engine->refocus->feed.installed.spreadClass = kSpreadFlat;

  ImageDesc alias = frame;
  alias.format = kFormatYuv420PAlias;
  const std::pair<const ImageDesc*, const ImageDesc*> cases[] = {{&alias, &frame},
                                                                 {&frame, &alias}};
  for (const auto& [main, aux] : cases) {
    TestImage unrendered(SizeOf(frame), FMT_YUV420P);
    EXPECT_EQ(Engine_ProcessFrame(engine.get(), *main, *aux, unrendered, kUnflagged), kBadArgument);
    EXPECT_TRUE(ImagesMatch(unrendered, frame));
  }
}

TEST(Engine, ADepthRunThatCannotBePostedFailsForWantOfMemory) {
  const OwnedEngine engine = Engine_Create();
  const TestImage main = NoiseImage({48, 32}, FMT_NV21);
  TestImage out(SizeOf(main), FMT_NV21);
  RefocusParam flagged = kUnflagged;
  flagged.trigger = 1;
  {
    const JammedPool jam(engine->depthPool.get());
    ASSERT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, flagged), kOk);
    EXPECT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, flagged), kNoMemory);
  }
  const DepthFeed& feed = engine->refocus->feed;
  EXPECT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, flagged), kNoMemory);
  EXPECT_TRUE(feed.pendingTask);
  while (!feed.idle) std::this_thread::yield();
  EXPECT_NE(Engine_ProcessFrame(engine.get(), main, main, out, flagged), kNoMemory);
}

TEST(EngineImages, AFormatThatItDoesNotHandleKeepsThePlanes) {
  OwnedImage image;
  ASSERT_EQ(Engine_AllocImage({11, 7}, FMT_GRAY, image), kOk);
  const uint8_t* block = image.plane[0];
  EXPECT_EQ(Engine_AllocImage({5, 3}, FMT_BGR24, image), kOk);
  EXPECT_EQ(image.plane[0], block);
  EXPECT_EQ(image.format, FMT_BGR24);
  EXPECT_EQ(SizeOf(image), (Size{5, 3}));
}

TEST(EngineImages, RepeatEdgesWantsAWholePixel) {
  TestPlane<> whole(Size{4, 3});
  FillPlane(whole, 9);
  const Plane<uint8_t> lower = whole.Crop({0, 1}, {4, 2});
  FillPlane(lower, 1);
  for (const Size written : {Size{0, 0}, Size{4, 0}, Size{1, 2}}) {
    RepeatEdges(lower, written, kPairChannels);
    EXPECT_TRUE(PlanesMatch(whole, PlaneFrom({4, 3}, [](int, int y) { return y == 0 ? 9 : 1; })))
        << written;
  }
}

// A failed depth run outranks the spread of the installed result, which outranks the run's own
// code.
TEST(Engine, ReportsTheSceneBeforeTheDepthRun) {
  const OwnedEngine engine = Engine_Create();
  const TestImage main = NoiseImage({48, 32}, FMT_NV21);
  TestImage out(SizeOf(main), FMT_NV21);
  const RefocusParam param = {-1, -1, 100, 0, nullptr, nullptr, 0};
  ASSERT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, param), kOk);

  const struct {
    DepthCode installedCode;
    int32_t spreadClass;
    Status status;
  } cases[] = {
      {DepthCode::kSuccess, -1, kOk},
      {DepthCode::kSuccess, kSpreadUsable, kOk},
      {DepthCode::kSuccess, kSpreadFlat, Status::kFlatScene},
      {DepthCode::kSuccess, kSpreadFlatSmallFace, Status::kSubjectTooFar},
      {DepthCode::kNotRectified, kSpreadFlat, Status::kNoMatch},
      {DepthCode::kNotRectified, kSpreadUsable, Status::kNoMatch},
      {DepthCode::kInconsistent, kSpreadFlatSmallFace, Status::kCamerasDisagree},
      {DepthCode::kStereoNoMemory, kSpreadUsable, PassedToHost(KelvaneStatus::kOutOfMemory)},
      {DepthCode::kStereoBadArgument, kSpreadFlatSmallFace, Status::kSubjectTooFar},
      {DepthCode::kNotPosted, kSpreadFlat, Status::kFlatScene},
  };
  DepthFeed& feed = engine->refocus->feed;
  for (const auto& [installedCode, spreadClass, status] : cases) {
    feed.installedCode = installedCode;
    feed.installed.spreadClass = spreadClass;
    EXPECT_EQ(Engine_ProcessFrame(engine.get(), main, main, out, param), status)
        << "code " << static_cast<int32_t>(installedCode) << ", spread class " << spreadClass;
  }
}

TEST(EngineImages, CopyTakesWhatBothImagesHave) {
  const TestImage frame = NoiseImage({11, 7}, FMT_YUV420P, 3);
  for (const uint32_t format : {FMT_YUV420P, FMT_GRAY}) {
    OwnedImage copy;
    ASSERT_EQ(Engine_AllocImage({11, 7}, format, copy), kOk);
    Engine_CopyImage(copy, frame);
    for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
      EXPECT_TRUE(PlanesMatch(PlaneOf(copy, i), PlaneOf(frame, i)));
    }
  }
}

}  // namespace
}  // namespace luvolens::test
