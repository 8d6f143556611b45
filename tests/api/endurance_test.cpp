// What must hold whatever the system does: shortages, other threads, few processors, a long run.
#include <thread>

#include "preview.h"
#include "support/opencl.h"
#include "support/resources.h"
#include "support/settle.h"

namespace luvolens::test {
namespace {

// About the smallest in which depth is found, to keep the many runs short.
const scenes::StereoScene kSmallScene = {.width = 264, .height = 208, .baseline = 1.5f};

// Whether the output differs from the main frame after at most that many frames.
bool Renders(LuvoContext* ctx, PreviewImages& images, int frames) {
  const RefocusParam param = {images.subject.x, images.subject.y, 100, 1, nullptr, nullptr, 0};
  for (; frames > 0; --frames) {
    // The output starts as a copy of the main frame, so a call that writes nothing counts as not
    // rendered.
    ImageDesc_CopyFrameRows(images.main, images.out);
    TOV_LUVO_Process(ctx, &images.main, &images.aux, &images.out, &param);
    Settle(ctx);
    if (!ImagesMatch(images.out, images.main)) return true;
  }
  return false;
}

struct Road {
  const char* name;
  int32_t processMode;
  int32_t effectMode;
  float zoom;
};

class OnEachRoad : public OpenClTest, public testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    if (GetParam().effectMode != LUVO_EFFECT_REFOCUS) OpenClTest::SetUp();
  }

  // Takes an instance through its whole life in each shortage: creation, settings, three frames, a
  // depth query and the end. Creation may fail with LUVO_NO_MEMORY alone, and then the pass ends
  // there.
  void SurviveEveryShortageOf(Resource resource) {
    PreviewImages images(kSmallScene);
    ForEachShortage(resource, [&](Shortage& shortage) {
      LuvoContext* ctx = nullptr;
      if (const int32_t result = TOV_LUVO_Init(&ctx); result != LUVO_OK) {
        EXPECT_EQ(result, LUVO_NO_MEMORY);
        return;
      }
      SetCameraSizes(ctx, images);
      TOV_LUVO_SetProcessMode(ctx, GetParam().processMode);
      TOV_LUVO_SetRefocusEffectMode(ctx, GetParam().effectMode);
      TOV_LUVO_SetRefocusEffectIntensity(ctx, 100);
      TOV_LUVO_SetZoomScale(ctx, GetParam().zoom);

      const bool rendered = Renders(ctx, images, 3);
      int32_t error = LUVO_OK;
      // Asked while the shortage still holds. The answer does not matter, as the call has only to
      // survive.
      TOV_LUVO_GetBokehDepthMap(ctx, &error);
      shortage.End();
      // A plain output is excused only if the shortage struck. Then five frames without it must
      // bring the effect back, so a failure that the instance remembers for good shows here.
      EXPECT_TRUE(rendered || (shortage.struck() && Renders(ctx, images, 5)));
      TOV_LUVO_Uninit(&ctx);
    });
  }
};

TEST_P(OnEachRoad, AnInstanceOutlivesEveryShortageOfMemory) {
  SurviveEveryShortageOf(Resource::kMemory);
}

TEST_P(OnEachRoad, AnInstanceOutlivesEveryShortageOfThreads) {
  SurviveEveryShortageOf(Resource::kThreads);
}

// The zoom-only road needs a scale other than 1, because its output must differ from the main
// frame to count as rendered.
INSTANTIATE_TEST_SUITE_P(Endurance, OnEachRoad,
                         testing::Values(Road{"ZoomOnly", LUVO_PROCESS_ZOOM_ONLY, 0, 1.5f},
                                         Road{"Refocus", 0, LUVO_EFFECT_REFOCUS, 1},
                                         Road{"Spin", 0, LUVO_EFFECT_SPIN, 1},
                                         Road{"ZoomEffect", 0, LUVO_EFFECT_ZOOM, 1}),
                         [](const auto& road) { return road.param.name; });

