// Machines that speak ENet and our session frames themselves, so a test can send the host
// whatever it likes (frames cut short, too long, out of turn, in floods, or nothing at all),
// and answer a joining machine as no honest host would.
#pragma once

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "net/enet_session.h"
#include "net/session_frames.h"
#include "net/sha256.h"

namespace detonia::test {

class RawClient {
 public:
  // Opens `connections` connections to the host at once (one is the usual).
  explicit RawClient(uint16_t port, size_t connections = 1) {
    host_ = enet_host_create(nullptr, connections, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    for (size_t i = 0; i < connections; ++i) peers_.push_back(enet_host_connect(host_, &address, 1, 0));
  }
  ~RawClient() { enet_host_destroy(host_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Send(const std::vector<uint8_t>& frame, size_t connection = 0) {
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peers_[connection], 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
  }
  // Services the connections; true once a frame of the given kind arrived. The last
  // challenge's nonce is kept for a hello.
  bool Service(uint8_t awaited = 0) {
    ENetEvent event;
    bool seen = false;
    while (enet_host_service(host_, &event, 0) > 0)
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const uint8_t* frame = event.packet->data;
        const size_t size = event.packet->dataLength;
        if (size > 0) {
          seen = seen || frame[0] == awaited;
          if (frame[0] == 'C' && size >= 17) Nonce.assign(frame + 1, frame + 17);
          ++Received[frame[0]];
        }
        enet_packet_destroy(event.packet);
      }
    return seen;
  }
  // Connections the host has accepted and not yet ended.
  size_t Connected() const {
    return size_t(std::count_if(peers_.begin(), peers_.end(),
                                [](const ENetPeer* peer) { return peer->state == ENET_PEER_STATE_CONNECTED; }));
  }
  // Gives up every connection that is not yet accepted, without a word to the host.
  void AbandonPending() {
    for (ENetPeer* peer : peers_)
      if (peer->state != ENET_PEER_STATE_CONNECTED) enet_peer_reset(peer);
  }

  std::vector<uint8_t> Nonce;
  std::array<int, 256> Received{};

  // A hello for this game and version; `proof` is the answer to the challenge.
  static std::vector<uint8_t> Hello(const std::string& name = "Bad", const std::vector<uint8_t>& proof = {}) {
    const std::string guid = SessionGuid;
    std::vector<uint8_t> frame{'H', uint8_t(guid.size())};
    frame.insert(frame.end(), guid.begin(), guid.end());
    frame.push_back(uint8_t(ProtocolVersion & 0xFF));
    frame.push_back(uint8_t(ProtocolVersion >> 8));
    frame.push_back(uint8_t(name.size()));
    frame.insert(frame.end(), name.begin(), name.end());
    std::vector<uint8_t> answer = proof;
    answer.resize(32);
    frame.insert(frame.end(), answer.begin(), answer.end());
    return frame;
  }
  // The proof that answers `nonce` with `password`.
  static std::vector<uint8_t> Proof(const std::string& password, const std::vector<uint8_t>& nonce) {
    const Digest digest = HmacSha256(BytesOf(password), nonce);
    return {digest.begin(), digest.end()};
  }
  static std::vector<uint8_t> ToHost(int32_t recipient, const std::vector<uint8_t>& message) {
    std::vector<uint8_t> frame(5 + message.size());
    frame[0] = 'M';
    for (int i = 0; i < 4; ++i) frame[1 + i] = uint8_t(uint32_t(recipient) >> (8 * i));
    std::copy(message.begin(), message.end(), frame.begin() + 5);
    return frame;
  }

 private:
  ENetHost* host_;
  std::vector<ENetPeer*> peers_;
};

// A host on loopback for one joining machine: it challenges each connection and counts the
// hellos; what it sends after that is the test's.
class RawHost {
 public:
  explicit RawHost(uint16_t port) {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    host_ = enet_host_create(&address, 1, 1, 0, 0);
  }
  ~RawHost() {
    if (host_) enet_host_destroy(host_);
  }
  RawHost(const RawHost&) = delete;
  RawHost& operator=(const RawHost&) = delete;

  bool Listening() const { return host_ != nullptr; }
  void Service() {
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        peer_ = event.peer;
        Send(WriteChallenge({}));
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        Hellos += event.packet->dataLength > 0 && event.packet->data[0] == FrameHello;
        enet_packet_destroy(event.packet);
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        peer_ = nullptr;
      }
    }
  }
  void Send(const std::vector<uint8_t>& frame) {
    if (!peer_) return;
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
  }

  int Hellos = 0;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

}  // namespace detonia::test
