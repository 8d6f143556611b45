#pragma once

#include <cstdint>

#include "common/memory.h"
#include "effects/src/cl_environment.h"
#include "effects/src/effect.h"

namespace luvolens {

struct GlimoraHandle {
  HeapOwned<GlimoraClEnvironment> clEnv;  // From the first OpenCL mode on. Outlives the effect.
  HeapOwned<GlimoraEffect> effect;
  // Gives `effect` a parameter block, which is of the type that its mode takes and not null.
  void (*setParam)(GlimoraEffect& effect, const void* block) = nullptr;
  int32_t mode = -1;  // The last one asked for, with or without success.
};

}  // namespace luvolens
