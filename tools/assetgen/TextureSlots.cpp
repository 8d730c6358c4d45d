/*
 * Writes the texture slot table as GLSL integer constants, one per line, so the shaders get their
 * slot numbers from the same table as the C++ code.
 */
#include "Assets.h"

#include "game/render/TextureSlotTable.h"

#include <fmt/format.h>

#include <fstream>

namespace assetgen {

void writeTextureSlots(Context& context) {
  // Opening the stream does not create missing folders.
  std::filesystem::create_directories(context.shaders());
  std::ofstream include(context.shaders() / "texture_slots.inc.glsl", std::ios::trunc);
  include << "// Written by the asset generator from the texture slot table.\n";
  for (const orvo::ShaderConstant& constant : orvo::kTextureSlotShaderConstants)
    include << fmt::format("const int {} = {};\n", constant.name, constant.value);
}

} // namespace assetgen
