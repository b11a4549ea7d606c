# What the terminal build and the web build share, included by both before
# their project(): the program's version, the language, the warnings.

# The version the programs show and the closing notice names.
set(PONDER_VERSION 1.0.0)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(PONDER_WERROR "Treat warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(PONDER_WERROR)
  add_compile_options(-Werror)
endif()
add_compile_definitions(PONDER_VERSION="${PONDER_VERSION}")
