#include "engine/src/depth_feed.h"

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/src/thread_pool_state.h"
#include "engine/src/engine_context.h"
#include "scenes/stereo_scene.h"
#include "stereo/src/kelvane_context.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// A context whose last run left a map of these levels, with this search range.
class FinishedRun {
 public:
  // The map's 2 x 2 blocks run through `levels` over and over, but for two blocks of 0 at its start
  // and two of 255 at its end: outliers among its 300 blocks.
  FinishedRun(LevelRange levels, int dmin, int dmax)
      : stereo_(KELVANE_Create({40, 30}, {40, 30}, kKelvaneVideoMode, nullptr)) {
    stereo_->rectification.dmin = dmin;
    stereo_->rectification.dmax = dmax;
    Paint(LumaOf(stereo_->disparityOut), [&](int x, int y) {
      const int block = y / 2 * 20 + x / 2;
      if (block < 2) return 0;
      return block >= 298 ? 255 : levels.low + (block - 2) % (levels.span() + 1);
    });
  }

  KelvaneContext& stereo() const { return *stereo_; }
  ConstPlane<uint8_t> map() const { return LumaOf(stereo_->disparityOut); }

  DepthResult Collect(Point focus = {}) const {
    DepthResult result;
    EXPECT_TRUE(result.depthImage.EnsureLike(stereo_->disparityOut));
    CollectDepthResult(*stereo_, focus, result);
    return result;
  }

 private:
  OwnedKelvane stereo_;
};

// A step is 256 / (dmax - dmin + 1) levels. A range of fewer than 60 levels is stretched to 60 by a
// gain g; the spread counts the steps of the range before that, rounded, and the least blur range
// is two steps after it, times g, truncated.
TEST(DepthResult, MeasuresTheSceneInStepsOfTheSearch) {
  const struct {
    LevelRange levels;
    int dmin, dmax;
    int spreadLevels, minRange;
    LevelRange dispRange;
  } cases[] = {
      {{100, 120}, -20, 20, 3, 36, {80, 140}},  // 6 levels a step, g = 3.
      {{100, 107}, 0, 40, 1, 102, {74, 133}},   // g = 60 / 7, and 2 x 51.43 steps.
      {{100, 120}, 0, 31, 3, 48, {80, 140}},    // 2.5 steps round up.
      {{10, 69}, 0, 4, 1, 103, {10, 69}},       // g = 60 / 59.
      {{10, 70}, 0, 31, 8, 16, {10, 70}},       // 60 levels are not stretched.
      {{40, 200}, -10, 53, 40, 8, {40, 200}},
      {{90, 90}, 0, 0, 0, 512, {90, 90}},  // A flat map, and one step of 256 levels.
  };
  for (const auto& [levels, dmin, dmax, spreadLevels, minRange, dispRange] : cases) {
    const FinishedRun run(levels, dmin, dmax);
    const DepthResult result = run.Collect();
    EXPECT_EQ(result.spreadLevels, spreadLevels) << levels.low << ".." << levels.high;
    EXPECT_EQ(result.minRange, minRange) << levels.low << ".." << levels.high;
    EXPECT_EQ(result.dispRange, dispRange) << levels.low << ".." << levels.high;

    TestPlane<> stretched(run.map().size());
    CopyPlane(run.map(), stretched);
    Engine_StretchDepthContrast(stretched);
    EXPECT_TRUE(PlanesMatch(LumaOf(result.depthImage), stretched));
  }
}

TEST(DepthResult, JudgesTheFacesAtTheFocusOfTheRequest) {
  const FinishedRun run({100, 120}, -20, 20);
  const int32_t face[] = {10, 10, 14, 12};  // Its middle is at level 120.
  const int32_t code = 1;
  KELVANE_SetFaces(run.stereo(), {face, &code, 1});

  for (const Point focus : {Point{24, 10}, Point{4, 10}}) {  // At levels 105 and 116.
    const DepthResult result = run.Collect(focus);
    FaceStates states = {};
    EXPECT_EQ(result.faceCount, KELVANE_GetFaceFocusStates(run.stereo(), focus, states));
    EXPECT_EQ(result.faceStates, states);
    EXPECT_EQ(result.spreadClass, KELVANE_GetDepthSpreadClass(run.stereo()));
  }
  EXPECT_NE(run.Collect({24, 10}).faceStates, run.Collect({4, 10}).faceStates);
}