TEST(Endurance, TwoInstancesSwitchRoadsSideBySideAndEndMidRun) {
  // The offset sets the two hosts apart: it shifts the first frame and selects effect mode 2 or 4.
  // The periods 5, 7 and 11 share no factor, so the switches of process mode, trigger and effect
  // keep meeting in new combinations.
  const auto host = [](int offset) {
    for (int round = 0; round < 3; ++round) {
      Preview preview(kSmallScene);
      TOV_LUVO_SetZoomScale(preview.instance, 1.25f);
      TOV_LUVO_SetRefocusEffectIntensity(preview.instance, 50);
      EXPECT_TRUE(preview.ShowUntilDepth());
      for (int frame = offset; frame < 24; ++frame) {
        preview.instance.param.trigger = frame % 7 != 0;
        TOV_LUVO_SetProcessMode(preview.instance, frame % 5 == 0);
        TOV_LUVO_SetRefocusEffectMode(preview.instance, frame % 11 == 0 ? 2 + 2 * offset : 0);
        preview.ShowFrame();
      }
      Settle(preview.instance);
      preview.ShowFrame();  // Posts a run, which the end of the instance meets.
    }
  };
  // The destructor of a jthread joins, so the test does not end before both hosts have.
  const std::jthread first(host, 0);
  const std::jthread second(host, 1);
}

TEST(Endurance, MemoryDoesNotGrowOverThousandsOfFrames) {
  Preview preview(kSmallScene);
  const auto liveBytesAfter = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      // Four frames in each hundred ask for depth, so the long run of 3000 asks 120 times.
      preview.instance.param.trigger = frame % 100 < 4;
      preview.instance.param.blurLevel = frame % 10 == 0 ? 100 : 0;
      preview.ShowFrame();
    }
    // Memory held by a run still under way would look like growth, so the instance settles before
    // the count.
    Settle(preview.instance);
    return LiveBytes();
  };
  ASSERT_TRUE(preview.ShowUntilDepth());
  // The first hundred frames let buffers that are kept from then on come into being before the
  // baseline is taken.
  const int64_t early = liveBytesAfter(100);
  EXPECT_EQ(liveBytesAfter(3000), early);
}

TEST(Endurance, AFrameThatAsksForNoDepthAllocatesNothing) {
  Preview preview(kSmallScene);
  ASSERT_TRUE(preview.ShowUntilDepth());
  Settle(preview.instance);
  preview.instance.param.trigger = 0;

  // Counts allocations and not live bytes, so a buffer that is taken and given back within one
  // frame fails the test too.
  const int64_t before = AllocationCount();
  // The bits of the variant are independent switches. Variant 5, for example, renders in place,
  // without blur, at zoom 1.5.
  for (int variant = 0; variant < 8; ++variant) {
    preview.inPlace = variant & 1;
    preview.instance.param.blurLevel = variant & 2 ? 100 : 0;
    TOV_LUVO_SetZoomScale(preview.instance, variant & 4 ? 1.5f : 1);
    preview.ShowFrame();
  }
  EXPECT_EQ(AllocationCount(), before);
}

TEST(Endurance, TheNumberOfProcessorsChangesNoPixel) {
  const auto previewOn = [](int count) {
    // Declared before the preview, so the pretended count outlasts the instance.
    const PretendedProcessors processors(count, count);
    Preview preview(kSmallScene);
    TOV_LUVO_SetZoomScale(preview.instance, 1.25f);
    for (int frame = 0; frame < 6; ++frame) {
      preview.ShowFrame();
      // Settling after each frame keeps the timing of the depth run from deciding which frame
      // first uses its result.
      Settle(preview.instance);
    }
    // Without depth the images could agree while the depth code had not taken part.
    EXPECT_NE(preview.depth(), nullptr);
    return std::move(preview.out);
  };
  const TestImage onOne = previewOn(1);
  for (const int count : {2, 3, 16}) EXPECT_TRUE(ImagesMatch(previewOn(count), onOne)) << count;
}

}  // namespace
}  // namespace luvolens::test
