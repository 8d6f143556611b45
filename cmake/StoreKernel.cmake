# cmake -DNAME=<constant> -DSOURCES=<file>;... -DOUTPUT=<header> -P StoreKernel.cmake
#
# Joins OpenCL sources into the stored form that effects/src/source_decoder.h describes.

set(hex "")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" part HEX)
  string(APPEND hex "${part}")
endforeach()

string(LENGTH "${hex}" digits)
math(EXPR fill "(16 - ${digits} % 16) % 16")
string(REPEAT "0" ${fill} zeros)

string(REGEX REPLACE "(..)" "^0x\\1" terms "${hex}")
math(EXPR check "0x100${terms}" OUTPUT_FORMAT HEXADECIMAL)  # 0x1NN, to keep a leading zero.
string(SUBSTRING "${check}" 3 2 check)

string(TOUPPER "${hex}${zeros}${check}" stored)
file(WRITE "${OUTPUT}" "// Made by StoreKernel.cmake.
#pragma once

namespace luvolens {
inline constexpr char ${NAME}[] = \"${stored}\";
}
")
