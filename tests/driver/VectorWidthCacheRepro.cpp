// Draws one triangle on lavapipe into an offscreen image, reads the picture back and checks it.
// Alone it shows nothing; vector_width_cache_test.sh runs it twice in one shader-cache folder,
// first with 256-bit vectors, then with LP_NATIVE_VECTOR_WIDTH=128, and the second run corrupts
// the heap.
//
// Why: the driver keeps compiled shaders in its on-disk cache under a key made of the shader and
// the CPU's features, without the vector width it compiled for. The 128-bit run therefore loads
// the vertex shader compiled for 8 lanes into a driver that works in 4. That code runs the shader
// 8 vertices at a time and stores all 8 vertices' outputs, while the driver sized its buffer for
// the draw's vertex count rounded up to 4 (plus a little spare room). A draw of 1 to 4 vertices
// (modulo 8) then writes 4 vertices past the buffer: with up to 5 vec4 outputs that stayed inside
// the spare room (Mesa 25.0), with 6 or more it reaches the next heap block, and glibc aborts
// ("free(): invalid next size", "double free or corruption") or the driver's thread crashes.
// Draws of 5 to 8 vertices (modulo 8) round up alike at both widths and never show it.
//
// Exit status: 0 when the triangle is drawn right, 1 when the picture is wrong or a Vulkan call
// fails, 77 when there is no lavapipe device (another driver cannot show this fault).
#include <shaderc/shaderc.hpp>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kSkip = 77;
// Side of the square image in pixels. The viewport, scissor, copy extent and buffer size all
// derive from it, and wrongPixels finds the triangle's slanted edge at x + y = kSize, so a
// non-square image would need a new edge test there.
constexpr uint32_t kSize = 64;
// Four bytes per pixel in the order R, G, B, A, which is what the readback size and the indexing
// in wrongPixels count on. UNORM stores values linearly; an sRGB format would encode 0.5 as
// something other than 128 and the comparison would fail.
constexpr VkFormat kFormat = VK_FORMAT_R8G8B8A8_UNORM;

// One triangle over the upper-left half of the image: its 3 vertices are 4 for the driver at 128
// bits and 8 for code compiled at 256. Eight vec4 outputs make each vertex large enough for the
// overrun to leave the driver's spare room; the fragment shader adds them, so the picture needs
// every one.
constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3;
layout(location = 4) out vec4 o4;
layout(location = 5) out vec4 o5;
layout(location = 6) out vec4 o6;
layout(location = 7) out vec4 o7;
void main() {
  const vec2 corners[3] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(-1, 1));
  gl_Position = vec4(corners[gl_VertexIndex], 0, 1);
  const vec4 eighth = vec4(0.5, 0.25, 0.75, 1) / 8;
  o0 = eighth; o1 = eighth; o2 = eighth; o3 = eighth;
  o4 = eighth; o5 = eighth; o6 = eighth; o7 = eighth;
}
)";

// Each input location must match a vertex output of the same number and type. All three vertices
// send the same values, so interpolation leaves them constant across the triangle, and the eight
// eighths add up to (0.5, 0.25, 0.75, 1).
constexpr const char* kFragmentShader = R"(#version 450
layout(location = 0) in vec4 o0;
layout(location = 1) in vec4 o1;
layout(location = 2) in vec4 o2;
layout(location = 3) in vec4 o3;
layout(location = 4) in vec4 o4;
layout(location = 5) in vec4 o5;
layout(location = 6) in vec4 o6;
layout(location = 7) in vec4 o7;
layout(location = 0) out vec4 colour;
void main() { colour = o0 + o1 + o2 + o3 + o4 + o5 + o6 + o7; }
)";

// The products are 127.5, 63.75, 191.25 and 255. The first is a tie that may round either way, one
// reason wrongPixels accepts a difference of 1.
constexpr uint8_t kTriangle[4] = {128, 64, 191, 255}; // (0.5, 0.25, 0.75, 1) in 8 bits
// Serves twice: recordTriangle divides it by 255 for the clear value, and wrongPixels expects it
// outside the triangle. Its alpha equals the triangle's, so the other three channels tell the two
// apart.
constexpr uint8_t kClear[4] = {0, 0, 0, 255};

