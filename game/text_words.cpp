/*
 * Cuts text into views without copying, so the results are valid only as long as the caller's
 * characters are.
 */
#include "game/text_words.h"

namespace detonia {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> NonEmptyParts(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const size_t end = text.find_first_of(separators);
    // A separator at the very front gives end 0 and no piece, as at the second comma of "a,,b".
    // With no separator left, substr takes the whole rest.
    if (end != 0) parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

std::vector<std::string_view> Words(std::string_view text) { return NonEmptyParts(text, " \t"); }

}  // namespace detonia
