#pragma once

#include <SDL3/SDL_scancode.h>

#include <cstddef>
#include <span>

namespace orvo {

// The framework's own keys as they are until the game binds others. Header only: the game's table
// of controls reads them without the window or the renderer.

// The overlay on and off; the debug renderer on and off.
inline constexpr SDL_Scancode kDefaultOverlayKeys[] = {SDL_SCANCODE_H};
inline constexpr SDL_Scancode kDefaultDebugViewKeys[] = {SDL_SCANCODE_X};

// The free camera's moves, each made while one of its keys is held.
enum class CameraMove { Forward, Back, Left, Right, Up, Down, Faster };
inline constexpr std::size_t kCameraMoveCount = static_cast<std::size_t>(CameraMove::Faster) + 1;

inline constexpr SDL_Scancode kDefaultForwardKeys[] = {SDL_SCANCODE_I};
inline constexpr SDL_Scancode kDefaultBackKeys[] = {SDL_SCANCODE_K};
inline constexpr SDL_Scancode kDefaultLeftKeys[] = {SDL_SCANCODE_J};
inline constexpr SDL_Scancode kDefaultRightKeys[] = {SDL_SCANCODE_L};
inline constexpr SDL_Scancode kDefaultUpKeys[] = {SDL_SCANCODE_O, SDL_SCANCODE_SPACE};
inline constexpr SDL_Scancode kDefaultDownKeys[] = {SDL_SCANCODE_U, SDL_SCANCODE_LCTRL};
inline constexpr SDL_Scancode kDefaultFasterKeys[] = {SDL_SCANCODE_LSHIFT};

// The keys a move has until the game binds others.
constexpr std::span<const SDL_Scancode> defaultCameraMoveKeys(CameraMove move) {
  switch (move) {
  case CameraMove::Forward:
    return kDefaultForwardKeys;
  case CameraMove::Back:
    return kDefaultBackKeys;
  case CameraMove::Left:
    return kDefaultLeftKeys;
  case CameraMove::Right:
    return kDefaultRightKeys;
  case CameraMove::Up:
    return kDefaultUpKeys;
  case CameraMove::Down:
    return kDefaultDownKeys;
  case CameraMove::Faster:
    return kDefaultFasterKeys;
  }
  return {};
}

} // namespace orvo
