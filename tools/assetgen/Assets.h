#pragma once

#include "Image.h"
#include "Mesh.h"

#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr float kPi = std::numbers::pi_v<float>;

// Shared by every step of one generator run.
struct Context {
  std::filesystem::path root;                       // the folder that receives assets/ and the review pictures
  std::vector<unsigned char> boldFont;              // for painted numbers and lettering
  std::vector<unsigned char> monoFont;              // for review labels and displays
  std::vector<std::pair<std::string, Image>> sheet; // every texture, for the contact sheet

  std::filesystem::path models() const { return root / "assets" / "models"; }
  std::filesystem::path textures() const { return root / "assets" / "textures"; }
  std::filesystem::path shaders() const { return root / "assets" / "shaders"; }
  void keep(const std::string& name, const Image& image) { sheet.emplace_back(name, image); }

  struct Model {
    Mesh mesh;
    Image texture;
  };
  std::map<std::string, Model> meshes; // every model by its geometry name, for the preview renders
};

// Writes the model's file and keeps it for the previews.
void writeModel(Context& context, const std::filesystem::path& path, const Mesh& mesh, const Image& texture,
                const std::string& name);

void makeLevelModels(Context& context);  // track, terrain, barrier, boards
void makeCarModels(Context& context);    // chassis, wheels, cockpit, steering wheel (+ gear textures)
void makeSkyAndFlares(Context& context); // sky cube faces, sun glow and flare sprites
void makeMountains(Context& context);    // 16-bit height map, its colour and the shaders' height scale
void writeTextureSlots(Context& context); // the texture slot numbers the shaders use
void writeCascadeInclude(Context& context); // the shaders' cascade count
void makeReview(Context& context);       // top-down map and contact sheet
void makePreviews(Context& context);     // software renders of the car, the cockpit view and the circuit
void makeIcons(Context& context);        // the application's icon for the desktop, at every size it asks for

// A wall profile (convex, in the x-y plane) pushed along z from z0 to z1 with flat faces and caps.
// `uv` maps a profile position (0..1 around the outline) and a length position (0..1) to the texture.
void addPrism(Mesh& mesh, const std::vector<glm::vec2>& profile, float z0, float z1, const UvRect& sides,
              const UvRect& caps);

// A box from a to b (its long axis), `width` wide and `height` tall.
void addBeam(Mesh& mesh, glm::vec3 a, glm::vec3 b, float width, float height, const UvRect& uv);

} // namespace assetgen
