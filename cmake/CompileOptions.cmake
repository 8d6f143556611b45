# Options that hold for every target of the project.

set(CMAKE_C_STANDARD 99)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wfloat-conversion
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast;-Wnon-virtual-dtor>")

# A fused multiply-add rounds once where the formulas round twice; x86 and ARM would disagree.
add_compile_options(-ffp-contract=off)

# Nothing reads errno after a square root, and keeping it up to date bars vector code.
add_compile_options(-fno-math-errno)

# Highway takes its one target from these flags; common/simd.h checks that it is a vector target.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  add_compile_options(-march=x86-64-v2)
  add_compile_definitions(HWY_DISABLE_PCLMUL_AES)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^armv7")
  add_compile_options(-march=armv7-a -mfpu=neon-vfpv4
                      "$<$<CXX_COMPILER_ID:GNU>:-mfp16-format=ieee;-Wno-psabi>")
endif()

if(LUVOLENS_SANITIZERS)
  add_compile_options(-fsanitize=${LUVOLENS_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${LUVOLENS_SANITIZERS})
  if(LUVOLENS_SANITIZERS MATCHES "fuzzer")
    # Tracing every comparison of the pixel loops would slow a frame down many times over.
    add_compile_options(-fno-sanitize-coverage=trace-cmp)
  endif()
endif()
