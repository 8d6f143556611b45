// The two far layers of LanternEvening, each with its reflection in the lake.
#pragma once

#include "scenes/scenery.h"

namespace luvolens::scenes {

Paint Town(Vec2 point);
Paint SkyAndMountains(Vec2 point);

}  // namespace luvolens::scenes
