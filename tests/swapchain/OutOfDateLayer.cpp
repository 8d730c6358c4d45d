// A Vulkan layer for tests that makes the surface report its swapchain out of date, as a window
// system does when the window changes between acquiring an image and presenting it. Set
// ORVO_OUT_OF_DATE_PRESENT=N and the Nth present goes ahead and then reports
// VK_ERROR_OUT_OF_DATE_KHR; ORVO_OUT_OF_DATE_ACQUIRE=N makes the Nth acquire report it without
// acquiring anything. It also loses the device as a crashed or removed GPU does: with
// ORVO_DEVICE_LOST_SUBMIT=N the Nth queue submission is not made and reports VK_ERROR_DEVICE_LOST,
// and from then on every submission, fence or idle wait and present reports it too. Every other
// call passes straight through.
#include <vulkan/vk_layer.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// The loader enters through the two exported lookup functions at the end, which hand out this
// layer's hooks for the names it intercepts and pass other names to the next layer. CreateInstance
// and CreateDevice store the next layer's functions in tables keyed by dispatch table, and the
// other hooks find them there to forward their calls. The hooks share global counters and a lost
// flag that decide when a result is replaced. Creation must therefore come before any forwarded
// call, and destruction removes the entry again.
struct InstanceCalls {
  PFN_vkGetInstanceProcAddr getInstanceProcAddr = nullptr;
};

// The next layer's device functions, looked up once in CreateDevice so that the hooks need no
// lookup by name on each call. Functions that are not intercepted are still found through
// getDeviceProcAddr.
struct DeviceCalls {
  PFN_vkGetDeviceProcAddr getDeviceProcAddr = nullptr;
  PFN_vkQueuePresentKHR queuePresent = nullptr;
  PFN_vkAcquireNextImageKHR acquireNextImage = nullptr;
  PFN_vkAcquireNextImage2KHR acquireNextImage2 = nullptr;
  PFN_vkQueueSubmit queueSubmit = nullptr;
  PFN_vkQueueSubmit2 queueSubmit2 = nullptr;
  PFN_vkWaitForFences waitForFences = nullptr;
  PFN_vkQueueWaitIdle queueWaitIdle = nullptr;
  PFN_vkDeviceWaitIdle deviceWaitIdle = nullptr;
};

// Guards the two maps only; the counters and the flag are atomic because the hooks change them
// without this lock.
std::mutex tablesLock;
std::unordered_map<void*, InstanceCalls> instances;
std::unordered_map<void*, DeviceCalls> devices;
// These count for the whole process, not per device or queue, and start again from 0 whenever an
// instance is created, so one test's count does not carry over into the next application.
std::atomic<long> presents = 0;
std::atomic<long> acquires = 0;
std::atomic<long> submits = 0;
// Once set, this stays set until the next instance is created, even if the environment variable is
// cleared in between.
std::atomic<bool> deviceLost = false;

// The loader's dispatch table, shared by an instance and its physical devices, and by a device and
// its queues: the key to the next layer's functions.
void* dispatchKey(const void* handle) {
  // Dispatchable Vulkan handles point at an object whose first word is the loader's table pointer,
  // so reading that word gives the key. The handle must be alive and not null.
  return *static_cast<void* const*>(handle);
}

// Read from the environment at each call, so a test can arm a failure while the application is
// already running. Unset or non-numeric text gives 0, which switches the failure off.
long countFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : 0;
}

// Returns a copy, so the lock is released before the caller goes on to the next layer. A handle
// whose table was never stored makes at() throw.
InstanceCalls instanceCalls(const void* handle) {
  const std::lock_guard guard(tablesLock);
  return instances.at(dispatchKey(handle));
}

DeviceCalls deviceCalls(const void* handle) {
  const std::lock_guard guard(tablesLock);
  return devices.at(dispatchKey(handle));
}

