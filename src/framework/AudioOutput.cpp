#include "AudioOutput.h"

#include <SDL3/SDL_init.h>

#include <fmt/format.h>

namespace orvo {

std::expected<std::unique_ptr<AudioOutput>, std::string> AudioOutput::open(int sampleRate) {
  const SDL_AudioSpec spec{.format = SDL_AUDIO_F32, .channels = 1, .freq = sampleRate};
  SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
  if (stream == nullptr)
    return std::unexpected(fmt::format("no playback device could be opened ({})", SDL_GetError()));
  // Opened paused: it starts taking samples now.
  if (!SDL_ResumeAudioStreamDevice(stream)) {
    const std::string error = SDL_GetError();
    SDL_DestroyAudioStream(stream);
    return std::unexpected(fmt::format("the playback device would not start ({})", error));
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(stream));
}

AudioOutput::~AudioOutput() {
  // Shutting SDL's audio down destroys every stream still open, and the window shuts SDL down
  // before the layers that own the sound are released: the stream may be gone already.
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
    SDL_DestroyAudioStream(stream);
}

size_t AudioOutput::queuedSamples() const {
  const int bytes = SDL_GetAudioStreamQueued(stream);
  return bytes > 0 ? static_cast<size_t>(bytes) / sizeof(float) : 0;
}

void AudioOutput::queue(std::span<const float> samples) {
  SDL_PutAudioStreamData(stream, samples.data(), static_cast<int>(samples.size_bytes()));
}

std::string AudioOutput::deviceName() const {
  const char* name = SDL_GetAudioDeviceName(SDL_GetAudioStreamDevice(stream));
  return name != nullptr ? name : "unnamed device";
}

} // namespace orvo
