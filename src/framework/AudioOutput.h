#pragma once

#include <SDL3/SDL_audio.h>

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace orvo {

// Mono float samples played on the default playback device. The main thread hands the samples over
// ahead of time through an SDL audio stream; the device's own thread takes them from there, so no
// data of the program is shared with it and no callback of the program runs on it.
class AudioOutput {
public:
  // Opens the default playback device at this rate (the audio subsystem must be started); the
  // error names what failed.
  static std::expected<std::unique_ptr<AudioOutput>, std::string> open(int sampleRate);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Samples handed over but not yet taken by the device.
  size_t queuedSamples() const;
  void queue(std::span<const float> samples);
  // The name of the device, as SDL knows it.
  std::string deviceName() const;

private:
  explicit AudioOutput(SDL_AudioStream* openStream) : stream(openStream) {}

  SDL_AudioStream* stream;
};

} // namespace orvo
