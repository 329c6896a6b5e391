// The host and client roles in a session: what the host sends a machine that joins, what it
// does when one leaves, and the dispatcher: which machine may send what, each message decoded,
// then handed to the game (the host's machine events, a client's ApplyHostMessage).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "game/game_hooks.h"
#include "game/machines.h"
#include "net/messages.h"
#include "net/session.h"

namespace detonia {

struct GameState;

// The session id a message for this recipient goes to: 0 for all, the host's id (0, so all,
// before the first area arrived), or the machine's id.
inline int32_t SessionRecipient(const Recipient& to, int32_t hostId) {
  return to.Kind == RecipientKind::All ? 0 : to.Kind == RecipientKind::Host ? hostId : to.Id;
}

class NetPlay : public SessionEvents {
 public:
  NetPlay(GameState& state, GameHooks& hooks) : state_(state), hooks_(hooks) {}

  // The session the events come from; null when none is open.
  void Attach(Session* session) { session_ = session; }
  Session* Current() const { return session_ && session_->IsOpen() ? session_ : nullptr; }

  void OnAddPlayer(const SessionPlayer& player) override;
  void OnDeletePlayer(const SessionPlayer& player, int position) override;
  void OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) override;

  std::function<void(const MsgChat&)> ShowChat;
  // On the host: each machine event just before it is applied (what a recording keeps).
  std::function<void(const MachineEvent&)> HostApplies;
  // The host's own: applies it, and tells HostApplies first.
  void Apply(const MachineEvent& event);

  // Messages refused by their reader or by their sender, and the last reason.
  int Refused() const { return refused_; }
  const std::string& LastRefusal() const { return lastRefusal_; }

 private:
  void Refuse(const std::string& why);
  void HostReceives(const SessionPlayer& from, const Message& message);
  void ClientReceives(const Message& message, int32_t sender);

  GameState& state_;
  GameHooks& hooks_;
  Session* session_ = nullptr;
  int refused_ = 0;
  std::string lastRefusal_;
};

}  // namespace detonia
