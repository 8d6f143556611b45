#pragma once

namespace luvolens {

// The notice in the version records of the library and of each of its components.
inline constexpr char kVersionNotice[] = "Copyright Tovani. All rights reserved.";

}  // namespace luvolens
