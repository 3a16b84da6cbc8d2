// A command line split into words as Windows programs split their own:
// blanks and tabs separate words; double quotes group them; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n + 1 give n and
// a literal quote; other backslashes are literal; "" inside quotes is a
// literal quote. The program name (the first word) takes no escapes: it
// runs to the next blank, or from a quote to the next quote.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace tvx
