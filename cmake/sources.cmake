# The program's sources by folder, one list for the terminal build and the web
# build alike: a folder holds one part, and every .cpp in it belongs to that part.
# Portable code is in platform/ and the program's folders; each host has its own.

set(PONDER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src)
cmake_path(NORMAL_PATH PONDER_SOURCE_DIR)

# The parts, each a list of folders under src/.
set(PONDER_PART_platform platform)
set(PONDER_PART_console console)
set(PONDER_PART_analysis analysis)
set(PONDER_PART_selection selection)
set(PONDER_PART_conversation conversation)
set(PONDER_PART_listing listing)
set(PONDER_PART_listing_pdf listing/pdf)
# The hosts. The C library's clocks, which the POSIX base and the browser
# both read. The POSIX base holds what the screen host and the line host
# share: signals, output, the listing and its spoolers, the locale's
# characters, the terminal's key strings.
set(PONDER_PART_host_clock hosts/clock)
set(PONDER_PART_host_posix hosts/posix)
set(PONDER_PART_host_terminal hosts/terminal)
set(PONDER_PART_host_plain hosts/plain)
set(PONDER_PART_host_memory hosts/memory)
set(PONDER_PART_host_web hosts/clock hosts/web)
# Everything the program is made of, above its host.
set(PONDER_PROGRAM_PARTS platform console analysis selection conversation)

# ponder_sources(VAR PART...) sets VAR to the sources of the parts named: every
# .cpp of a folder, or a file named by itself.
function(ponder_sources var)
  set(result)
  foreach(part ${ARGN})
    if(NOT DEFINED PONDER_PART_${part})
      message(FATAL_ERROR "ponder_sources: no part named ${part}")
    endif()
    foreach(entry ${PONDER_PART_${part}})
      if(entry MATCHES "\\.cpp$")
        list(APPEND result ${PONDER_SOURCE_DIR}/${entry})
      else()
        file(GLOB found CONFIGURE_DEPENDS ${PONDER_SOURCE_DIR}/${entry}/*.cpp)
        list(APPEND result ${found})
      endif()
    endforeach()
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()
