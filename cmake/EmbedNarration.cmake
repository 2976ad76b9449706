# Writes OUT: a C++ source embedding every narration file given in FILES (a ;-list), as
# {scene name, bytes, size} entries of app::embeddedNarration(). FILES is separated by '|'.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(scene "${file}" NAME_WE)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kData${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "        {\"${scene}\", std::string_view(reinterpret_cast<const char*>(kData${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated from narration/*.txt at build time; do not edit.
#include <string_view>
#include <utility>
#include <vector>

namespace app {
namespace {
${body}}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& embeddedNarration() {
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
${entries}    };
    return table;
}

}  // namespace app
")
# Rewrite only on change, so an unchanged narration set does not rebuild the app layer.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${content}")
