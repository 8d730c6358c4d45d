# One place for the warning flags and the sanitizer switch; every target links orvo_warnings.
add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers
  $<$<BOOL:${ORVO_WERROR}>:-Werror>)
if(ORVO_SANITIZE)
  # Any finding ends the program, so a test that meets one fails.
  # Light optimisation and line tables only: instrumented code then builds in far less time, and
  # a report still names file and line.
  target_compile_options(orvo_warnings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
  target_link_options(orvo_warnings INTERFACE -fsanitize=address,undefined)
  # Every program gets the sanitizers' run-time defaults.
  target_sources(orvo_warnings INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp>)
endif()
