// What the library and its peers are measured on: previews of one generated scene.
#pragma once

#include <luvolens/luvolens.h>

#include "api/src/context.h"
#include "engine/src/engine_context.h"
#include "stereo/src/kelvane_context.h"

namespace luvolens::bench {

inline constexpr Size k720p = {1280, 720};
inline constexpr Size k1080p = {1920, 1080};
inline constexpr Size k12Megapixels = {4000, 3000};

// The depth task and its peer search this many disparities.
inline constexpr int kBenchLevels = 48;

// The views of the scene are rendered on first use, which takes seconds, or read from the files
// that WriteViews leaves in a folder, which spares an emulated processor that time.
void ReadViewsFrom(const char* folder);
void WriteViews(Size size, const char* folder);

// An instance that has found the depth of its NV21 frames and is idle.
class Preview {
 public:
  explicit Preview(Size size);
  Preview(const Preview&) = delete;
  ~Preview() { TOV_LUVO_Uninit(&ctx); }

  int32_t ShowFrame() { return TOV_LUVO_Process(ctx, &main, &aux, &out, &param); }

  // Narrows the depth search to kBenchLevels levels: of the last task, to run it again, and of the
  // updates to come.
  void SearchBenchLevels();

  // One whole depth update: the copies, the remaps, the motion, the task and the collection of its
  // result.
  void UpdateDepth();

  // Sleeps until the instance's threads have finished.
  void Settle();

  EngineContext& engine() { return *ctx->engineContext; }
  DepthFeed& feed() { return engine().refocus->feed; }
  KelvaneContext& stereo() { return *feed().stereoContext; }

  const ImageDesc& main;
  const ImageDesc& aux;
  OwnedImage out;
  LuvoContext* ctx = nullptr;
  RefocusParam param = {};  // The trigger is clear.
};

}  // namespace luvolens::bench
