# The page (the web build's program): build-web/site/ holds everything a web server serves, and
# everything the service worker keeps for playing offline:
#   index.html, page.js, manifest.webmanifest, icon.svg   the page (player/page/)
#   icon-192.png, icon-512.png                             the native build's drawn icons, which
#                                                          browsers want as pictures to install
#   ferndrift.js, ferndrift.wasm                           the program
#   assets.js, assets.data                                 the asset pack of the native build
#   sw.js                                                  the service worker, its cache named
#                                                          after a digest of all of the above
set(FERNDRIFT_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The native build whose asset pack the page preloads")
set(site ${CMAKE_BINARY_DIR}/site)
set(page_src ${CMAKE_SOURCE_DIR}/player/page)
set(pack ${FERNDRIFT_NATIVE_BUILD}/assets)

add_executable(ferndrift ${CMAKE_SOURCE_DIR}/player/WebMain.cpp)
target_link_libraries(ferndrift PRIVATE ferndrift_player)
set_target_properties(ferndrift PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(ferndrift PRIVATE
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -lGL
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain']")

# The asset pack, packed apart from the program: a new pack needs no new program.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${site}/assets.data ${site}/assets.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
          ${site}/assets.data --preload ${pack}@/assets --exclude "*/.*" --no-node
          --js-output=${site}/assets.js
  DEPENDS ${pack}/.stamp
  COMMENT "Packing the asset pack for the page"
  VERBATIM)

set(page_files index.html page.js manifest.webmanifest icon.svg)
set(page_outputs)
foreach(f IN LISTS page_files)
  add_custom_command(OUTPUT ${site}/${f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${page_src}/${f} ${site}/${f}
                     DEPENDS ${page_src}/${f} VERBATIM)
  list(APPEND page_outputs ${site}/${f})
endforeach()

# The icons in the two sizes a browser asks of an installable page, drawn by the native build.
set(native_icons ${FERNDRIFT_NATIVE_BUILD}/packaging/icons)
foreach(size 192 512)
  add_custom_command(OUTPUT ${site}/icon-${size}.png
                     COMMAND ${CMAKE_COMMAND} -E copy
                             ${native_icons}/hicolor/${size}x${size}/apps/${FERNDRIFT_APP_ID}.png
                             ${site}/icon-${size}.png
                     DEPENDS ${native_icons}/.stamp VERBATIM)
  list(APPEND page_outputs ${site}/icon-${size}.png)
  list(APPEND page_files icon-${size}.png)
endforeach()

# The service worker's cache is named after what it holds, so a new program, pack or page
# replaces the old cache at the next visit.
set(cached ${page_files} ferndrift.js ferndrift.wasm assets.js assets.data)
string(REPLACE ";" "|" cached_arg "${cached}")
add_custom_command(
  OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} "-DFILES=${cached_arg}" -DTEMPLATE=${page_src}/sw.js.in
          -P ${CMAKE_SOURCE_DIR}/cmake/ServiceWorker.cmake
  DEPENDS ${page_outputs} ${site}/assets.data ${site}/assets.js ferndrift ${page_src}/sw.js.in
          ${CMAKE_SOURCE_DIR}/cmake/ServiceWorker.cmake
  COMMENT "Versioning the service worker"
  VERBATIM)
add_custom_target(ferndrift_page ALL DEPENDS ${page_outputs} ${site}/assets.data ${site}/sw.js)
