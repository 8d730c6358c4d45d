#pragma once

#include "AssetFiles.h"

#include <string_view>

namespace orvo {

// The path of the generated file that assets/manifest.txt lists under `key`; a key the manifest
// does not list fails to compile.
consteval std::string_view assetPath(std::string_view key) {
  for (const AssetFile& file : kAssetFiles) {
    if (file.key == key)
      return file.path;
  }
  throw "assets/manifest.txt lists no file under this key";
}

} // namespace orvo
