// Where the program keeps "KORVEL.INI" and its registry file: a directory
// named on the command line, else $TARVIX_CONFIG_DIR, else
// $XDG_CONFIG_HOME/tarvix, else ~/.config/tarvix. Never the current
// directory by default: a relative directory from the command line or
// $TARVIX_CONFIG_DIR is taken as given there and made absolute once.
#pragma once
#include <filesystem>
#include <string>

namespace tvx {

// Empty when there is none: no home directory to be found.
std::filesystem::path ConfigDirectory(const std::string& from_command_line);

// $HOME when it is absolute, else the password database's entry; empty
// when neither gives one.
std::string HomeDirectory();

}  // namespace tvx