// Ends the process with status 1 on any result but VK_SUCCESS, positive status codes included.
// Callers can therefore use the created handle straight after the call. Nothing is destroyed on
// this path; the objects go with the process.
void check(VkResult result, const char* what) {
  if (result == VK_SUCCESS)
    return;
  std::fprintf(stderr, "%s failed: VkResult %d\n", what, static_cast<int>(result));
  std::exit(1);
}

// Turns GLSL into SPIR-V words at run time. The name labels shaderc's messages and is not looked
// up as a file. A compile error prints the shaderc text and exits with 1, so a returned vector
// holds a complete module.
std::vector<uint32_t> compile(const char* source, shaderc_shader_kind kind, const char* name) {
  shaderc::Compiler compiler;
  shaderc::CompileOptions options;
  // The target matches the apiVersion that main asks for, so the SPIR-V version produced is one a
  // Vulkan 1.3 device accepts.
  options.SetTargetEnvironment(shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
  const shaderc::SpvCompilationResult result = compiler.CompileGlslToSpv(source, kind, name, options);
  if (result.GetCompilationStatus() != shaderc_compilation_status_success) {
    std::fprintf(stderr, "%s: %s\n", name, result.GetErrorMessage().c_str());
    std::exit(1);
  }
  // Copies the words out, because the result object owns them and is destroyed on return.
  return {result.cbegin(), result.cend()};
}

// The lavapipe device, if the loader offers one; a machine may list a real GPU first.
VkPhysicalDevice findLavapipe(VkInstance instance) {
  uint32_t count = 0;
  // The first call, with a null array, fetches the count; the second fills an array of that size.
  // With no devices the vector stays empty, the loop is skipped and the null handle is returned.
  vkEnumeratePhysicalDevices(instance, &count, nullptr);
  std::vector<VkPhysicalDevice> gpus(count);
  vkEnumeratePhysicalDevices(instance, &count, gpus.data());
  for (VkPhysicalDevice gpu : gpus) {
    // Chained through pNext, so the one query below fills both structures. It is made anew for
    // each device with driverID zero, which is no driver's id, so a value from the previous device
    // cannot carry over.
    VkPhysicalDeviceDriverProperties driver{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
    VkPhysicalDeviceProperties2 properties{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, .pNext = &driver};
    vkGetPhysicalDeviceProperties2(gpu, &properties);
    // The id is compared rather than the device name, since the name changes with the LLVM version
    // and the vector width.
    if (driver.driverID == VK_DRIVER_ID_MESA_LLVMPIPE) {
      // The name carries the vector width ("llvmpipe (LLVM 19.1.7, 256 bits)"); the test script
      // reads it to know each run's width took.
      std::printf("device: %s\n", properties.properties.deviceName);
      return gpu;
    }
    std::printf("not lavapipe: %s\n", properties.properties.deviceName);
  }
  // Not an error: main takes the null handle as the sign to skip.
  return VK_NULL_HANDLE;
}

// Returns the index of the first family that can draw. main uses this index for the queue and for
// the command pool, which must agree. A graphics family can also do transfers, so the copy to the
// readback buffer needs no second queue.
uint32_t graphicsQueueFamily(VkPhysicalDevice gpu) {
  uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, families.data());
  for (uint32_t i = 0; i < count; ++i)
    if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)
      return i;
  std::fputs("the device has no graphics queue\n", stderr);
  std::exit(1);
}

// Finds the first memory type that the resource permits and that has all the wanted properties.
// Bit i of allowed stands for type i: with allowed = 0b110, type 0 is passed over whatever its
// properties are. A wanted value of 0 accepts the first permitted type.
uint32_t memoryType(VkPhysicalDevice gpu, uint32_t allowed, VkMemoryPropertyFlags wanted) {
  VkPhysicalDeviceMemoryProperties properties;
  vkGetPhysicalDeviceMemoryProperties(gpu, &properties);
  // Vulkan reports at most 32 memory types, so the shift by i stays within the 32-bit mask.
  for (uint32_t i = 0; i < properties.memoryTypeCount; ++i)
    if ((allowed & (1u << i)) && (properties.memoryTypes[i].propertyFlags & wanted) == wanted)
      return i;
  std::fputs("no suitable memory type\n", stderr);
  std::exit(1);
}

