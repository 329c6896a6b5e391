/*
 * Times encoding and decoding separately for one record of each message type. Both benchmarks take
 * the type number as their argument and get their record from Sample before the timed loop, so the
 * codec call is measured and the building of the record is not. The decoder is fed what the
 * encoder wrote, so its figures are for well-formed input. A label with the message's name makes
 * the numbered runs readable.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "net/messages.h"

namespace detonia {
namespace {

// A full, valid record of the given type (1..15); MsgPlayerMoves carries all eight players.
Message Sample(int type) {
  switch (static_cast<MessageType>(type)) {
    case MessageType::Area: {
      MsgArea m;
      m.Area.Name.Assign("Benchmark harbour");
      m.Area.Width = 20;
      m.Area.Height = 20;
      // Bases run diagonally and stay inside the 20 by 20 area: index 0 is at (2, 19), index 3 at
      // (17, 4).
      for (int t = 0; t < TeamCount; ++t) {
        m.Area.BaseX[t] = static_cast<uint8_t>(2 + 5 * t);
        m.Area.BaseY[t] = static_cast<uint8_t>(19 - 5 * t);
      }
      return m;
    }
    case MessageType::PlayerMoves: {
      MsgPlayerMoves m;
      m.Count = PlayerSlotCount;
      for (int k = 0; k < PlayerSlotCount; ++k)
        m.Entries[k] = {static_cast<uint8_t>(k + 1), static_cast<uint16_t>(40 * k + 3),
                        static_cast<uint16_t>(800 - 40 * k), static_cast<uint8_t>(k)};
      return m;
    }
    case MessageType::SetCell:
      return MsgSetCell{BlockLayer, 12, 7, BlockMine};
    case MessageType::JoinRequest: {
      MsgJoinRequest m{1, {}, BlueTeam, ClassEngineer};
      m.Name.Assign("Player with a long name");
      return m;
    }
    case MessageType::PlayerCreated: {
      MsgPlayerCreated m{5, {}, YellowTeam, ClassBomber, 440, 360};
      m.Name.Assign("Player with a long name");
      return m;
    }
    case MessageType::BombPlaced:
      return MsgBombPlaced{33, 280, 520, 4};
    case MessageType::BombStage:
      return MsgBombStage{33, 2};
    case MessageType::BombRemoved:
      return MsgBombRemoved{33};
    case MessageType::Input:
      return MsgInput{InputUp | InputActionOne, InputLeft};
    case MessageType::Scores:
      return MsgScores{
          {TeamScore{3, 120, 2}, TeamScore{5, 180, 1}, TeamScore{0, 40, 4}, TeamScore{1, 60, 3}}};
    case MessageType::PlayerRemoved:
      return MsgPlayerRemoved{6};
    case MessageType::FlagCarriers:
      return MsgFlagCarriers{{0, 4, 0, 8}};
    case MessageType::Settings:
      return MsgSettings{true, true};
    case MessageType::Chat: {
      MsgChat m;
      m.Sender.Assign("Player with a long name");
      // The text fills its whole capacity, so this is the longest chat text to copy.
      m.Text.Assign(std::string(ChatCapacity, 'c'));
      return m;
    }
    case MessageType::GameOver:
      return MsgGameOver{{true, true, false, true}};
  }
  // A number that matches no case ends here with a default Message.
  return {};
}

void BM_Encode(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const Message message = Sample(type);
  for (auto _ : state) {
    MessageBytes bytes = EncodeMessage(message);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetLabel(std::string(MessageName(static_cast<uint8_t>(type))));
}
BENCHMARK(BM_Encode)->DenseRange(1, MessageTypeCount);

void BM_Decode(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const MessageBytes bytes = EncodeMessage(Sample(type));
  for (auto _ : state) {
    DecodeResult result = DecodeMessage(bytes.View());
    benchmark::DoNotOptimize(result);
  }
  // Checked once, outside the timing: a refused record would leave early and look fast, so the run
  // is marked as failed instead.
  if (!DecodeMessage(bytes.View()).Valid) state.SkipWithError("sample refused");
  state.SetLabel(std::string(MessageName(static_cast<uint8_t>(type))));
}
BENCHMARK(BM_Decode)->DenseRange(1, MessageTypeCount);

}  // namespace
}  // namespace detonia
