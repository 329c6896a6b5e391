/*
 * Translates the zoom choice to and from the word stored in the keys file. LoadZoom compares the
 * stored word with what ZoomWord gives for each choice but One, which is the answer when nothing
 * matches.
 */
#include "ui/view_options.h"

#include "ui/keys_file.h"

namespace detonia {
namespace {

constexpr const char* ZoomOption = "zoom";

const char* ZoomWord(ZoomChoice choice) {
  switch (choice) {
    case ZoomChoice::Two: return "2";
    case ZoomChoice::Three: return "3";
    case ZoomChoice::Fit: return "fit";
    case ZoomChoice::One: break;
  }
  return "1";
}

}  // namespace

int ZoomFactor(ZoomChoice choice) {
  switch (choice) {
    case ZoomChoice::One: return 1;
    case ZoomChoice::Two: return 2;
    case ZoomChoice::Three: return 3;
    case ZoomChoice::Fit: break;
  }
  return 0;
}

ZoomChoice LoadZoom(const std::string& directory) {
  const KeysFile file = ReadKeysFile(directory);
  const auto found = file.Options.find(ZoomOption);
  if (found == file.Options.end()) return ZoomChoice::One;
  for (const ZoomChoice choice : {ZoomChoice::Two, ZoomChoice::Three, ZoomChoice::Fit})
    if (found->second == ZoomWord(choice)) return choice;
  return ZoomChoice::One;
}

bool SaveZoom(const std::string& directory, ZoomChoice choice) {
  // The callback changes one entry of the KeysFile it is given: the subscript adds the option when
  // it is missing and overwrites it otherwise.
  return UpdateKeysFile(directory, [choice](KeysFile& file) { file.Options[ZoomOption] = ZoomWord(choice); });
}

}  // namespace detonia
