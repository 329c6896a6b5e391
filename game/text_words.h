// Reading the plain texts people write (map texts, the keys file, lists on the command line):
// blanks are spaces and tabs.
#pragma once

#include <string_view>
#include <vector>

namespace detonia {

bool IsBlank(char c);
// Without the blanks around it.
std::string_view Trim(std::string_view text);
// The pieces between any of the separators, empty ones left out.
std::vector<std::string_view> NonEmptyParts(std::string_view text, std::string_view separators);
// The words between blanks.
std::vector<std::string_view> Words(std::string_view text);

}  // namespace detonia
