/*
 * Keeps the zoom choice and the last played map as text options of the keys file. Loading reads
 * the file and looks up one option, falling back to a default when it is missing or unusable.
 * Saving hands UpdateKeysFile a callback that sets only its own entry. ZoomWord spells the words
 * for both directions, so a saved choice reads back as itself.
 */
#include "ui/view/view_options.h"

#include "game/shipped_maps.h"
#include "ui/input/keys_file.h"

namespace detonia {
namespace {

constexpr const char* ZoomOption = "zoom";
constexpr const char* LastMapOption = "last-map";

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
  // One is not tried: the word "1" and an unknown word such as "4" both end at the fallback below.
  for (const ZoomChoice choice : {ZoomChoice::Two, ZoomChoice::Three, ZoomChoice::Fit})
    if (found->second == ZoomWord(choice)) return choice;
  return ZoomChoice::One;
}

bool SaveZoom(const std::string& directory, ZoomChoice choice) {
  return UpdateKeysFile(directory, [choice](KeysFile& file) { file.Options[ZoomOption] = ZoomWord(choice); });
}

std::string ResolveLastMap(const std::string& directory, const std::filesystem::path& shippedFolder) {
  const KeysFile file = ReadKeysFile(directory);
  if (const auto found = file.Options.find(LastMapOption); found != file.Options.end()) {
    // With an error_code the check returns false instead of throwing, so a path that is gone,
    // unreadable or a folder leads to the arena.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(found->second, ignored)) return found->second;
  }
  return ResolveMapArgument("arena", shippedFolder);
}

bool SaveLastMap(const std::string& directory, const std::string& mapFile) {
  std::error_code failed;
  const std::string full = std::filesystem::absolute(mapFile, failed).lexically_normal().string();
  // On failure absolute gives an empty path, which must not replace the map remembered earlier.
  if (failed) return false;
  return UpdateKeysFile(directory, [&full](KeysFile& file) { file.Options[LastMapOption] = full; });
}

}  // namespace detonia