// Makes one allocation for one resource, which is why main binds at offset 0. The size comes from
// the requirements and may exceed the plain pixel bytes because of alignment or tiling. The caller
// owns the memory and frees it after destroying the resource bound to it.
VkDeviceMemory allocate(VkDevice device, VkPhysicalDevice gpu, VkMemoryRequirements needs,
                        VkMemoryPropertyFlags wanted) {
  const VkMemoryAllocateInfo info{.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
                                  .allocationSize = needs.size,
                                  .memoryTypeIndex = memoryType(gpu, needs.memoryTypeBits, wanted)};
  VkDeviceMemory memory;
  check(vkAllocateMemory(device, &info, nullptr, &memory), "vkAllocateMemory");
  return memory;
}

VkShaderModule shaderModule(VkDevice device, const char* source, shaderc_shader_kind kind, const char* name) {
  // The words need to live just until vkCreateShaderModule returns. codeSize below is in bytes,
  // hence the multiplication by the word size, while pCode points at 32-bit words.
  const std::vector<uint32_t> words = compile(source, kind, name);
  const VkShaderModuleCreateInfo info{.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                      .codeSize = words.size() * sizeof(uint32_t),
                                      .pCode = words.data()};
  VkShaderModule module;
  check(vkCreateShaderModule(device, &info, nullptr, &module), "vkCreateShaderModule");
  return module;
}

// Builds the pipeline with all its state fixed: no dynamic state is listed, so recordTriangle sets
// neither viewport nor scissor. The create-info structures point at one another and at locals, so
// they must all stay alive until vkCreateGraphicsPipelines returns.
VkPipeline trianglePipeline(VkDevice device, VkPipelineLayout layout, VkShaderModule vertex, VkShaderModule fragment) {
  const VkPipelineShaderStageCreateInfo stages[2] = {{.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                      .stage = VK_SHADER_STAGE_VERTEX_BIT,
                                                      .module = vertex,
                                                      .pName = "main"},
                                                     {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                      .stage = VK_SHADER_STAGE_FRAGMENT_BIT,
                                                      .module = fragment,
                                                      .pName = "main"}};
  // Declares no bindings or attributes, because the vertex shader picks its corners by
  // gl_VertexIndex. That is also why recordTriangle binds no vertex buffer before drawing.
  const VkPipelineVertexInputStateCreateInfo vertexInput{.sType =
                                                             VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  const VkPipelineInputAssemblyStateCreateInfo assembly{.sType =
                                                            VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
                                                        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST};
  // With a positive height, clip-space y = -1 is the top row. The corners (-1, -1), (1, -1) and
  // (-1, 1) land at (0, 0), (64, 0) and (0, 64), which gives the edge x + y = 64 that wrongPixels
  // tests against.
  const VkViewport viewport{0, 0, float(kSize), float(kSize), 0, 1};
  const VkRect2D scissor{{0, 0}, {kSize, kSize}};
  const VkPipelineViewportStateCreateInfo viewportState{.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
                                                        .viewportCount = 1,
                                                        .pViewports = &viewport,
                                                        .scissorCount = 1,
                                                        .pScissors = &scissor};
  // Culling is off, so the winding of the three corners does not matter. The fields left out are
  // zero, which means filled polygons and no depth bias. The line width must be 1 even for
  // triangles, as the device is created without the wide-lines feature.
  const VkPipelineRasterizationStateCreateInfo rasterization{
      .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
      .cullMode = VK_CULL_MODE_NONE,
      .lineWidth = 1};
  const VkPipelineMultisampleStateCreateInfo multisample{
      .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO, .rasterizationSamples = VK_SAMPLE_COUNT_1_BIT};
  // Blending stays disabled, so the shader's colour replaces the clear colour unchanged. The write
  // mask has to be given: left at zero, no channel would be written and the whole image would keep
  // the clear colour.
  const VkPipelineColorBlendAttachmentState blendAttachment{.colorWriteMask =
                                                                VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                                                VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};
  const VkPipelineColorBlendStateCreateInfo blend{.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                  .attachmentCount = 1,
                                                  .pAttachments = &blendAttachment};
  // Stands in for a render pass: with dynamic rendering the pipeline learns the attachment format
  // from this chained structure, and renderPass below stays null. The format must equal that of
  // the view given to vkCmdBeginRendering.
  const VkPipelineRenderingCreateInfo rendering{.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
                                                .colorAttachmentCount = 1,
                                                .pColorAttachmentFormats = &kFormat};
  const VkGraphicsPipelineCreateInfo info{.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                          .pNext = &rendering,
                                          .stageCount = 2,
                                          .pStages = stages,
                                          .pVertexInputState = &vertexInput,
                                          .pInputAssemblyState = &assembly,
                                          .pViewportState = &viewportState,
                                          .pRasterizationState = &rasterization,
                                          .pMultisampleState = &multisample,
                                          .pColorBlendState = &blend,
                                          .layout = layout};
  VkPipeline pipeline;
  check(vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline), "vkCreateGraphicsPipelines");
  return pipeline;
}

