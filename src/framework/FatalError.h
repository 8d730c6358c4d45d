#pragma once

#include <fmt/format.h>

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace orvo {

// Logs the message at critical level and halts the process at once, without unwinding.
// For programming errors and start-up failures that leave nothing sensible to continue with.
// Threads that fail together log one message: the first; the others never return either.
[[noreturn]] void fatalError(std::string_view message);

// The argument is coloured like every error text in the log (pale violet red).
template <class T>
[[noreturn]] void fatalError(fmt::format_string<T> format, T&& argument);

// Colours an error text for a log line.
std::string errorText(std::string_view text);

// What a creator made, for a caller that cannot go on without it: the creator's error (a record
// with the sentence for the log as its `message`) stops the program.
template <class T, class E>
T valueOrFatal(std::expected<T, E> created) {
  if (!created)
    fatalError(created.error().message);
  return std::move(*created);
}

template <class T>
[[noreturn]] void fatalError(fmt::format_string<T> format, T&& argument) {
  if constexpr (std::is_convertible_v<T, std::string_view>)
    fatalError(fmt::format(fmt::runtime(format.get()), errorText(std::string_view(argument))));
  else
    fatalError(fmt::format(format, std::forward<T>(argument)));
}

} // namespace orvo
