# Writes OUTPUT, a header with the project's VERSION and the commit the sources in SOURCE_DIR are
# checked out at. Run at every build (a new commit needs no new configuration); the header is
# rewritten only when its text changes, so nothing recompiles otherwise. The commit is read from
# the repository's files, so a build root without git still finds it; outside a repository, or
# where the repository is out of reach (a worktree whose main repository is not mounted), it is
# "unknown".

function(read_first_line file out)
  set(${out} "" PARENT_SCOPE)
  if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
    file(STRINGS "${file}" lines LIMIT_COUNT 1)
    set(${out} "${lines}" PARENT_SCOPE)
  endif()
endfunction()

set(commit unknown)
set(git_dir "${SOURCE_DIR}/.git")
if(NOT IS_DIRECTORY "${git_dir}")
  # A worktree's .git is a file naming its folder in the main repository.
  read_first_line("${git_dir}" link)
  if(link MATCHES "^gitdir: (.+)$")
    get_filename_component(git_dir "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${SOURCE_DIR}")
  endif()
endif()
read_first_line("${git_dir}/HEAD" head)
set(common_dir "${git_dir}")
read_first_line("${git_dir}/commondir" common)
if(common)
  get_filename_component(common_dir "${common}" ABSOLUTE BASE_DIR "${git_dir}")
endif()
if(head MATCHES "^ref: (.+)$")
  set(ref "${CMAKE_MATCH_1}")
  read_first_line("${git_dir}/${ref}" head)
  if(NOT head)
    read_first_line("${common_dir}/${ref}" head)
  endif()
  if(NOT head AND EXISTS "${common_dir}/packed-refs")
    file(STRINGS "${common_dir}/packed-refs" packed REGEX " ${ref}$")
    set(head "${packed}")
  endif()
endif()
if(head MATCHES "^([0-9a-f]+)")
  string(SUBSTRING "${CMAKE_MATCH_1}" 0 12 commit)
endif()

file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
// Written by the build (cmake/BuildVersion.cmake).
#pragma once

namespace orvo {

inline constexpr const char* kVersion = "@VERSION@";
inline constexpr const char* kBuildCommit = "@commit@";

} // namespace orvo
]] @ONLY)
