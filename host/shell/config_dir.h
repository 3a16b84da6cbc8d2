// Where the program keeps "KORVEL.INI" and its registry file: a directory
// named on the command line, else $TARVIX_CONFIG_DIR, else
// $XDG_CONFIG_HOME/tarvix, else ~/.config/tarvix.
#pragma once
#include <filesystem>
#include <string>

namespace tvx {

std::filesystem::path ConfigDirectory(const std::string& from_command_line);

}  // namespace tvx
