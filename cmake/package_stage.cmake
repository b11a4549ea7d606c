# Run by CPack on its staging tree before it builds the .deb: the manual pages
# compressed, the changelog and, when there are any, lintian's overrides added,
# as Debian keeps them. A Maintainer field without an address is told here.

if(NOT CPACK_PONDER_MAINTAINER_WARNING STREQUAL "")
  message(WARNING ${CPACK_PONDER_MAINTAINER_WARNING})
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(files "${CPACK_PONDER_PACKAGE_FILES}")

# gzip -9n: the best compression and no name or time stamp, so the same tree
# gives the same bytes.
function(ponder_gzip source target)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed: ${status}")
  endif()
endfunction()

file(GLOB_RECURSE pages "${root}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    ponder_gzip("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

ponder_gzip("${files}/changelog" "${root}/share/doc/ponder/changelog.gz")

file(READ "${files}/overrides" overrides)
if(NOT overrides STREQUAL "")
  file(WRITE "${root}/share/lintian/overrides/ponder" "${overrides}")
endif()
