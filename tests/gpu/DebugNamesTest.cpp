/*
 * Creates a buffer, an image, a descriptor and a graphics pipeline on one device while its debug
 * naming is switched on. The flag has to be set before the first creation, and the descriptor has
 * to exist before the pipeline that uses it. The expectations in the code only confirm that each
 * creation succeeded.
 */
#include "framework/rhi/Buffer.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/PipelineBuilder.h"

#include "GpuTestContext.h"
#include "TestShaders.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

using test::testDevice;

// The validation layer checks that every named handle is a live object of the stated type, so a
// creator naming the wrong handle or with the wrong object type fails this test.
TEST(DebugNames, EveryCreatorNamesItsObjectsWithTheirTypes) {
  const auto device = testDevice();
  device->debugNames = true;

  const auto buffer = Buffer::create({.size = 64, .hostVisible = true, .name = "", .device = device});
  ASSERT_TRUE(buffer) << buffer.error().message;
  // A full mip chain for 8 by 8 has four levels (8, 4, 2, 1), so the image is small but not a
  // single-level one.
  const auto image = Image::create({.width = 8,
                                    .height = 8,
                                    .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                                    .format = VK_FORMAT_R8G8B8A8_UNORM,
                                    .generateMipmaps = true,
                                    .name = "NamedImage",
                                    .device = device});
  ASSERT_TRUE(image) << image.error().message;
  // Two sets give several handles of one type next to the layout and the pool.
  const auto descriptor = Descriptor::create({.bindings = {{.binding = 0,
                                                            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                                            .descriptorCount = 1,
                                                            .stageFlags = VK_SHADER_STAGE_VERTEX_BIT}},
                                              .setCount = 2,
                                              .name = "NamedDescriptor",
                                              .device = device});
  ASSERT_TRUE(descriptor) << descriptor.error().message;

  // Nothing is drawn with this pipeline. Building it is enough, as that needs shader code, a
  // layout and the pipeline object itself, each a Vulkan object of its own type.
  const auto pipeline = PipelineBuilder()
                            .setName("NamedPipeline")
                            .addShader({test::kShaderDir + "/triangle.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                            .addShader({test::kShaderDir + "/triangle.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
                            .addPushConstantRange({VK_SHADER_STAGE_FRAGMENT_BIT, 0, 16})
                            .addDescriptor(0, *descriptor)
                            .addMeshVertexInput(0)
                            .addColorAttachment(VK_FORMAT_R8G8B8A8_UNORM, {.colorWriteMask = VK_COLOR_COMPONENT_R_BIT})
                            .build(device);
  ASSERT_TRUE(pipeline) << pipeline.error().message;
  // A successful result could still hold a null pointer, so the pointer is checked on its own.
  EXPECT_NE(*pipeline, nullptr);

  // The flag belongs to the device and not to a single creation, so left on it would also apply to
  // whatever is created from this device later.
  device->debugNames = false;
}

} // namespace
} // namespace orvo::rhi
