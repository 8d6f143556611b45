// The frame's choice of road.
#include <luvolens/luvolens.h>

#include "api/src/context.h"
#include "api/src/frame.h"

using namespace luvolens;

int32_t TOV_LUVO_Process(LuvoContext* ctx, const ImageDesc* main, const ImageDesc* aux,
                         ImageDesc* out, const RefocusParam* param) {
  if (ctx == nullptr || main == nullptr || out == nullptr || param == nullptr)
    return Exported(kBadArgument);
  if (!IsWellFormed(*main) || !IsWellFormed(*out) || !HaveSameShape(*main, *out)) {
    return Exported(kBadArgument);
  }
  if (ctx->processMode == LUVO_PROCESS_ZOOM_ONLY) {
    return Exported(Engine_ZoomImage(ctx->engineContext.get(), *main, *out, ctx->zoomScale));
  }

  const bool lightSpot = ctx->effectMode == LUVO_EFFECT_SPIN || ctx->effectMode == LUVO_EFFECT_ZOOM;
  if (!lightSpot) ctx->lightSpot.consistency = {};
  if (aux == nullptr || !IsWellFormed(*aux)) return Exported(kBadArgument);

  const Frame frame = {*main, *aux, *out, *param};
  return Exported(lightSpot ? RunLightSpotRoad(*ctx, frame) : RunRefocusRoad(*ctx, frame));
}
