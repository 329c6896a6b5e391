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
#include "ui/frame_drawing.h"

namespace detonia {
namespace {

using fuzz::Require;
constexpr int32_t HostSessionId = 1;

class HostLink : public Session {
 public:
  SessionPhase Phase() const override { return SessionPhase::Open; }
  bool IsHost() const override { return false; }
  SessionPlayer OwnPlayer() const override { return {2, "Client"}; }
  int32_t HostId() const override { return HostSessionId; }
  const std::vector<SessionPlayer>& Players() const override { return players_; }
  bool Send(int32_t, std::span<const uint8_t>) override { return true; }
  void Close(int) override {}
  void Pump() override {}
  void Poll() override {}
  uint64_t WireBytes() const override { return 0; }

 private:
  std::vector<SessionPlayer> players_{{2, "Client"}, {HostSessionId, "Host"}};
};

// The view of the area the host last sent, as the window fits it.
class ClippingTarget : public DrawTarget {
 public:
  explicit ClippingTarget(const GameState& state) : state_(state) {}
  void PutPicture(int x, int y, int, int) override { Check(x, y, 40); }
  void PutSmallPicture(int x, int y, int, int) override { Check(x, y, 20); }
  void GroundPutPicture(int x, int y, int, int) override { Check(x, y, 40); }
  void CopyGroundToView() override {}
  void WriteName(int, int, std::string_view) override {}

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
  GameHooks hooks;
  FormShow(state, hooks, 1);
  state.HostRole = false;
  state.ClientRole = true;
  state.ShowNames = state.ShowProfessions = true;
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
    DXTimer1Timer(state, hooks);
    DrawFrame(state, target, true);
  }
  return 0;
}