// Records the whole job without submitting it: clear and draw, copy the image into the buffer,
// then hand the buffer to the CPU. The image moves from undefined to colour attachment to transfer
// source, and each barrier's old layout must match what the step before left.
void recordTriangle(VkCommandBuffer commands, VkPipeline pipeline, VkImage image, VkImageView view, VkBuffer readback) {
  const VkCommandBufferBeginInfo begin{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                       .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
  check(vkBeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
  // An old layout of UNDEFINED lets the driver discard the contents. Nothing is lost, since the
  // image is new and the attachment is cleared on load. There is no earlier write to wait for, so
  // the source access mask stays empty.
  const VkImageMemoryBarrier toAttachment{.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
                                          .dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                          .oldLayout = VK_IMAGE_LAYOUT_UNDEFINED,
                                          .newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                          .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                          .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                          .image = image,
                                          .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 0,
                       nullptr, 0, nullptr, 1, &toAttachment);
  // The clear value is given as floats, so the bytes are divided by 255 and the UNORM format turns
  // them back into the same bytes. Storing the result matters: without STORE the pixels would be
  // undefined by the time of the copy.
  const VkRenderingAttachmentInfo attachment{
      .sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
      .imageView = view,
      .imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
      .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
      .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
      .clearValue = {.color = {{kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, kClear[3] / 255.0f}}}};
  const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                  .renderArea = {{0, 0}, {kSize, kSize}},
                                  .layerCount = 1,
                                  .colorAttachmentCount = 1,
                                  .pColorAttachments = &attachment};
  vkCmdBeginRendering(commands, &rendering);
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
  // The vertex shader's corner array has three entries indexed by gl_VertexIndex, so a larger
  // count here needs a longer array there.
  vkCmdDraw(commands, 3, 1, 0, 0);
  vkCmdEndRendering(commands);

  // Starts from the first barrier to keep its image, range and queue-family fields, then replaces
  // both access masks and both layouts. Without it the copy could read before the colour writes
  // finish, and from an image in the wrong layout.
  VkImageMemoryBarrier toCopy = toAttachment;
  toCopy.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  toCopy.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  toCopy.oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  toCopy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                       nullptr, 0, nullptr, 1, &toCopy);
  // The row length and image height left at zero mean tightly packed pixels: each row takes 64 * 4
  // = 256 bytes with no padding, as the index formula in wrongPixels assumes.
  const VkBufferImageCopy copy{.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                               .imageExtent = {kSize, kSize, 1}};
  vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback, 1, &copy);
  // Makes the copied bytes visible to CPU reads. Waiting for the queue in main shows that the copy
  // has finished, but does not by itself make its writes available to the host; coherent memory
  // does not replace this barrier either.
  const VkBufferMemoryBarrier toHost{.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER,
                                     .srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT,
                                     .dstAccessMask = VK_ACCESS_HOST_READ_BIT,
                                     .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                     .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                     .buffer = readback,
                                     .size = VK_WHOLE_SIZE};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1, &toHost,
                       0, nullptr);
  check(vkEndCommandBuffer(commands), "vkEndCommandBuffer");
}

