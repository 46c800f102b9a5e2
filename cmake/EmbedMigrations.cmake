# Compiles the schema's up-scripts into a target: sorlen_embed_migrations(<target> <folder>)
# generates a source that defines EmbeddedScriptFiles() with each script's file name and
# text. The folder is globbed at configure time; editing a script regenerates the source.
#
# Run with -P, this file is the generator itself (OUTPUT and SCRIPTS, "|"-separated).

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" scripts "${SCRIPTS}")
  set(entries "")
  set(count 0)
  foreach(script IN LISTS scripts)
    if(script STREQUAL "")
      continue()
    endif()
    # Every byte as a hex escape: no script text can end the literal or upset the compiler.
    file(READ "${script}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    get_filename_component(name "${script}" NAME)
    string(APPEND entries "    {\"${name}\", std::string_view(\"${escaped}\", ${size})},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    set(body "  return {};\n")
  else()
    set(body "  static constexpr ScriptFile kFiles[] = {\n${entries}  };\n  return kFiles;\n")
  endif()
  file(WRITE "${OUTPUT}"
    "// Generated from the migrations folder by cmake/EmbedMigrations.cmake; do not edit.\n"
    "#include \"infrastructure/database/embedded_scripts.h\"\n\n"
    "namespace sorlen::infrastructure::database {\n\n"
    "std::span<const ScriptFile> EmbeddedScriptFiles() {\n${body}}\n\n"
    "}  // namespace sorlen::infrastructure::database\n")
  return()
endif()

function(sorlen_embed_migrations target folder)
  file(GLOB scripts CONFIGURE_DEPENDS "${folder}/*.up.sql")
  list(SORT scripts)
  list(LENGTH scripts count)
  string(REPLACE ";" "|" script_arg "${scripts}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded_scripts.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DSCRIPTS=${script_arg}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS ${scripts} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${count} migration scripts"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
