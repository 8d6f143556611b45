#include "engine/src/resize.h"

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TestPlane<> PlainResize(ConstPlane<uint8_t> source, const ResizeTable& table) {
  const int channels = table.channels;
  const Size size = {table.destinationSize.width * channels, table.destinationSize.height};
  return PlaneFrom(size, [&](int x, int y) {
    const ResizeTap column = table.columns[x / channels];
    const ResizeTap row = table.rows[y];
    const auto across = [&](int sourceY) {
      const int left = column.index * channels + x % channels;
      return Clamped(source, left, sourceY) * (128 - column.weight) +
             Clamped(source, left + channels, sourceY) * column.weight;
    };
    return (across(row.index) * (128 - row.weight) + across(row.index + 1) * row.weight + 8192) >>
           14;
  });
}

TEST(Resize, TapsAlignPixelCentresAndRepeatTheEdges) {
  ResizeTable table;
  ASSERT_EQ(Engine_BuildResizeTable({50, 100}, 1, {100, 50}, 1, table), kOk);
  EXPECT_EQ(table.columns[0], (ResizeTap{0, 0}));
  EXPECT_EQ(table.columns[1], (ResizeTap{0, 32}));
  EXPECT_EQ(table.columns[98], (ResizeTap{48, 96}));
  EXPECT_EQ(table.columns[99], (ResizeTap{49, 0}));
  EXPECT_EQ(table.rows[0], (ResizeTap{0, 64}));
  EXPECT_EQ(table.rows[49], (ResizeTap{98, 64}));
}

TEST(Resize, EqualsThePlainRule) {
  const std::pair<Size, Size> cases[] = {
      {{1, 1}, {9, 9}},         {{7, 5}, {33, 17}},   {{64, 40}, {97, 61}},
      {{300, 290}, {301, 291}}, {{91, 50}, {53, 29}}, {{200, 90}, {35, 11}},
      {{33, 9}, {33, 9}},       {{33, 9}, {33, 20}},  {{70000, 1}, {70001, 2}}};
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  ResizeTable table;
  for (const auto& [from, to] : cases) {
    for (const int channels : {1, 2}) {
      for (const int padding : {0, 5}) {
        const TestPlane<> source = NoisePlane({from.width * channels, from.height}, padding);
        const TestPlane<> resized({to.width * channels, to.height}, 3);
        ASSERT_EQ(Engine_BuildResizeTable(from, channels, to, 8, table), kOk);
        Engine_ResizePlane(padding == 0 ? nullptr : pool.get(), source, resized, table);
        EXPECT_TRUE(PlanesMatch(resized, PlainResize(source, table))) << "from " << from;
        EXPECT_TRUE(PaddingIsUnwritten(resized));
      }
    }
  }
}

TEST(Resize, ATableThatCouldNotBeRebuiltDoesNothing) {
  ResizeTable table;
  ASSERT_EQ(Engine_BuildResizeTable({4, 4}, 1, {8, 8}, 1, table), kOk);
  const Shortage shortage(Resource::kMemory);
  ASSERT_EQ(Engine_BuildResizeTable({4, 4}, 1, {9, 9}, 1, table), kNoMemory);

  const TestImage resized({9, 9}, FMT_GRAY);
  Engine_ResizePlane(nullptr, NoisePlane({4, 4}), LumaOf(resized), table);
  EXPECT_TRUE(IsUnwritten(resized));
}

}  // namespace
}  // namespace luvolens::test
