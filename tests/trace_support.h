// Reading what the programs leave behind: state reports, as far as every machine knows them,
// and traces, to check that a client got every message meant for it once and in order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/constants.h"
#include "net/sha256.h"
#include "record/state_mirror.h"

namespace detonia::test {

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A recording's body with the end line that vouches for it.
inline std::string Sealed(const std::string& body) { return body + "end " + DigestHex(Sha256(BytesOf(body))) + "\n"; }

// How many lines of a trace carry the message `name` (e.g. "MsgGameOver").
inline size_t MessagesInTrace(const std::string& trace, const std::string& name) {
  const std::string field = " " + name + " ";
  size_t count = 0;
  for (size_t at = trace.find(field); at != std::string::npos; at = trace.find(field, at + 1)) ++count;
  return count;
}

// What a state report says that every machine knows.
inline std::string Mirrored(const std::string& report) { return MirroredStateReport(report); }

struct TraceEntry {
  std::string Who;      // the recipient in a sent trace, the sender in a received one
  std::string Message;  // the name and the bytes
};

inline std::vector<TraceEntry> ReadTrace(const std::string& text) {
  std::vector<TraceEntry> entries;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t tickEnd = line.find(' ');
    const size_t whoEnd = line.find(' ', tickEnd + 1);
    if (tickEnd == std::string::npos || whoEnd == std::string::npos) continue;
    entries.push_back({line.substr(tickEnd + 1, whoEnd - tickEnd - 1), line.substr(whoEnd + 1)});
  }
  return entries;
}

// The lines of a trace whose tick comes after `from` and not after `to`: one round's share.
inline std::string TicksBetween(const std::string& trace, int64_t from, int64_t to) {
  std::istringstream lines(trace);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const int64_t tick = std::stoll(line.substr(0, line.find(' ')));
    if (tick > from && tick <= to) kept += line + "\n";
  }
  return kept;
}

// "" when what a client received from the host (id 1) is exactly what the host's sent trace
// has for one machine (every message to all and to that machine) from some point on to the
// end, with every message to that machine alone among them; else what went wrong.
inline std::string DeliveredOnceInOrder(const std::string& hostSent, const std::string& clientReceived) {
  std::vector<std::string> got;
  for (const TraceEntry& entry : ReadTrace(clientReceived))
    if (entry.Who == "1") got.push_back(entry.Message);
  const std::vector<TraceEntry> sent = ReadTrace(hostSent);
  std::map<std::string, bool> machines;
  for (const TraceEntry& entry : sent)
    if (entry.Who != "all" && entry.Who != "host") machines[entry.Who] = true;
  std::string closest = "no message of the host's was addressed to a machine";
  for (const auto& [id, unused] : machines) {
    std::vector<std::string> share;
    size_t firstOwn = std::string::npos;
    for (const TraceEntry& entry : sent) {
      if (entry.Who != "all" && entry.Who != id) continue;
      if (entry.Who == id && firstOwn == std::string::npos) firstOwn = share.size();
      share.push_back(entry.Message);
    }
    if (got.size() > share.size()) continue;
    const size_t from = share.size() - got.size();
    size_t same = 0;
    while (same < got.size() && got[same] == share[from + same]) ++same;
    if (same == got.size() && firstOwn >= from) return {};
    closest = "as machine " + id + ": " + std::to_string(got.size()) + " received, " + std::to_string(share.size()) +
              " sent, first difference at " + std::to_string(same) +
              (same < got.size() ? ": got " + got[same].substr(0, 60) + ", sent " + share[from + same].substr(0, 60) : "");
  }
  return closest;
}

}  // namespace detonia::test
