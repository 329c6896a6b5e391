// A client machine without a window or local players: joins a session, mirrors the game from
// what the host sends, and stops on SIGINT, SIGTERM or when the session ends.
#pragma once

#include <optional>

#include "game/bot_lineup.h"
#include <string>
#include <vector>

namespace detonia {

// The session player's name of a machine that only brings computer players.
inline constexpr char DefaultBotMachineName[] = "Computer";

struct HeadlessConfig {
  std::string Address;
  uint16_t Port = 0;
  std::string PlayerName;
  std::string Password;   // from --password-file
  std::string StateFile;  // the mirrored tables, written when it stops
  std::string TraceFile;  // every message received, one line each
  bool FullArea = false;
  std::vector<BotEntry> Bots;  // the machine's players one and two, played by the computer
};

// Reads "--join HOST[:PORT] --name NAME --headless [--state FILE] [--trace FILE]
// [--password-file FILE] [--full-area] [--bots LINEUP]"; an error text when they do not make
// sense. With computer players the name may be left out.
std::optional<HeadlessConfig> ParseHeadlessArguments(const std::vector<std::string>& arguments, std::string& error);

// 0 after a clean stop; 1, with a message, when it could not join or write its files.
int RunHeadlessClient(const HeadlessConfig& config);

}  // namespace detonia
