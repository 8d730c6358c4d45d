# Every dependency is found through its package's CMake config or pkg-config, so the project also
# builds natively on any host that has them.
find_package(PkgConfig REQUIRED)
find_package(Vulkan 1.4 REQUIRED)
find_package(VulkanMemoryAllocator CONFIG REQUIRED)
find_package(SDL3 CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
pkg_check_modules(SHADERC REQUIRED IMPORTED_TARGET shaderc)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui>=1.92)
find_package(TinyGLTF CONFIG QUIET)
if(NOT TARGET TinyGLTF::TinyGLTF)
  pkg_check_modules(TINYGLTF REQUIRED IMPORTED_TARGET tinygltf)
  add_library(TinyGLTF::TinyGLTF ALIAS PkgConfig::TINYGLTF)
endif()

# Dear ImGui's platform and renderer back-ends ship as sources; build them here.
find_path(IMGUI_BACKEND_SOURCES imgui_impl_sdl3.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends ${IMGUI_BACKEND_DIR} NO_DEFAULT_PATH REQUIRED)
add_library(imgui_backends STATIC
  ${IMGUI_BACKEND_SOURCES}/imgui_impl_sdl3.cpp
  ${IMGUI_BACKEND_SOURCES}/imgui_impl_vulkan.cpp)
target_link_libraries(imgui_backends PUBLIC PkgConfig::IMGUI SDL3::SDL3 Vulkan::Vulkan)
target_include_directories(imgui_backends PUBLIC ${IMGUI_INCLUDEDIR} PRIVATE ${IMGUI_INCLUDEDIR}/backends)
set_target_properties(imgui_backends PROPERTIES POSITION_INDEPENDENT_CODE ON)
