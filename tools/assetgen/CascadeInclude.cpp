// The shaders' side of the shadow cascades, written from the C++ description so the two cannot
// disagree.
#include "Assets.h"

#include "framework/ShadowCascades.h"

#include <fmt/format.h>

#include <fstream>

namespace assetgen {

void writeCascadeInclude(Context& context) {
  std::filesystem::create_directories(context.shaders());
  std::ofstream(context.shaders() / "shadow_cascades.inc.glsl", std::ios::trunc)
      << "// Written by the asset generator from the shadow cascades' description.\n"
      << fmt::format("const int kCascadeCount = {};\n", orvo::kCascadeCount)
      << fmt::format("const int kCascadeResolution = {};\n", orvo::kCascadeResolution);
}

} // namespace assetgen
