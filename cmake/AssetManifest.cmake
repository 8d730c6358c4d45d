# Reads assets/manifest.txt, the one list of the generated asset files, into
#   ORVO_ASSET_FILES - their paths under assets/
# and writes generated/AssetFiles.h, the same list for the program and the tests.
set(ORVO_ASSET_MANIFEST ${PROJECT_SOURCE_DIR}/assets/manifest.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVO_ASSET_MANIFEST})

file(STRINGS ${ORVO_ASSET_MANIFEST} ORVO_MANIFEST_LINES REGEX "^[^#]")
set(ORVO_ASSET_FILES)
set(ORVO_MANIFEST_ROWS "")
foreach(line IN LISTS ORVO_MANIFEST_LINES)
  if(NOT line MATCHES "^(.+) = (.+)$")
    message(FATAL_ERROR "${ORVO_ASSET_MANIFEST}: '${line}' is not 'key = path'")
  endif()
  list(APPEND ORVO_ASSET_FILES "${CMAKE_MATCH_2}")
  string(APPEND ORVO_MANIFEST_ROWS "    {\"${CMAKE_MATCH_1}\", \"assets/${CMAKE_MATCH_2}\"},\n")
endforeach()
list(LENGTH ORVO_ASSET_FILES ORVO_ASSET_COUNT)

set(ORVO_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${ORVO_GENERATED_INCLUDE_DIR}/AssetFiles.h CONTENT [[
// Written by the build from assets/manifest.txt; edit that file instead.
#pragma once

#include <array>
#include <string_view>

namespace orvo {

struct AssetFile {
  std::string_view key;
  std::string_view path; // relative to the working directory
};

inline constexpr std::array<AssetFile, @ORVO_ASSET_COUNT@> kAssetFiles{{
@ORVO_MANIFEST_ROWS@}};

} // namespace orvo
]] @ONLY)
