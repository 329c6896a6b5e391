// A client takes whatever positions a host sends, as long as the messages decode: the drawing
// must cope with the farthest of them.
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <vector>

#include "game/area_map.h"
#include "game/game_state.h"
#include "net/messages.h"
#include "net/net_play.h"
#include "host_link_stand_in.h"
#include "test_support.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/qt_draw_target.h"

namespace detonia {
namespace {

using test::HostSessionId;

using HostLink = test::HostLinkStandIn;

class Client {
 public:
  Client() {
    state.ClientRole = true;
    state.ShowNames = state.ShowProfessions = true;
    play.Attach(&link);
    target.Initialize(LoadAtlas(), LoadTitlePicture());
  }
  void Receive(const Message& message) {
    const MessageBytes bytes = EncodeMessage(message);
    const int refusedBefore = play.Refused();
    play.OnMessage({HostSessionId, "Host"}, 1, bytes.View());
    ASSERT_EQ(play.Refused(), refusedBefore) << play.LastRefusal();
  }
  QImage Draw() {
    target.Fit(state.Area.Width * CellPixels, state.Area.Height * CellPixels);
    state.GroundDirty = true;
    DrawFrame(state, target, true);
    return target.View().copy();
  }

  GameState state;
  OfflineHooks hooks;
  HostLink link;
  NetPlay play{state, hooks};
  QtDrawTarget target;
};

MsgPlayerCreated Player(uint8_t slot, uint32_t x, uint32_t y) {
  MsgPlayerCreated created{slot, {}, 1, ClassBomber, x, y};
  created.Name.Assign("Far away");
  return created;
}

// Players and bombs beyond every edge of the view, as far as the messages reach, change no
// pixel of the frame: it equals the frame of the same game without them.
TEST(HostileHost, PositionsFarOutsideTheViewDrawNothing) {
  Client fair;
  Client hostile;
  for (Client* client : {&fair, &hostile}) {
    client->Receive(MsgSettings{true, true});
    client->Receive(MsgArea{test::OpenField()});
    client->Receive(Player(1, 40, 40));
    client->Receive(MsgBombPlaced{1, 80, 80, 2});
  }
  const std::vector<std::pair<int32_t, int32_t>> bombs = {
      {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 80},  {80, INT_MIN},    {INT_MAX, 80},
      {80, INT_MAX},      {-1000000, 40},     {40, -1000000}, {INT_MIN + 1, 0}, {0, INT_MAX - 39}};
  for (size_t i = 0; i < bombs.size(); ++i) {
    const uint8_t slot = uint8_t(2 + i);
    hostile.Receive(MsgBombPlaced{slot, bombs[i].first, bombs[i].second, 255});
    hostile.Receive(MsgBombStage{slot, 1});  // in flames, so its arms are drawn too
  }
  hostile.Receive(Player(2, 0xFFFFFFFF, 0xFFFFFFFF));
  hostile.Receive(Player(3, 65535, 0));
  MsgPlayerMoves moves;
  moves.Count = 2;
  moves.Entries[0] = {3, 65535, 40, LastAliveFrame};
  moves.Entries[1] = {4, 40, 65535, DeadFrame};  // a slot never created: moved, not drawn
  hostile.Receive(moves);
  hostile.Receive(MsgFlagCarriers{{2, 3, 0, 0}});
  fair.Receive(MsgFlagCarriers{{0, 0, 0, 0}});

  const QImage expected = fair.Draw();
  // The flags carried far away are not drawn at their bases either.
  Client reference;
  reference.state = fair.state;
  reference.state.Area.BaseX[0] = reference.state.Area.BaseX[1] = AbsentTeam;
  reference.state.Area.BaseY[0] = reference.state.Area.BaseY[1] = AbsentTeam;
  EXPECT_EQ(hostile.Draw(), reference.Draw());
  EXPECT_NE(expected, reference.Draw()) << "the fair flags are drawn";
}

}  // namespace
}  // namespace detonia