// Finds the loader's link entry in a pNext chain, or null if there is none. The const is cast away
// because the caller must advance the link in place.
template <class Info> Info* layerLink(const void* next, VkStructureType type) {
  auto* info = static_cast<Info*>(const_cast<void*>(next));
  // The chain can hold several loader structures of the same sType, so function has to match as
  // well. It is read only once sType has matched, since other structures have no such field.
  while (info != nullptr && !(info->sType == type && info->function == VK_LAYER_LINK_INFO))
    info = static_cast<Info*>(const_cast<void*>(info->pNext));
  return info;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateInstance(const VkInstanceCreateInfo* info, const VkAllocationCallbacks* allocator,
                                              VkInstance* instance) {
  auto* link = layerLink<VkLayerInstanceCreateInfo>(info->pNext, VK_STRUCTURE_TYPE_LOADER_INSTANCE_CREATE_INFO);
  if (link == nullptr)
    return VK_ERROR_INITIALIZATION_FAILED;
  const PFN_vkGetInstanceProcAddr next = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
  // Moves the chain on before calling down: the next layer reads its own entry from the same
  // place, and would otherwise find this layer's.
  link->u.pLayerInfo = link->u.pLayerInfo->pNext;
  // vkCreateInstance is looked up with a null instance because none exists yet.
  const auto create = reinterpret_cast<PFN_vkCreateInstance>(next(VK_NULL_HANDLE, "vkCreateInstance"));
  const VkResult result = create(info, allocator, instance);
  if (result == VK_SUCCESS) {
    presents = 0;
    acquires = 0;
    submits = 0;
    deviceLost = false;
    const std::lock_guard guard(tablesLock);
    instances[dispatchKey(*instance)] = {next};
  }
  return result;
}

VKAPI_ATTR void VKAPI_CALL DestroyInstance(VkInstance instance, const VkAllocationCallbacks* allocator) {
  // The key is read before the call: destroying the instance frees the table it points at.
  void* const key = dispatchKey(instance);
  const InstanceCalls calls = instanceCalls(instance);
  reinterpret_cast<PFN_vkDestroyInstance>(calls.getInstanceProcAddr(instance, "vkDestroyInstance"))(instance,
                                                                                                    allocator);
  const std::lock_guard guard(tablesLock);
  instances.erase(key);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateDevice(VkPhysicalDevice physicalDevice, const VkDeviceCreateInfo* info,
                                            const VkAllocationCallbacks* allocator, VkDevice* device) {
  auto* link = layerLink<VkLayerDeviceCreateInfo>(info->pNext, VK_STRUCTURE_TYPE_LOADER_DEVICE_CREATE_INFO);
  if (link == nullptr)
    return VK_ERROR_INITIALIZATION_FAILED;
  // Two lookups are needed: the instance one finds vkCreateDevice, the device one finds the
  // functions of the device it creates.
  const PFN_vkGetInstanceProcAddr nextInstance = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
  const PFN_vkGetDeviceProcAddr nextDevice = link->u.pLayerInfo->pfnNextGetDeviceProcAddr;
  link->u.pLayerInfo = link->u.pLayerInfo->pNext;
  const auto create = reinterpret_cast<PFN_vkCreateDevice>(nextInstance(VK_NULL_HANDLE, "vkCreateDevice"));
  const VkResult result = create(physicalDevice, info, allocator, device);
  if (result == VK_SUCCESS) {
    const DeviceCalls calls{
        .getDeviceProcAddr = nextDevice,
        .queuePresent = reinterpret_cast<PFN_vkQueuePresentKHR>(nextDevice(*device, "vkQueuePresentKHR")),
        .acquireNextImage = reinterpret_cast<PFN_vkAcquireNextImageKHR>(nextDevice(*device, "vkAcquireNextImageKHR")),
        .acquireNextImage2 =
            reinterpret_cast<PFN_vkAcquireNextImage2KHR>(nextDevice(*device, "vkAcquireNextImage2KHR")),
        .queueSubmit = reinterpret_cast<PFN_vkQueueSubmit>(nextDevice(*device, "vkQueueSubmit")),
        .queueSubmit2 = reinterpret_cast<PFN_vkQueueSubmit2>(nextDevice(*device, "vkQueueSubmit2")),
        .waitForFences = reinterpret_cast<PFN_vkWaitForFences>(nextDevice(*device, "vkWaitForFences")),
        .queueWaitIdle = reinterpret_cast<PFN_vkQueueWaitIdle>(nextDevice(*device, "vkQueueWaitIdle")),
        .deviceWaitIdle = reinterpret_cast<PFN_vkDeviceWaitIdle>(nextDevice(*device, "vkDeviceWaitIdle"))};
    const std::lock_guard guard(tablesLock);
    devices[dispatchKey(*device)] = calls;
  }
  return result;
}

VKAPI_ATTR void VKAPI_CALL DestroyDevice(VkDevice device, const VkAllocationCallbacks* allocator) {
  // As with the instance: the device's table is gone once it is destroyed.
  void* const key = dispatchKey(device);
  const DeviceCalls calls = deviceCalls(device);
  reinterpret_cast<PFN_vkDestroyDevice>(calls.getDeviceProcAddr(device, "vkDestroyDevice"))(device, allocator);
  const std::lock_guard guard(tablesLock);
  devices.erase(key);
}

// Whether this submission is the one that loses the device, or comes after it.
bool submissionLost() {
  const long lostAt = countFromEnvironment("ORVO_DEVICE_LOST_SUBMIT");
  // Submissions are counted only while the variable is set, so N counts from that moment. With one
  // submission made before it is set to 1, submits is still 0, and the next one makes it 1 >= 1
  // and loses the device.
  if (lostAt > 0 && ++submits >= lostAt)
    deviceLost = true;
  return deviceLost;
}

VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit(VkQueue queue, uint32_t count, const VkSubmitInfo* infos, VkFence fence) {
  if (submissionLost())
    return VK_ERROR_DEVICE_LOST;
  return deviceCalls(queue).queueSubmit(queue, count, infos, fence);
}

// Shares its count with QueueSubmit, so N refers to submissions of both kinds together.
VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit2(VkQueue queue, uint32_t count, const VkSubmitInfo2* infos,
                                            VkFence fence) {
  if (submissionLost())
    return VK_ERROR_DEVICE_LOST;
  return deviceCalls(queue).queueSubmit2(queue, count, infos, fence);
}

// A lost device never signals the fence of a submission it did not make: the waits end at once.
VKAPI_ATTR VkResult VKAPI_CALL WaitForFences(VkDevice device, uint32_t count, const VkFence* fences, VkBool32 all,
                                             uint64_t timeout) {
  if (deviceLost)
    return VK_ERROR_DEVICE_LOST;
  return deviceCalls(device).waitForFences(device, count, fences, all, timeout);
}

VKAPI_ATTR VkResult VKAPI_CALL QueueWaitIdle(VkQueue queue) {
  // The real wait still runs on a lost device, so work submitted earlier has finished before the
  // caller starts destroying things; only the result is replaced.
  const VkResult result = deviceCalls(queue).queueWaitIdle(queue);
  return deviceLost ? VK_ERROR_DEVICE_LOST : result;
}

VKAPI_ATTR VkResult VKAPI_CALL DeviceWaitIdle(VkDevice device) {
  const VkResult result = deviceCalls(device).deviceWaitIdle(device);
  return deviceLost ? VK_ERROR_DEVICE_LOST : result;
}

VKAPI_ATTR VkResult VKAPI_CALL QueuePresentKHR(VkQueue queue, const VkPresentInfoKHR* info) {
  if (deviceLost)
    return VK_ERROR_DEVICE_LOST;
  const VkResult result = deviceCalls(queue).queuePresent(queue, info);
  // With N=2 the first present returns its own result and the second is replaced. The count is
  // never 0 here, so an unset variable matches nothing. Success codes such as VK_SUBOPTIMAL_KHR
  // are replaced too, while a real error is negative and is returned as it is.
  if (++presents == countFromEnvironment("ORVO_OUT_OF_DATE_PRESENT") && result >= VK_SUCCESS)
    return VK_ERROR_OUT_OF_DATE_KHR;
  return result;
}

VKAPI_ATTR VkResult VKAPI_CALL AcquireNextImageKHR(VkDevice device, VkSwapchainKHR swapchain, uint64_t timeout,
                                                   VkSemaphore semaphore, VkFence fence, uint32_t* index) {
  // The count is shared with AcquireNextImage2KHR. On the chosen call the index is not written and
  // neither semaphore nor fence will be signalled, so the caller must not wait on them.
  if (++acquires == countFromEnvironment("ORVO_OUT_OF_DATE_ACQUIRE"))
    return VK_ERROR_OUT_OF_DATE_KHR;
  return deviceCalls(device).acquireNextImage(device, swapchain, timeout, semaphore, fence, index);
}

VKAPI_ATTR VkResult VKAPI_CALL AcquireNextImage2KHR(VkDevice device, const VkAcquireNextImageInfoKHR* info,
                                                    uint32_t* index) {
  if (++acquires == countFromEnvironment("ORVO_OUT_OF_DATE_ACQUIRE"))
    return VK_ERROR_OUT_OF_DATE_KHR;
  return deviceCalls(device).acquireNextImage2(device, info, index);
}

// Gives the hook for a device-level name, or null if the layer does not intercept it. Both
// spellings of vkQueueSubmit2 lead to one hook. A new hook must be listed here to be reached.
PFN_vkVoidFunction deviceFunction(const char* name) {
  const std::pair<const char*, PFN_vkVoidFunction> functions[] = {
      {"vkDestroyDevice", reinterpret_cast<PFN_vkVoidFunction>(DestroyDevice)},
      {"vkQueuePresentKHR", reinterpret_cast<PFN_vkVoidFunction>(QueuePresentKHR)},
      {"vkAcquireNextImageKHR", reinterpret_cast<PFN_vkVoidFunction>(AcquireNextImageKHR)},
      {"vkAcquireNextImage2KHR", reinterpret_cast<PFN_vkVoidFunction>(AcquireNextImage2KHR)},
      {"vkQueueSubmit", reinterpret_cast<PFN_vkVoidFunction>(QueueSubmit)},
      {"vkQueueSubmit2", reinterpret_cast<PFN_vkVoidFunction>(QueueSubmit2)},
      {"vkQueueSubmit2KHR", reinterpret_cast<PFN_vkVoidFunction>(QueueSubmit2)},
      {"vkWaitForFences", reinterpret_cast<PFN_vkVoidFunction>(WaitForFences)},
      {"vkQueueWaitIdle", reinterpret_cast<PFN_vkVoidFunction>(QueueWaitIdle)},
      {"vkDeviceWaitIdle", reinterpret_cast<PFN_vkVoidFunction>(DeviceWaitIdle)}};
  for (const auto& [functionName, function] : functions)
    if (std::strcmp(name, functionName) == 0)
      return function;
  return nullptr;
}

} // namespace

extern "C" {

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL OrvoOutOfDateGetDeviceProcAddr(VkDevice device, const char* name) {
  if (const PFN_vkVoidFunction ours = deviceFunction(name))
    return ours;
  // Answers with itself, so that later lookups through the returned pointer still pass through
  // this layer.
  if (std::strcmp(name, "vkGetDeviceProcAddr") == 0)
    return reinterpret_cast<PFN_vkVoidFunction>(OrvoOutOfDateGetDeviceProcAddr);
  return deviceCalls(device).getDeviceProcAddr(device, name);
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL OrvoOutOfDateGetInstanceProcAddr(VkInstance instance, const char* name) {
  const std::pair<const char*, PFN_vkVoidFunction> functions[] = {
      {"vkGetInstanceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(OrvoOutOfDateGetInstanceProcAddr)},
      {"vkGetDeviceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(OrvoOutOfDateGetDeviceProcAddr)},
      {"vkCreateInstance", reinterpret_cast<PFN_vkVoidFunction>(CreateInstance)},
      {"vkDestroyInstance", reinterpret_cast<PFN_vkVoidFunction>(DestroyInstance)},
      {"vkCreateDevice", reinterpret_cast<PFN_vkVoidFunction>(CreateDevice)}};
  for (const auto& [functionName, function] : functions)
    if (std::strcmp(name, functionName) == 0)
      return function;
  // Device functions may also be fetched through the instance; without this step such pointers
  // would bypass the hooks.
  if (const PFN_vkVoidFunction ours = deviceFunction(name))
    return ours;
  // A null instance has no dispatch table to read a key from, so the lookup ends here instead of
  // being forwarded.
  if (instance == VK_NULL_HANDLE)
    return nullptr;
  return instanceCalls(instance).getInstanceProcAddr(instance, name);
}

} // extern "C"
