// What the game needs of a network session: open, close, send, the player list and its events,
// all handled on the caller's thread, one at a time. Connecting and closing never block: they
// are steps that Pump moves along.
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace detonia {

// Session and player names are Latin-1 (game/latin1.h), at most this many characters.
inline constexpr size_t SessionTextCapacity = 64;

struct SessionPlayer {
  int32_t Id = 0;  // never 0
  std::string Name;
};

class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  // A machine joined; also raised once for this machine's own player when the session opens.
  virtual void OnAddPlayer(const SessionPlayer& player) = 0;
  // A machine left; it still stands at `position` in the player list while this runs.
  virtual void OnDeletePlayer(const SessionPlayer& player, int position) = 0;
  // A block of 4 bytes or more from `from`, whose id the host has vouched for.
  virtual void OnMessage(const SessionPlayer& from, int position, std::span<const uint8_t> bytes) = 0;
  // The session ended without being closed here (the host went away); it is closed now.
  virtual void OnSessionLost() {}
  // Joining failed (refused, no answer, network down); the session is closed. The text says why.
  virtual void OnJoinFailed(const std::string& /*why*/) {}
};

enum class SessionPhase {
  Connecting,  // a join waits for the host's welcome
  Open,
  Closing,     // left: what was sent is still being delivered
  Closed,
};

class Session {
 public:
  virtual ~Session() = default;
  virtual SessionPhase Phase() const = 0;
  bool IsOpen() const { return Phase() == SessionPhase::Open; }
  virtual bool IsHost() const = 0;
  virtual SessionPlayer OwnPlayer() const = 0;
  virtual int32_t HostId() const = 0;
  // In joining order on the host; on a client its own player first.
  virtual const std::vector<SessionPlayer>& Players() const = 0;
  // Recipient 0: every other machine; the own id: handled here before Send returns; another
  // id: that machine. Guaranteed, whole and in order. False, with nothing sent, for a block
  // under 4 bytes ("The message form is illegal") or over MaximumBlock, or with no open session.
  virtual bool Send(int32_t recipient, std::span<const uint8_t> bytes) = 0;
  // While held, what is sent waits in the transport and goes out, packed together, when the
  // hold ends: a tick that sends several messages costs one packet per machine, not one per
  // message.
  virtual void HoldSends(bool /*held*/) {}
  // Leaves the session (the others see this machine go) without waiting: IsOpen is false at
  // once, what was sent before is still delivered while Pump runs, and the connections end
  // when it is (or after `lingerMilliseconds`). A connecting join is given up. Safe in any phase.
  virtual void Close(int lingerMilliseconds = 200) = 0;
  // Moves the network along (connecting, keeping connections alive, closing) without handing
  // out events; they wait for the next Poll. Cheap; call it every tick.
  virtual void Pump() = 0;
  // The receive loop: hands every waiting event to the handler, in arrival order. A handler
  // that opens a modal dialog holds the rest until it returns; the loop is never re-entered:
  // a Poll meanwhile only pumps, so what arrives is taken in and waits its turn.
  virtual void Poll() = 0;
  // Sleeps up to `milliseconds`, waking early when something arrives, so that a loop with
  // nothing else to do neither spins nor answers late. Poll hands out what came.
  virtual void Wait(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  // The socket (a file descriptor) that becomes readable when something arrives, for a
  // program that waits in an event loop of its own; -1 when there is none (closed). It may
  // change or end with any call into the session.
  virtual intptr_t ArrivalSocket() const { return -1; }
  // Bytes this machine has put on the wire so far (the transport's headers included).
  virtual uint64_t WireBytes() const = 0;
  // On a host: blocks from clients that went to nobody (of a kind a client may not send or
  // for a machine it may not reach, malformed chat, chat over its machine's rate, or for a
  // machine not there).
  virtual uint64_t DroppedBlocks() const { return 0; }
};

inline constexpr char SessionGuid[] = "{793F14E4-289D-4529-8DD3-283D35FDD228}";
inline constexpr int MaxMachines = 8;
inline constexpr size_t MinimumBlock = 4;
// The largest block a session carries (the largest message, MsgArea, has 1676 bytes); a host
// forwards nothing larger.
inline constexpr size_t MaximumBlock = 2048;

}  // namespace detonia
