// A client in a session whose host sends anything that decodes: a run of message blocks (each
// a 2-byte little-endian length and its bytes) goes through the real dispatcher, each followed
// by a tick and a drawn frame. The drawing target checks that every picture the frame puts
// down is clipped to the view, which is what keeps a hostile position from writing past an
// image.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/round.h"
#include "game/tick.h"
#include "net/net_play.h"
#include "tests/host_link_stand_in.h"
#include "ui/view/frame_drawing.h"

namespace detonia {
namespace {

using fuzz::Require;
using test::HostSessionId;

using HostLink = test::HostLinkStandIn;

// The view of the area the host last sent, as the window fits it.
class ClippingTarget : public DrawTarget {
 public:
  explicit ClippingTarget(const GameState& state) : state_(state) {}
  void PutPicture(int x, int y, int, int) override { Check(x, y, 40); }
  void PutSmallPicture(int x, int y, int, int) override { Check(x, y, 20); }
  void GroundPutPicture(int x, int y, int, int) override { Check(x, y, 40); }
  void CopyGroundToView() override {}
  void CopyGroundToView(const PixelRect&) override {}
  void WriteName(int, int, std::string_view) override {}
  PixelRect NameRect(int x, int y, std::string_view) override { return {x, y, 0, 0}; }

 private:
  void Check(int x, int y, int size) const {
    const int width = std::max(state_.Area.Width * CellPixels, 1);
    const int height = std::max(state_.Area.Height * CellPixels, 1);
    const SquareClip clip = ClipSquare(x, y, size, width, height);
    if (clip.Empty()) return;
    Require(clip.Left >= 0 && clip.Top >= 0 && clip.Right <= size && clip.Bottom <= size, "clip inside the picture");
    // Widened: the sums themselves must not be what overflows.
    Require(int64_t(x) + clip.Left >= 0 && int64_t(x) + clip.Right <= width, "clip inside the view's columns");
    Require(int64_t(y) + clip.Top >= 0 && int64_t(y) + clip.Bottom <= height, "clip inside the view's rows");
  }
  const GameState& state_;
};

}  // namespace
}  // namespace detonia

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  GameState state;
  OfflineHooks hooks;
  FormShow(state, hooks, 1);
  state.HostRole = false;
  state.ClientRole = true;
  state.ShowNames = state.ShowProfessions = state.TeamMarks = true;
  HostLink link;
  NetPlay play(state, hooks);
  play.Attach(&link);
  ClippingTarget target(state);
  std::span<const uint8_t> rest(data, size);
  while (rest.size() >= 2) {
    const size_t length = std::min<size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
    play.OnMessage({HostSessionId, "Host"}, 1, rest.subspan(2, length));
    Require(state.ClientRole && !state.HostRole, "a client stays a client");
    rest = rest.subspan(2 + length);
    DXTimer1Timer(state, hooks, {});
    DrawFrame(state, target, true);
  }
  return 0;
}
