/*
 * Remaps noise images through small coordinate maps and compares the result with samples computed
 * directly from the source. Maps hold, for a destination pixel, the source position to read,
 * except in the splat test, where they say where a source pixel goes. The tests pin down the
 * rounding, how close to the border a position may come, what is written beyond that, and which
 * calls leave the destination untouched. Unwritten bytes keep a marker value, so a stray write
 * shows up as a mismatch.
 */
#include "rectification/src/remap.h"

#include <vector>

#include "cameras.h"

namespace luvolens::test {
namespace {

constexpr RemapMode kModes[] = {RemapMode::kMean, RemapMode::kBilinear};

// Destination (u, v) reads the source at (u + dx, v + dy), so a positive shift runs off the right
// and bottom edges.
TestMap ShiftMap(Size size, float dx, float dy) {
  TestMap map(size);
  Paint(map.x, [=](int u, int) { return u + dx; });
  Paint(map.y, [=](int, int v) { return v + dy; });
  return map;
}

// Of a block of interleaved samples, which starts at byte x.
int MeanAt(ConstPlane<uint8_t> p, int x, int y, int step) {
  return (p(x, y) + p(x + step, y) + p(x, y + 1) + p(x + step, y + 1)) / 4;
}
// Bilinear weights for a fraction of 0.25 across and 0.5 down: 3/8 and 1/8 in both rows. Like the
// mean, the division drops the remainder.
int QuarterRightHalfDown(ConstPlane<uint8_t> p, int x, int y, int step) {
  return (3 * p(x, y) + p(x + step, y) + 3 * p(x, y + 1) + p(x + step, y + 1)) / 8;
}

TEST(RectificationRemap, OnePlaneFormatsMixABlockOrAreBlack) {
  const Size size = {9, 7};
  for (const uint32_t format : {uint32_t{FMT_GRAY}, FMT_BGR24, FMT_PACKED24}) {
    for (const RemapMode mode : kModes) {
      const TestImage src = NoiseImage(size, format, 2);
      TestImage dst(size, format, 5);
      ASSERT_EQ(ROVINTE_RemapImage(src, ShiftMap(size, 1.25f, 0.5f), dst, mode),
                RectifyStatus::kSuccess);

      const int step = BytesPerPixel(format);
      const auto rule = mode == RemapMode::kMean ? MeanAt : QuarterRightHalfDown;
      EXPECT_TRUE(PlanesMatch(PlaneOf(dst, 0), PlaneFrom({9 * step, 7}, [&](int x, int y) {
                                // Column 6 reads position 7.25 and needs columns 7 and 8, the last
                                // of nine. Column 7 would need column 9, so it turns black. Adding
                                // step skips one whole pixel, which is the integer part of the
                                // shift.
                                return x < 7 * step && y < 6
                                           ? rule(PlaneOf(src, 0), x + step, y, step)
                                           : 0;
                              })));
      EXPECT_TRUE(PaddingIsUnwritten(PlaneOf(dst, 0)));
    }
  }
}

// A last odd column gets the first byte of its chroma pair, inside the range and outside.
TEST(RectificationRemap, TwoPlanesKeepAWiderMargin) {
  const TestImage src = NoiseImage({11, 9}, FMT_NV21, 2);
  // With a width of 5 no column reaches the right margin, so only the lower one is left to show.
  for (const Size size : {Size{11, 9}, Size{5, 9}}) {
    for (const RemapMode mode : kModes) {
      const bool mean = mode == RemapMode::kMean;
      TestImage dst(size, FMT_NV21, 3);
      ASSERT_EQ(ROVINTE_RemapImage(src, ShiftMap(size, 2.25f, 0.5f), dst, mode),
                RectifyStatus::kSuccess);
      EXPECT_TRUE(PlanesMatch(PlaneOf(dst, 0), PlaneFrom(size, [&](int x, int y) {
                                // Column 5 reads 7.25 and is kept, but column 6 at 8.25 is refused
                                // although column 9 exists. The modes differ here: the mean paints
                                // the margin, while bilinear leaves it as it was.
                                if (x >= 6 || y >= 6) return mean ? 0 : int{kUnwritten};
                                return (mean ? MeanAt : QuarterRightHalfDown)(PlaneOf(src, 0),
                                                                              x + 2, y, 1);
                              })));
      EXPECT_TRUE(PlanesMatch(PlaneOf(dst, 1), PlaneFrom({size.width, 4}, [&](int x, int y) {
                                // Neutral chroma is 128, which together with luma 0 makes the
                                // margin black.
                                if (x >= 6 || y >= 3) return mean ? 128 : int{kUnwritten};
                                // Two bytes are one chroma pair, so a step of 2 averages like with
                                // like. Bilinear mode does not blend chroma; it takes a single
                                // sample.
                                return mean ? MeanAt(PlaneOf(src, 1), x + 2, y, 2)
                                            : PlaneOf(src, 1)(x + 2, y);
                              })));
      EXPECT_TRUE(PaddingIsUnwritten(PlaneOf(dst, 1)));
    }
  }
}

TEST(RectificationRemap, OnOneThreadTwoPlanesBecomeThreeBytes) {
  const Size size = {8, 6};
  // Six rows of luma followed directly by three rows of interleaved chroma, all 8 bytes wide.
  std::vector<uint8_t> block(8 * 9);
  FillWithNoise({block.data(), {8, 9}}, 1);
  // Neither descriptor has a second plane that could be followed.
  for (const ImageDesc& src : {ImageDesc{FMT_NV21, 8, 6, {block.data()}, {8, 8}},
                               ImageDesc{FMT_NV21, 8, 6, {block.data(), &block[8 * 6]}, {8, 0}}}) {
    TestImage dst(size, FMT_BGR24);
    ASSERT_EQ(ROVINTE_RemapMeanSingle(src, ShiftMap(size, 0, 0), dst), RectifyStatus::kSuccess);
    EXPECT_TRUE(PlanesMatch(PlaneOf(dst, 0), PlaneFrom({24, 6}, [&](int byte, int y) {
                              const int x = byte / 3;
                              // The same margin of three as above: width 8 keeps columns 0 to 4
                              // and height 6 keeps rows 0 to 2.
                              if (x >= 5 || y >= 3) return int{kUnwritten};
                              if (byte % 3 == 0) return MeanAt(LumaOf(src), x, y, 1);
                              // Row 6 counted from the start of the luma is the first chroma row.
                              // Bytes 1 and 2 of a pixel take the first and second byte of the
                              // pair; no colour conversion takes place.
                              return MeanAt(LumaOf(src), x / 2 * 2 + byte % 3 - 1, 6 + y / 2, 2);
                            })));
  }
}

TEST(RectificationRemap, TheRangeEndsAtMinusOneAndExcludesWhatIsNotFinite) {
  const TestImage src({2, 2}, FMT_GRAY);
  Paint(LumaOf(src), [](int x, int) { return x == 0 ? 200 : 40; });
  // Between -1 and 0 the first two columns are extended in a straight line: -0.25 gives 200 + 0.25
  // * 160 = 240, and -0.5 gives 280, which is cut to 255. Position 1 is out because its right
  // neighbour would be column 2.
  const TestPlane<float> xs = {{-0.25f, -0.5f, -1, 1, NAN, INFINITY, -INFINITY, 0}};
  const TestPlane<float> ys = {{0, 0, 0, 0, 0, 0, 0, NAN}};
  TestImage dst({8, 1}, FMT_GRAY);
  ASSERT_EQ(ROVINTE_RemapImage(src, {xs, ys}, dst, RemapMode::kBilinear), RectifyStatus::kSuccess);
  EXPECT_TRUE(PlanesMatch(LumaOf(dst), TestPlane<>{{240, 255, 0, 0, 0, 0, 0, 0}}));
}

TEST(RectificationRemap, WritesNothingThatItCannotHandleOrPlace) {
  const Size size = {8, 6};
  const TestMap map = ShiftMap(size, 0, 0);
  const struct {
    uint32_t srcFormat;
    Size dstSize;
    uint32_t dstFormat;
    RectifyStatus status;
  } cases[] = {{FMT_NV12, size, FMT_NV12, RectifyStatus::kSuccess},
               {FMT_GRAY, {9, 6}, FMT_GRAY, RectifyStatus::kBadInput},
               {FMT_BGR24, size, FMT_GRAY, RectifyStatus::kBadInput},
               {FMT_NV21, size, FMT_GRAY, RectifyStatus::kBadInput}};
  for (const auto& [srcFormat, dstSize, dstFormat, status] : cases) {
    const TestImage src = NoiseImage(size, srcFormat);
    TestImage dst(dstSize, dstFormat);
    EXPECT_EQ(ROVINTE_RemapImage(src, map, dst, RemapMode::kMean), status);
    EXPECT_EQ(ROVINTE_RemapMeanSingle(src, map, dst), status);
    EXPECT_TRUE(IsUnwritten(dst));
  }

  const TestImage src = NoiseImage(size, FMT_NV21);
  TestImage dst(size, FMT_NV21);
  // The single-threaded variant turns two planes into packed bytes only; a two-plane destination
  // is refused.
  EXPECT_EQ(ROVINTE_RemapMeanSingle(src, map, dst), RectifyStatus::kBadInput);
  // An unknown mode is likewise a success that writes nothing.
  EXPECT_EQ(ROVINTE_RemapImage(src, map, dst, RemapMode{3}), RectifyStatus::kSuccess);
  EXPECT_TRUE(IsUnwritten(dst));
}

TEST(RectificationRemap, SplatsLandOnTheNearestBlock) {
  const TestPlane<> in = {{10, 20, 30, 100}, {41, 200, 200, 200}};
  // Used for both x and y. Positions are clamped into the output, and NaN falls into the first 2x2
  // block while 1e30 and infinity fall into the last. The first block averages 10, 20, 30 and 41
  // to 25, and the second averages 100 and three times 200 to 175.
  const TestPlane<float> xs = {{-0.7f, 0.7f, NAN, 2}, {-9, 3, 1e30f, INFINITY}};
  const TestPlane<> out({5, 2});
  ASSERT_EQ(ROVINTE_SplatRemapGray(in, out, {xs, xs}), RectifyStatus::kSuccess);
  EXPECT_TRUE(PlanesMatch(
      out, TestPlane<>{{25, 25, 175, 175, kUnwritten}, {25, 25, 175, 175, kUnwritten}}));

  // Now the whole input lands in the first block: 801 / 8 gives 100. A block that receives nothing
  // is written as 0.
  ASSERT_EQ(ROVINTE_SplatRemapGray(in, out, ShiftMap({4, 2}, -9, 0)), RectifyStatus::kSuccess);
  EXPECT_EQ(out(1, 1), 100);
  EXPECT_EQ(out(2, 1), 0);

  EXPECT_EQ(ROVINTE_SplatRemapGray(in.Crop({}, {4, 1}), out, {xs, xs}), RectifyStatus::kBadInput);
  EXPECT_EQ(ROVINTE_SplatRemapGray(in, out.Crop({}, {3, 2}), {xs, xs}), RectifyStatus::kBadInput);
  const TestMap shortMap = ShiftMap({4, 1}, 0, 0);
  EXPECT_EQ(ROVINTE_SplatRemapGray(in, out, shortMap), RectifyStatus::kBadInput);
  // Both maps are checked for size, not just the first.
  EXPECT_EQ(ROVINTE_SplatRemapGray(in, out, {xs, shortMap.y}), RectifyStatus::kBadInput);
}

}  // namespace
}  // namespace luvolens::test
