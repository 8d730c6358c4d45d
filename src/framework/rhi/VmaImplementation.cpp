// The memory allocator is a single-header library; its implementation is compiled here, once.
#define VMA_IMPLEMENTATION
#include <vk_mem_alloc.h>