// Pixels clearly inside the triangle (x + y < size) must carry its colour, pixels clearly outside
// the clear colour; the one-pixel band along the edge is left to the rasteriser's rules.
int wrongPixels(std::span<const uint8_t> pixels) {
  int wrong = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const uint32_t sum = x + y + 1; // pixel centres: (x + 0.5) + (y + 0.5)
      // Skips the sums 63, 64 and 65. Pixel (31, 31) has sum 63 and is skipped; (31, 30) has 62
      // and must show the triangle; (33, 32) has 66 and must show the clear colour.
      if (sum + 1 >= kSize && sum <= kSize + 1)
        continue;
      const uint8_t* expected = sum < kSize ? kTriangle : kClear;
      // Rows follow one another from the top, four bytes per pixel: pixel (3, 2) starts at byte (2
      // * 64 + 3) * 4 = 524.
      const uint8_t* got = &pixels[(y * kSize + x) * 4];
      // A channel may be off by one, which absorbs the rounding of 127.5 and small errors from
      // interpolating and adding the eight inputs. The bytes are widened to int first so that the
      // difference can be negative.
      bool same = true;
      for (int c = 0; c < 4; ++c)
        same = same && std::abs(int(got[c]) - int(expected[c])) <= 1;
      // The increment runs for wrong pixels alone, because && stops at the first false operand. It
      // also limits the output to the first wrong pixel; the later ones are just counted.
      if (!same && wrong++ == 0)
        std::printf("pixel (%u, %u) is (%u, %u, %u, %u), expected (%u, %u, %u, %u)\n", x, y, got[0], got[1], got[2],
                    got[3], expected[0], expected[1], expected[2], expected[3]);
    }
  }
  return wrong;
}

} // namespace

