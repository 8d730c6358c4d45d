# One place for the warning flags and the sanitizer switch; every target links orvo_warnings.
add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers
  $<$<BOOL:${ORVO_WERROR}>:-Werror>)
if(ORVO_SANITIZE)
  target_compile_options(orvo_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(orvo_warnings INTERFACE -fsanitize=address,undefined)
endif()
