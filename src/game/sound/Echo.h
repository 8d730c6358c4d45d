#pragma once

#include <array>
#include <cstddef>

namespace orvo {

// A short echo of the valley (three feedback delays and two diffusers in fixed buffers): what
// makes the engine heard from behind the car sound further away than from the cockpit.
class Echo {
public:
  float next(float input) {
    float sum = 0.0f;
    sum += combA.next(input);
    sum += combB.next(input);
    sum += combC.next(input);
    return diffuserB.next(diffuserA.next(sum / 3.0f));
  }

private:
  template <size_t N> class Comb {
  public:
    float next(float input) {
      const float out = buffer[index];
      buffer[index] = input + 0.55f * out;
      index = (index + 1) % N;
      return out;
    }

  private:
    std::array<float, N> buffer{};
    size_t index = 0;
  };
  template <size_t N> class Diffuser {
  public:
    float next(float input) {
      const float delayed = buffer[index];
      const float stored = input + 0.6f * delayed;
      buffer[index] = stored;
      index = (index + 1) % N;
      return delayed - 0.6f * stored;
    }

  private:
    std::array<float, N> buffer{};
    size_t index = 0;
  };

  Comb<1687> combA;
  Comb<1931> combB;
  Comb<2143> combC;
  Diffuser<347> diffuserA;
  Diffuser<113> diffuserB;
};

} // namespace orvo
