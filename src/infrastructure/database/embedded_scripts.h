#pragma once

#include <span>
#include <string_view>

namespace sorlen::infrastructure::database {

// A schema script compiled into the program: its file name and its text.
struct ScriptFile {
  std::string_view name;
  std::string_view sql;
};

// The up-scripts of the migrations folder, by file name; defined by the build's generated
// source.
std::span<const ScriptFile> EmbeddedScriptFiles();

}  // namespace sorlen::infrastructure::database
