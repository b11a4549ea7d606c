# Writes the page's service worker: SOURCE with @BUILD@ replaced by a digest of
# the files KEPT (a comma-separated list) in SITE and @FILES@ by each one's
# name, size and SHA-256 digest, into SITE/sw.js.
string(REPLACE "," ";" KEPT "${KEPT}")
set(digests "")
set(files "")
foreach(file ${KEPT})
  file(SHA256 ${SITE}/${file} digest)
  file(SIZE ${SITE}/${file} size)
  string(APPEND digests "${digest}")
  list(APPEND files "'${file}': [${size}, '${digest}']")
endforeach()
list(JOIN files ",\n  " files)
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 BUILD)
set(FILES "${files}")
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)
