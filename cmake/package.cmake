# What the Debian package holds beyond the install rules, and who it names as
# its maintainer. The files are made here, at configure time; package_stage.cmake
# puts them into CPack's staging tree.

# The maintainer: as given, or from DEBFULLNAME and DEBEMAIL (Debian's
# convention; DEBEMAIL may carry the name as "Name <address>"), or else from
# git's user.name and user.email. No address is ever made up.
set(PONDER_PACKAGE_MAINTAINER "" CACHE STRING
    "The Maintainer field of the Debian package (Name <address>); empty: from DEBFULLNAME and DEBEMAIL, or git's user.name and user.email")
# Build folders configured before the field was derived hold the old fixed name.
if(PONDER_PACKAGE_MAINTAINER STREQUAL "ponder contributors")
  set_property(CACHE PONDER_PACKAGE_MAINTAINER PROPERTY VALUE "")
endif()

function(ponder_git_config var key)
  set(${var} "" PARENT_SCOPE)
  find_program(PONDER_GIT git)
  if(PONDER_GIT)
    execute_process(COMMAND ${PONDER_GIT} config ${key} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(${var} "${value}" PARENT_SCOPE)
  endif()
endfunction()

set(maintainer "${PONDER_PACKAGE_MAINTAINER}")
set(maintainer_source "PONDER_PACKAGE_MAINTAINER")
if(maintainer STREQUAL "")
  set(name "$ENV{DEBFULLNAME}")
  set(address "$ENV{DEBEMAIL}")
  set(maintainer_source "DEBFULLNAME and DEBEMAIL")
  if(address MATCHES "^(.*[^ ]) *<([^>]*)>$")
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(address "${CMAKE_MATCH_2}")
  endif()
  if(address STREQUAL "")
    ponder_git_config(address user.email)
    set(maintainer_source "git's user.name and user.email")
  endif()
  if(name STREQUAL "")
    ponder_git_config(name user.name)
  endif()
  if(name STREQUAL "")
    set(name "ponder contributors")
  endif()
  if(address STREQUAL "")
    set(maintainer "${name}")
  else()
    set(maintainer "${name} <${address}>")
  endif()
endif()

# A field without an address is what lintian calls a malformed contact: the
# package then says so in its overrides, and building it says how to mend it.
set(PONDER_PACKAGE_OVERRIDES "")
set(CPACK_PONDER_MAINTAINER_WARNING "")
if(NOT maintainer MATCHES "<[^>]+@[^>]+>$")
  # Plain words only: CPack writes the text into its own configuration file.
  string(CONCAT CPACK_PONDER_MAINTAINER_WARNING
    "The package's Maintainer field is '${maintainer}', with no address: "
    "none is given by PONDER_PACKAGE_MAINTAINER, DEBEMAIL or git's user.email. "
    "Set DEBFULLNAME and DEBEMAIL (or git's user.name and user.email, or "
    "-DPONDER_PACKAGE_MAINTAINER='Name <address>') and build the package again.")
  string(APPEND PONDER_PACKAGE_OVERRIDES
    "# Built where no maintainer address was set (DEBEMAIL or git's user.email); none is made up.\n"
    "ponder: malformed-contact\n"
    "# The changelog's sign-off line has no address either, for the same reason.\n"
    "ponder: syntax-error-in-debian-changelog\n")
endif()
set(PONDER_PACKAGE_MAINTAINER_FIELD "${maintainer}")

# The date of the changelog entry: SOURCE_DATE_EPOCH, or the last commit's, or now.
set(package_date "")
set(package_commit "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  find_program(PONDER_GIT git)
  if(PONDER_GIT)
    execute_process(COMMAND ${PONDER_GIT} log -1 --format=%cD%n%h WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(status EQUAL 0 AND head MATCHES "^([^\n]+)\n([0-9a-f]+)$")
      set(package_date "${CMAKE_MATCH_1}")
      set(package_commit "${CMAKE_MATCH_2}")
    endif()
  endif()
  if(package_date STREQUAL "")
    string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
endif()
if(package_commit STREQUAL "")
  set(package_origin "the ponder ${PROJECT_VERSION} source")
else()
  set(package_origin "the ponder source at commit ${package_commit}")
endif()

set(PONDER_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${PONDER_PACKAGE_FILES})
file(WRITE ${PONDER_PACKAGE_FILES}/changelog
  "ponder (${PROJECT_VERSION}) UNRELEASED; urgency=medium\n\n"
  "  * Package built from ${package_origin}.\n\n"
  " -- ${maintainer}  ${package_date}\n")
file(WRITE ${PONDER_PACKAGE_FILES}/overrides "${PONDER_PACKAGE_OVERRIDES}")

# The machine-readable copyright file: the licence's own text, under the
# holder its copyright line names.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(holder "")
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(NOT holder STREQUAL "")
    if(line STREQUAL "")
      string(APPEND licence_text " .\n")
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" licence_text "${licence_text}")
file(WRITE ${PONDER_PACKAGE_FILES}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ponder\n\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "${licence_text}")

set(CPACK_PONDER_PACKAGE_FILES ${PONDER_PACKAGE_FILES})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_stage.cmake)