// Runs one frame from instance to teardown: pick the device, create image, buffer and pipeline,
// record, submit, wait, then compare the mapped pixels. Failed Vulkan calls leave through check;
// the skip and the two picture verdicts return from here, after destroying what was created.
int main() {
  // Line by line: a run that the driver's fault aborts still shows which device and width it had.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Version 1.3 makes dynamic rendering part of the core API, so vkCmdBeginRendering can be called
  // without enabling an extension.
  const VkApplicationInfo app{.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                              .pApplicationName = "vector width cache repro",
                              .apiVersion = VK_API_VERSION_1_3};
  // No layers or extensions are requested. Drawing goes to an image and not to a window, so no
  // surface support is needed.
  const VkInstanceCreateInfo instanceInfo{.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO, .pApplicationInfo = &app};
  VkInstance instance;
  check(vkCreateInstance(&instanceInfo, nullptr, &instance), "vkCreateInstance");
  const VkPhysicalDevice gpu = findLavapipe(instance);
  // The instance is the one object that exists at this point, so it is all there is to destroy.
  if (gpu == VK_NULL_HANDLE) {
    std::puts("no lavapipe device: the fault is in lavapipe's shader cache, another driver cannot show it");
    vkDestroyInstance(instance, nullptr);
    return kSkip;
  }

  const uint32_t family = graphicsQueueFamily(gpu);
  const float priority = 1;
  const VkDeviceQueueCreateInfo queueInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                          .queueFamilyIndex = family,
                                          .queueCount = 1,
                                          .pQueuePriorities = &priority};
  // Being core in 1.3 does not switch the feature on: it must be requested here, or the pipeline
  // without a render pass and vkCmdBeginRendering would both be invalid.
  VkPhysicalDeviceVulkan13Features features13{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
                                              .dynamicRendering = VK_TRUE};
  const VkDeviceCreateInfo deviceInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                      .pNext = &features13,
                                      .queueCreateInfoCount = 1,
                                      .pQueueCreateInfos = &queueInfo};
  VkDevice device;
  check(vkCreateDevice(gpu, &deviceInfo, nullptr, &device), "vkCreateDevice");
  VkQueue queue;
  vkGetDeviceQueue(device, family, 0, &queue);

  // Optimal tiling has a layout private to the driver, so the CPU cannot read the pixels directly;
  // the TRANSFER_SRC usage permits the copy into the readback buffer. The initial layout is left
  // at zero, which is UNDEFINED, as the first barrier expects.
  const VkImageCreateInfo imageInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                    .imageType = VK_IMAGE_TYPE_2D,
                                    .format = kFormat,
                                    .extent = {kSize, kSize, 1},
                                    .mipLevels = 1,
                                    .arrayLayers = 1,
                                    .samples = VK_SAMPLE_COUNT_1_BIT,
                                    .tiling = VK_IMAGE_TILING_OPTIMAL,
                                    .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT};
  VkImage image;
  check(vkCreateImage(device, &imageInfo, nullptr, &image), "vkCreateImage");
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, image, &needs);
  // No properties are demanded, since the CPU never maps the image. The requirements variable is
  // filled again for the buffer further down, so this allocation has to come before that.
  const VkDeviceMemory imageMemory = allocate(device, gpu, needs, 0);
  check(vkBindImageMemory(device, image, imageMemory, 0), "vkBindImageMemory");
  const VkImageViewCreateInfo viewInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                       .image = image,
                                       .viewType = VK_IMAGE_VIEW_TYPE_2D,
                                       .format = kFormat,
                                       .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
  VkImageView view;
  check(vkCreateImageView(device, &viewInfo, nullptr, &view), "vkCreateImageView");

  // Holds 64 * 64 * 4 = 16384 bytes, one tightly packed copy of the image.
  const VkBufferCreateInfo readbackInfo{.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                        .size = kSize * kSize * 4,
                                        .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT};
  VkBuffer readback;
  check(vkCreateBuffer(device, &readbackInfo, nullptr, &readback), "vkCreateBuffer");
  vkGetBufferMemoryRequirements(device, readback, &needs);
  // Host-visible memory is needed for vkMapMemory, and host-coherent memory spares a
  // vkInvalidateMappedMemoryRanges call before reading.
  const VkDeviceMemory readbackMemory =
      allocate(device, gpu, needs, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  check(vkBindBufferMemory(device, readback, readbackMemory, 0), "vkBindBufferMemory");

  const VkShaderModule vertex = shaderModule(device, kVertexShader, shaderc_vertex_shader, "repro.vert");
  const VkShaderModule fragment = shaderModule(device, kFragmentShader, shaderc_fragment_shader, "repro.frag");
  // Empty because the shaders use no descriptors or push constants, but a pipeline still needs a
  // layout object.
  const VkPipelineLayoutCreateInfo layoutInfo{.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
  VkPipelineLayout layout;
  check(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout), "vkCreatePipelineLayout");
  const VkPipeline pipeline = trianglePipeline(device, layout, vertex, fragment);

  // The family must be that of the queue the commands are submitted to. No reset flag is set, as
  // the command buffer is recorded once.
  const VkCommandPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                         .queueFamilyIndex = family};
  VkCommandPool pool;
  check(vkCreateCommandPool(device, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
  const VkCommandBufferAllocateInfo commandsInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                 .commandPool = pool,
                                                 .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                 .commandBufferCount = 1};
  VkCommandBuffer commands;
  check(vkAllocateCommandBuffers(device, &commandsInfo, &commands), "vkAllocateCommandBuffers");

  recordTriangle(commands, pipeline, image, view, readback);
  const VkSubmitInfo submit{
      .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &commands};
  check(vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE), "vkQueueSubmit");
  // Takes the place of a fence. Until the queue is idle the buffer may be half written, and the
  // objects destroyed below would still be in use.
  check(vkQueueWaitIdle(queue), "vkQueueWaitIdle");

  void* mapped;
  check(vkMapMemory(device, readbackMemory, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
  // The span looks straight into the mapped memory, so the comparison must finish before the
  // unmap. What comes back is a plain count, which stays valid afterwards.
  const int wrong = wrongPixels({static_cast<const uint8_t*>(mapped), kSize * kSize * 4});
  vkUnmapMemory(device, readbackMemory);
  if (wrong == 0)
    std::puts("the triangle is drawn right");
  else
    std::printf("%d pixels are wrong\n", wrong);

  // Destroying the pool also frees its command buffer. The rest goes users first: the pipeline
  // before its layout, the view before its image, each resource before its memory, and the device
  // and instance last. The verdict is already printed here, yet a damaged heap can still abort the
  // run in these calls, so the exit status counts and not the text alone.
  vkDestroyCommandPool(device, pool, nullptr);
  vkDestroyPipeline(device, pipeline, nullptr);
  vkDestroyPipelineLayout(device, layout, nullptr);
  vkDestroyShaderModule(device, fragment, nullptr);
  vkDestroyShaderModule(device, vertex, nullptr);
  vkDestroyBuffer(device, readback, nullptr);
  vkFreeMemory(device, readbackMemory, nullptr);
  vkDestroyImageView(device, view, nullptr);
  vkDestroyImage(device, image, nullptr);
  vkFreeMemory(device, imageMemory, nullptr);
  vkDestroyDevice(device, nullptr);
  vkDestroyInstance(instance, nullptr);
  return wrong == 0 ? 0 : 1;
}
