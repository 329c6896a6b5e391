// "keys.cfg": the player's own keys and pad buttons, and the options other parts of the
// program keep beside them. A plain text file in the start folder, next to "bomber.cfg";
// docs/keys-file.md describes it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "ui/input/key_assignment.h"

namespace detonia {

inline constexpr const char* KeysFileName = "keys.cfg";
inline constexpr const char* KeysFileHeader = "detonia-keys 1";

struct KeysFile {
  KeyAssignment Keys = DefaultKeyAssignment();
  // "option NAME VALUE" lines, by NAME. Whoever owns an option reads and sets it here; every
  // rewrite of the file keeps all of them, known or not.
  std::map<std::string, std::string> Options;
  bool operator==(const KeysFile&) const = default;
};

// NAME: 1 to 64 of A-Z a-z 0-9 . _ -; VALUE: up to 256 printable characters (spaces inside
// are kept, around it dropped). Options that break these rules are neither read nor written.
bool ValidOptionName(std::string_view name);
bool ValidOptionValue(std::string_view value);

// Never fails: a text that is not a keys file gives the defaults and no options; an action
// whose line is missing or damaged keeps its defaults; unknown lines are skipped.
KeysFile ParseKeysFile(std::string_view text);
std::string KeysFileText(const KeysFile& file);

// Without a file, or when it cannot be read, the defaults.
KeysFile ReadKeysFile(const std::string& directory);
// Replaces the file as a whole (written beside it, then renamed over it). False, never an
// exception, when it cannot be written.
bool WriteKeysFile(const std::string& directory, const KeysFile& file);
// How each part of the program saves its own part: reads the file as it is now, lets `change`
// alter it and writes it back, so what others saved meanwhile stays.
bool UpdateKeysFile(const std::string& directory, const std::function<void(KeysFile&)>& change);

}  // namespace detonia
