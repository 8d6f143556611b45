/* A host in plain C: zooms into a frame whose centre is white, and expects only white. */
#include <string.h>

#include <luvolens/luvolens.h>

enum { kSide = 16 };

int main(void) {
  static uint8_t pixels[kSide][kSide];
  ImageDesc frame = {FMT_GRAY, kSide, kSide, {&pixels[0][0]}, {kSide}};
  RefocusParam param = {0};
  LuvoContext* ctx = NULL;
  int failed = 0;

  for (int y = kSide / 4; y < kSide * 3 / 4; ++y) memset(&pixels[y][kSide / 4], 255, kSide / 2);

  failed |= TOV_LUVO_Init(&ctx);
  failed |= TOV_LUVO_SetProcessMode(ctx, LUVO_PROCESS_ZOOM_ONLY);
  failed |= TOV_LUVO_SetZoomScale(ctx, 2.0f);
  failed |= TOV_LUVO_GetDefaultParam(&param);
  failed |= TOV_LUVO_Process(ctx, &frame, NULL, &frame, &param);
  failed |= TOV_LUVO_Uninit(&ctx);
  return failed || pixels[0][0] != 255 || pixels[kSide - 1][kSide - 1] != 255;
}
