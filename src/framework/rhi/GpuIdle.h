#pragma once

namespace orvo {
struct FrameContext;
} // namespace orvo

namespace orvo::rhi {

class Device;

// The frame's lifetime rule as a type. Frames run one after another: the frame cycle waits for
// the GPU to finish each frame before the next begins, so during a frame everything an earlier
// frame used is free again. Code that relies on that (reading last frame's queries, rewriting a
// buffer the last frame read, releasing or remaking an image) takes one of these. Only a frame
// (every FrameContext carries one) and a wait for the whole device hand them out: a frame cycle
// that lets frames overlap takes the frame's copy away, and every such place stops compiling.
class GpuIdle {
private:
  GpuIdle() = default;
  friend class Device;
  friend struct orvo::FrameContext;
};

} // namespace orvo::rhi
