// Everything the game does outwardly goes through this interface, so the simulation runs the
// same in the window, in the headless server and in tests: what it shows (GameDisplay), the
// messages it sends and the local keys it reads. Every hook does nothing by default.
#pragma once

#include <cstdint>

#include "game/game_display.h"
#include "game/message_records.h"

namespace detonia {

enum class RecipientKind : uint8_t { All, Host, Machine };
struct Recipient {
  RecipientKind Kind = RecipientKind::All;
  int32_t Id = 0;  // the host's id for Host, the machine's session player id for Machine
};

class GameHooks : public GameDisplay {
 public:
  // Hands a message to the network layer; without a session it goes nowhere.
  virtual void SendMessage(const Recipient&, const Message&) {}
  // The directions and actions held for local player 1 or 2 (no Leave bit), all off while
  // the main window is not the active one.
  virtual uint16_t ReadKeys(int /*localPlayer*/) { return 0; }
};

}  // namespace detonia
