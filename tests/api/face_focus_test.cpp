/*
 * Checks which faces count as in focus and how long a changed verdict takes to show. A Scene
 * supplies one frame's faces and focus point; FirstStates gives the verdict of a new FaceFocus,
 * while the last test feeds many frames to one.
 */
#include "api/src/face_focus.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/src/engine_context.h"

namespace luvolens::test {
namespace {

struct Scene {
  std::vector<int32_t> rects;
  std::vector<int32_t> codes;
  Point focus = {};

  // Borrows the vectors' storage, so the scene must outlive the result and stay unchanged.
  RefocusParam param() const {
    return {focus.x, focus.y, 0, 0, rects.data(), codes.data(), static_cast<int32_t>(codes.size())};
  }
};

// The first frame with a new number of faces is reported as it is.
FaceStates FirstStates(const RefocusParam& param, const EngineContext* engine = nullptr) {
  FaceFocus focus;
  Luvo_UpdateFaceFocusStates(focus, param, engine);
  return focus.faceStates;
}

// The edges of a single face lie outside it. Among several, a face needs more than three quarters
// of the largest size: of 100, 76 counts and 75 does not. Codes 2 and 3 measure the height, the
// others here the width.
TEST(FaceFocus, OneFaceByTheFocusPointSeveralBySize) {
  const std::pair<Scene, FaceStates> cases[] = {
      {{{10, 10, 20, 20}, {1}, {11, 19}}, {1}},
      {{{10, 10, 20, 20}, {1}, {10, 15}}, {0}},
      {{{10, 10, 20, 20}, {1}, {15, 20}}, {0}},
      {{{0, 0, 100, 1, 0, 0, 76, 1, 0, 0, 75, 900}, {1, 4, 1}}, {1, 1, 0}},
      {{{0, 0, 1, 100, 0, 0, 900, 75, 0, 0, 76, 1}, {2, 3, 0}}, {1, 0, 1}},
      {{{INT32_MIN, 0, INT32_MAX, 0, INT32_MAX, 0, INT32_MIN, 0}, {1, 1}}, {1, 0}},
  };
  for (const auto& [scene, states] : cases) EXPECT_EQ(FirstStates(scene.param()), states);
}

TEST(FaceFocus, OnlyTheFirst16FacesCountAndNoneWithoutPointers) {
  Scene crowd = {{}, std::vector<int32_t>(20, 1)};
  // If the last four counted, their width of 99 would push the 10s out of focus.
  for (int i = 0; i < 20; ++i) crowd.rects.insert(crowd.rects.end(), {0, 0, i < 16 ? 10 : 99, 10});
  FaceStates all;
  all.fill(1);
  EXPECT_EQ(FirstStates(crowd.param()), all);

  RefocusParam param = crowd.param();
  param.faceInfo = nullptr;
  EXPECT_EQ(FirstStates(param), FaceStates{});
}

TEST(FaceFocus, OneFaceFollowsTheDepthThatSawOneFace) {
  const Scene scene = {{10, 10, 20, 20}, {1}, {15, 15}};
  const OwnedEngine engine = Engine_Create();
  EXPECT_EQ(FirstStates(scene.param(), engine.get()), FaceStates{});

  engine->refocus = MakeOwned<RefocusState>();
  DepthResult& installed = engine->refocus->feed.installed;
  installed.faceStates[0] = 1;
  installed.faceCount = 1;
  EXPECT_EQ(FirstStates(scene.param(), engine.get()), FaceStates{1});
  installed.faceCount = 2;
  EXPECT_EQ(FirstStates(scene.param(), engine.get()), FaceStates{});
}

TEST(FaceFocus, AStateChangesOnThe20thContradictingFrame) {
  const Scene away = {{10, 10, 20, 20}, {1}, {0, 0}};
  const Scene onFace = {{10, 10, 20, 20}, {1}, {15, 15}};
  FaceFocus focus;
  const auto stateAfter = [&](int frames, const Scene& scene) {
    while (frames-- > 0) Luvo_UpdateFaceFocusStates(focus, scene.param(), nullptr);
    return focus.faceStates[0];
  };
  EXPECT_EQ(stateAfter(1, onFace), 1);  // The number of faces changed.
  // The first report was not held: the state falls back to 0 until 20 frames in a row contradict
  // it.
  EXPECT_EQ(stateAfter(19, onFace), 0);
  // One agreeing frame restarts the count; without it the next frame would be the 20th.
  EXPECT_EQ(stateAfter(1, away), 0);
  EXPECT_EQ(stateAfter(19, onFace), 0);
  EXPECT_EQ(stateAfter(1, onFace), 1);
}

}  // namespace
}  // namespace luvolens::test
