// The keys file. Whatever the text, what is read keeps only what the writer can write back, and
// the written file reads back as the same keys and options.
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "ui/input/keys_file.h"

namespace {

bool AllUsable(const detonia::KeysFile& file) {
  for (const auto& [name, value] : file.Options)
    if (!detonia::ValidOptionName(name) || !detonia::ValidOptionValue(value)) return false;
  for (const auto& actions : file.Keys.Actions)
    for (const detonia::ActionBindings& bindings : actions)
      for (const detonia::PhysicalKey& key : bindings.Keys)
        if (!key.Empty() && detonia::ReservedKey(key.Key)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const KeysFile read = ParseKeysFile(text);
  fuzz::Require(AllUsable(read), "only valid options and keys an action may have are read");
  const std::string written = KeysFileText(read);
  const KeysFile again = ParseKeysFile(written);
  fuzz::Require(again == read, "the written file reads back as what was read");
  fuzz::Require(KeysFileText(again) == written, "writing is the same the second time");
  return 0;
}
