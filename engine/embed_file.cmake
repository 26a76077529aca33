# Writes a C++ header that holds the bytes of a file, as they are, in an
# inline constexpr std::string_view tocsmith::embedded::NAME.
# usage: cmake -DINPUT=FILE -DOUTPUT=HEADER -DNAME=NAME -P embed_file.cmake
foreach(variable INPUT OUTPUT NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "embed_file.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line, each as a character literal: no byte of the file can
# end or bend the literal as it could a raw string.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n  " hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
get_filename_component(source "${INPUT}" NAME)

file(WRITE "${OUTPUT}" "// Generated from ${source} when the engine is built; edit that file instead.
#pragma once

#include <string_view>

namespace tocsmith::embedded {

// A '\\0' more, so that an empty file makes an array too.
inline constexpr char ${NAME}Bytes[] = {
  ${bytes}'\\0'};
inline constexpr std::string_view ${NAME}{${NAME}Bytes, ${size}};

}  // namespace tocsmith::embedded
")