// Keeps a pool's one worker busy, so that a task posted behind it waits until the hold is let go.
class WorkerHold {
 public:
  explicit WorkerHold(ThreadPool* pool) : pool_(pool) { Close(); }
  ~WorkerHold() { Open(); }

  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_one();
    static_cast<void>(ThreadPool_Wait(pool_, std::exchange(id_, kPoolMissing)));
  }
  void Close() {
    open_ = false;
    id_ = ThreadPool_Post(pool_, Hold, this);
  }

 private:
  static void Hold(void* argument) {
    WorkerHold& hold = *static_cast<WorkerHold*>(argument);
    std::unique_lock lock(hold.mutex_);
    hold.opened_.wait(lock, [&] { return hold.open_; });
  }

  ThreadPool* pool_;
  int32_t id_ = kPoolMissing;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// What the frames of a trigger sequence should do, stated plainly. Each result is known by a mark,
// which stands in for its disparity spread.
struct PlainSchedule {
  // One frame with this trigger.
  void Frame(int32_t trigger) {
    posted = false;
    if (first) previousTrigger = trigger;
    first = false;
    if (previousTrigger == 0 && trigger == 1) {
      if (pending) {
        trigger = 0;  // Seen again on the next flagged frame.
      } else {
        runsSinceReset = 0;
        resultReady = false;
        kernelsDirty = true;
      }
    }
    previousTrigger = trigger;
    if (running) return;
    pending = false;
    if (trigger == 0) return;

    if (resultReady) {
      if (std::exchange(kernelsDirty, false)) kernelMark = readyMark;
      installedMark = readyMark;
      depthValid = true;
      resultReady = false;
    }
    installedCode = taskCode;
    pending = running = posted = true;
  }

  // The pending task ends with this code.
  void Finish(DepthCode code, int mark) {
    running = false;
    ++runsSinceReset;
    taskCode = code;
    resultReady = code == DepthCode::kSuccess;
    readyMark = mark;
  }

  Status status() const {
    if (installedCode == DepthCode::kNotRectified) return Status::kNoMatch;
    if (installedCode == DepthCode::kInconsistent) return Status::kCamerasDisagree;
    return PassedToHost(installedCode);
  }

  bool first = true;
  int32_t previousTrigger = 0;
  bool pending = false;  // Posted, and not yet waited for.
  bool running = false;  // Posted, and not yet finished.
  bool posted = false;   // By the last frame.
  bool resultReady = false;
  int readyMark = 0;
  DepthCode taskCode = DepthCode::kSuccess;
  bool depthValid = false;
  int installedMark = 0;
  DepthCode installedCode = DepthCode::kSuccess;
  bool kernelsDirty = true;
  int kernelMark = -1;  // None yet.
  int runsSinceReset = 0;
};

// An engine that looks at a generated scene, and whose depth task runs only when it is let.
class HeldEngine {
 public:
  HeldEngine() : main_(kSize, FMT_NV21), aux_(kSize, FMT_GRAY), out_(kSize, FMT_NV21) {
    const scenes::StereoScene scene = {kSize.width, kSize.height};
    scene.Render(scenes::Camera::kMain, main_);
    scene.Render(scenes::Camera::kAux, aux_);
    EXPECT_EQ(Engine_SetOrientation(engine_.get(), scene.degrees / 90), kOk);
    EXPECT_EQ(Engine_SetCameraInfo(engine_.get(), {.mainSize = kSize, .auxSize = kSize}), kOk);
  }

  Status Frame(int32_t trigger) {
    const RefocusParam param = {-1, -1, 0, trigger, nullptr, nullptr, 0};
    const int32_t postsBefore = engine_->depthPool->nextId;
    const Status status = Engine_ProcessFrame(engine_.get(), main_, aux_, out_, param);
    posted_ = engine_->depthPool->nextId != postsBefore;
    return status;
  }

