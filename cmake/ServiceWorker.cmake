# Writes SITE/sw.js from TEMPLATE: @VERSION@ becomes a digest of the files FILES ("a|b|c") of
# SITE, @FILES@ their list as JavaScript strings.
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
set(list "")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${d}")
  string(APPEND list "  '${f}',\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 VERSION)
set(FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