  // Whether the last frame posted a task.
  bool posted() const { return posted_; }

  // Lets the pending task run to its end, then makes it report `code` and gives its result `mark`.
  void Finish(DepthCode code, int mark) {
    hold_.Open();
    while (!feed().idle.load(std::memory_order_acquire)) std::this_thread::yield();
    DepthFeed::Task& task = feed().task;
    EXPECT_EQ(task.taskCode, DepthCode::kSuccess);
    task.next.spreadLevels = mark;
    task.next.spreadClass = kSpreadUsable;
    task.taskCode = code;
    task.resultReady = code == DepthCode::kSuccess;
    hold_.Close();
  }

  DepthFeed& feed() const { return engine_->refocus->feed; }
  const BlurKernels& kernels() const { return engine_->refocus->renderer.kernels; }
  const BlurSettings& settings() const { return engine_->blur; }

 private:
  static constexpr Size kSize = {224, 200};

  OwnedEngine engine_ = Engine_Create();
  WorkerHold hold_{engine_->depthPool.get()};
  TestImage main_;
  TestImage aux_;
  TestImage out_;
  bool posted_ = false;
};

bool operator==(const BlurKernels& a, const BlurKernels& b) {
  return a.kernel9 == b.kernel9 && a.kernel5 == b.kernel5;
}

// Frames carry triggers 0, 1 or 2. Between them, f lets the pending task succeed, n makes it find
// no match and x find the cameras inconsistent.
TEST(FrameSchedule, FollowsTheTriggerThroughTheDepthTask) {
  const struct {
    const char* name;
    const char* events;
  } cases[] = {
      {"a steady trigger installs each result and asks again", "1 1 f 1 1 f 1"},
      {"a clear trigger joins but installs nothing, and its end starts afresh", "1 f 0 0 1 f 1"},
      {"an edge waits until the task has been joined", "1 f 1 0 1 f 1 1 f 1"},
      {"only a trigger of 1 after 0 makes an edge", "2 f 0 2 f 2 1 f 1"},
      {"a failure is reported until a flagged frame takes over another code",
       "1 x 1 0 1 f 1 1 n 1 1 f 1"},
      {"the first result after each start sets the kernels", "1 f 1 f 1 f 0 1 f 1 f 1"},
  };
  for (const auto& [name, events] : cases) {
    SCOPED_TRACE(name);
    HeldEngine engine;
    PlainSchedule plain;
    int mark = 2;
    std::istringstream tokens(events);
    for (std::string event; tokens >> event;) {
      SCOPED_TRACE(event);
      if (!std::isdigit(event[0])) {
        ASSERT_TRUE(plain.running);
        const DepthCode code = event == "n"   ? DepthCode::kNotRectified
                               : event == "x" ? DepthCode::kInconsistent
                                              : DepthCode::kSuccess;
        plain.Finish(code, mark);
        engine.Finish(code, mark);
        mark += 5;  // Marks of 2 to 27 give kernels of their own.
        continue;
      }
      plain.Frame(std::stoi(event));
      EXPECT_EQ(engine.Frame(std::stoi(event)), plain.status());

      const DepthFeed& feed = engine.feed();
      EXPECT_EQ(static_cast<bool>(feed.pendingTask), plain.pending);
      EXPECT_EQ(engine.posted() && plain.pending, plain.posted);
      EXPECT_EQ(feed.stereoContext->schedule.frameCount, plain.runsSinceReset);
      EXPECT_EQ(feed.depthValid, plain.depthValid);
      EXPECT_EQ(feed.installed.spreadLevels, plain.installedMark);
      EXPECT_EQ(feed.installedCode, plain.installedCode);
      if (plain.kernelMark >= 0) {
        EXPECT_TRUE(engine.kernels() == BuildBlurKernels(plain.kernelMark, engine.settings()));
      }
    }
  }
}

}  // namespace
}  // namespace luvolens::test
