#include "net/enet_session.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "game/latin1.h"
#include "game/message_records.h"
#include "net/rate_limit.h"
#include "net/sha256.h"

namespace detonia {

namespace {

// Frames on the wire; the first byte says which.
enum Frame : uint8_t {
  FrameChallenge = 'C',  // host to a new connection: nonce, password wanted
  FrameHello = 'H',      // answer: game, version, name, proof of the password
  FrameWelcome = 'W',    // host: your id, the host's id, session name, the players so far
  FrameRefuse = 'R',     // host: why not; the connection ends
  FrameAdded = 'A',      // host: a machine joined
  FrameDeleted = 'D',    // host: a machine left
  FrameToHost = 'M',     // client: recipient id, then the message
  FrameFromHost = 'G',   // host: sender id, then the message
};
constexpr char DiscoveryQuery[] = "DTNQ";
constexpr char DiscoveryAnswer[] = "DTNA";
constexpr size_t NonceSize = 16;
constexpr size_t NameLimit = SessionTextCapacity;
// When a peer counts as gone. ENet declares it gone when a reliable command's wait since its
// last sending reaches TimeoutMaximum, or TimeoutMinimum once the command has been sent
// TimeoutLimit times over (its retransmission timeout has grown 32-fold); any acknowledgement
// starts the wait again. ENet doubles a command's retransmission timeout each time it is lost,
// so on a bad link a few losses in a row would be enough; with the timeout kept under
// RetransmitCeiling (below TimeoutMinimum) only a peer from which nothing at all arrives for
// TimeoutMinimum (fast links) to TimeoutMaximum (slow ones) is given up.
constexpr uint32_t TimeoutLimit = 32;
constexpr uint32_t TimeoutMinimum = 5000;
constexpr uint32_t TimeoutMaximum = 10000;
constexpr uint32_t RetransmitCeiling = 1000;
// A connection that has not said hello by then loses its place, and one that was refused
// keeps it no longer than it takes to say why.
constexpr auto HandshakeDeadline = std::chrono::seconds(3);
constexpr auto RefusalGrace = std::chrono::seconds(1);
// Nothing larger than a block and its frame header is taken off the wire, and a peer's data
// waiting to be handed out is bounded.
constexpr size_t PacketLimit = MaximumBlock + 16;
constexpr size_t WaitingDataLimit = 1 << 20;

void EnsureEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) std::atexit(enet_deinitialize);
  });
}

// Little-endian writing and checked reading of frames.
class Writer {
 public:
  explicit Writer(uint8_t kind) { bytes_.push_back(kind); }
  Writer& U8(uint8_t v) { bytes_.push_back(v); return *this; }
  Writer& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  Writer& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Writer& Text(std::string_view text) {
    text = text.substr(0, NameLimit);
    U8(uint8_t(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Writer& Raw(std::span<const uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  bool Ok() const { return ok_; }
  uint8_t U8() { return Need(1) ? data_[at_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return int32_t(v);
  }
  std::string Text() {
    const size_t n = U8();
    if (!Need(n)) return {};
    std::string text(reinterpret_cast<const char*>(data_.data() + at_), n);
    at_ += n;
    return text;
  }
  std::span<const uint8_t> Raw(size_t n) {
    if (!Need(n)) return {};
    auto part = data_.subspan(at_, n);
    at_ += n;
    return part;
  }
  std::span<const uint8_t> Rest() {
    auto part = data_.subspan(std::min(at_, data_.size()));
    at_ = data_.size();
    return part;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || data_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::span<const uint8_t> data_;
  size_t at_ = 0;
  bool ok_ = true;
};

void SendFrame(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

bool SameDigest(std::span<const uint8_t> a, const Digest& b) {
  if (a.size() != b.size()) return false;
  uint8_t difference = 0;  // the same time whatever matches
  for (size_t i = 0; i < b.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

std::vector<uint8_t> HelloFrame(const std::string& name, const std::string& password, std::span<const uint8_t> nonce) {
  Writer hello(FrameHello);
  hello.Text(SessionGuid).U16(ProtocolVersion).Text(name);
  hello.Raw(HmacSha256(BytesOf(password), nonce));
  return hello.Bytes();
}

class EnetSession;
std::map<ENetHost*, EnetSession*>& InterceptRegistry() {
  static std::map<ENetHost*, EnetSession*> registry;
  return registry;
}
int ENET_CALLBACK InterceptDiscovery(ENetHost* host, ENetEvent* event);

class EnetSession : public Session {
 public:
  EnetSession(SessionEvents& events, ENetHost* host, bool isHost) : events_(events), host_(host), isHost_(isHost) {}
  // At exit a session still closing gets its short linger; during play the owner pumps it.
  ~EnetSession() override {
    Close();
    while (phase_ == SessionPhase::Closing) {
      Pump();
      if (phase_ == SessionPhase::Closing) enet_host_service(host_, nullptr, 1);
    }
  }

  SessionPhase Phase() const override { return phase_; }
  bool IsHost() const override { return isHost_; }
  SessionPlayer OwnPlayer() const override { return own_; }
  int32_t HostId() const override { return hostId_; }
  const std::vector<SessionPlayer>& Players() const override { return players_; }

  bool Send(int32_t recipient, std::span<const uint8_t> bytes) override {
    if (phase_ != SessionPhase::Open || bytes.size() < MinimumBlock || bytes.size() > MaximumBlock) return false;
    if (recipient == own_.Id) {
      events_.OnMessage(own_, PositionOf(own_.Id), bytes);
      return true;
    }
    if (isHost_) {
      const std::vector<uint8_t> frame = Writer(FrameFromHost).I32(own_.Id).Raw(bytes).Bytes();
      if (recipient == 0) {
        for (const auto& [peer, machine] : machines_)
          if (machine.Joined) SendFrame(peer, frame);
      } else if (ENetPeer* peer = PeerOf(recipient)) {
        SendFrame(peer, frame);
      } else {
        return false;
      }
    } else {
      SendFrame(server_, Writer(FrameToHost).I32(recipient).Raw(bytes).Bytes());
    }
    enet_host_flush(host_);
    return true;
  }

  void Close(int lingerMilliseconds = 200) override {
    if (phase_ == SessionPhase::Closed) return;
    InterceptRegistry().erase(host_);
    queue_.clear();
    players_.clear();
    machines_.clear();
    refused_.clear();
    if (phase_ == SessionPhase::Connecting) {
      Destroy();
      return;
    }
    // Later: whatever is still queued for a peer is delivered before it is told goodbye.
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer)
      if (peer->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_later(peer, 0);
    enet_host_flush(host_);
    phase_ = SessionPhase::Closing;
    deadline_ = Clock::now() + std::chrono::milliseconds(std::max(lingerMilliseconds, 0));
    FinishClosingIfDone();
  }

  void Poll() override {
    if (polling_) return;
    polling_ = true;
    Pump();
    if (!failure_.empty()) {
      const std::string why = std::exchange(failure_, {});
      events_.OnJoinFailed(why);
    }
    while (phase_ == SessionPhase::Open && !queue_.empty()) {
      Queued next = std::move(queue_.front());
      queue_.pop_front();
      Dispatch(next);
    }
    polling_ = false;
  }

  // Moves everything ENet has received into the queue, and moves connecting and closing on.
  void Pump() override {
    if (phase_ == SessionPhase::Closed) return;
    ENetEvent event;
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: Connected(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (phase_ != SessionPhase::Closing) Received(event.peer, {event.packet->data, event.packet->dataLength});
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT: Disconnected(event.peer); break;
        default: break;
      }
    }
    if (host_) CapRetransmissions();
    if (isHost_ && phase_ == SessionPhase::Open) DropSilentPeers();
    if (phase_ == SessionPhase::Connecting && Clock::now() >= deadline_) Fail("no answer from the host");
    if (phase_ == SessionPhase::Closing) FinishClosingIfDone();
  }

  uint64_t WireBytes() const override { return host_ ? host_->totalSentData : wireBytesAtClose_; }

  // Host side of opening.
  void StartHosting(const HostOptions& options) {
    sessionName_ = options.SessionName.substr(0, NameLimit);
    password_ = options.Password;
    own_ = {nextId_++, options.PlayerName.substr(0, NameLimit)};
    hostId_ = own_.Id;
    players_ = {own_};
    queue_.push_back({Queued::Add, own_, {}});
    InterceptRegistry()[host_] = this;
    host_->intercept = InterceptDiscovery;
  }

  // Client side of opening: starts the handshake; Pump finishes it within the timeout.
  std::string Join(const JoinOptions& options, ENetAddress address) {
    server_ = enet_host_connect(host_, &address, 1, ProtocolVersion);
    if (!server_) return "no connection could be made";
    enet_peer_timeout(server_, TimeoutLimit, TimeoutMinimum, TimeoutMaximum);
    joinName_ = options.PlayerName.substr(0, NameLimit);
    joinPassword_ = options.Password;
    where_ = options.SessionName.empty() ? options.Address + ":" + std::to_string(options.Port)
                                         : Utf8FromLatin1(options.SessionName);
    phase_ = SessionPhase::Connecting;
    deadline_ = Clock::now() + std::chrono::milliseconds(options.TimeoutMilliseconds);
    enet_host_flush(host_);
    return {};
  }

  bool AnswerDiscovery(ENetHost* host) {
    const std::span<const uint8_t> data(host->receivedData, host->receivedDataLength);
    const std::string_view guid(SessionGuid);
    if (data.size() < 4 + guid.size() || std::memcmp(data.data(), DiscoveryQuery, 4) != 0 ||
        std::memcmp(data.data() + 4, guid.data(), guid.size()) != 0)
      return false;
    Writer answer(static_cast<uint8_t>(DiscoveryAnswer[0]));
    answer.Raw(BytesOf(std::string_view(DiscoveryAnswer + 1, 3))).Text(SessionGuid).U16(ProtocolVersion);
    answer.U8(uint8_t(players_.size())).U8(password_.empty() ? 0 : 1).Text(sessionName_);
    ENetBuffer buffer{const_cast<uint8_t*>(answer.Bytes().data()), answer.Bytes().size()};
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return true;
  }

 private:
  struct Machine {
    bool Joined = false;
    int32_t Id = 0;
    std::array<uint8_t, NonceSize> Nonce{};
    std::chrono::steady_clock::time_point Since{};  // connected; for the handshake deadline
    RateLimit Chat = ChatLimit();
  };
  struct Queued {
    enum Kind { Add, Delete, Message, Lost } What;
    SessionPlayer Player;
    std::vector<uint8_t> Bytes;
  };

  using Clock = std::chrono::steady_clock;

  // A join that cannot finish: the reason waits for the next Poll, the connection ends now.
  void Fail(const std::string& why) {
    if (phase_ != SessionPhase::Connecting) return;
    failure_ = where_ + " cannot be opened: " + why;
    Destroy();
  }

  void FinishClosingIfDone() {
    if (ConnectedPeers() == 0 || Clock::now() >= deadline_) Destroy();
  }

  void Destroy() {
    if (host_) {
      InterceptRegistry().erase(host_);
      wireBytesAtClose_ = host_->totalSentData;
      enet_host_destroy(host_);
    }
    host_ = nullptr;
    server_ = nullptr;
    machines_.clear();
    refused_.clear();
    queue_.clear();
    players_.clear();
    phase_ = SessionPhase::Closed;
  }

  size_t ConnectedPeers() const {
    size_t n = 0;
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer)
      n += peer->state != ENET_PEER_STATE_DISCONNECTED;
    return n;
  }

  int PositionOf(int32_t id) const {
    for (size_t i = 0; i < players_.size(); ++i)
      if (players_[i].Id == id) return int(i);
    return -1;
  }

  ENetPeer* PeerOf(int32_t id) const {
    for (const auto& [peer, machine] : machines_)
      if (machine.Joined && machine.Id == id) return peer;
    return nullptr;
  }

  void Dispatch(const Queued& event) {
    switch (event.What) {
      case Queued::Add:
        if (PositionOf(event.Player.Id) < 0) players_.push_back(event.Player);
        events_.OnAddPlayer(event.Player);
        break;
      case Queued::Delete: {
        const int position = PositionOf(event.Player.Id);
        if (position < 0) break;
        events_.OnDeletePlayer(players_[position], position);
        if (const int now = PositionOf(event.Player.Id); now >= 0) players_.erase(players_.begin() + now);
        break;
      }
      case Queued::Message: {
        const int position = PositionOf(event.Player.Id);
        if (position < 0) break;  // it left meanwhile
        events_.OnMessage(players_[position], position, event.Bytes);
        break;
      }
      case Queued::Lost:
        Close();
        events_.OnSessionLost();
        break;
    }
  }

  void Connected(ENetPeer* peer) {
    enet_peer_timeout(peer, TimeoutLimit, TimeoutMinimum, TimeoutMaximum);
    refused_.erase(peer);
    if (!isHost_) return;  // the client waits for the challenge
    size_t machines = 1;
    for (const auto& [other, machine] : machines_) machines += machine.Joined;
    if (machines >= MaxMachines) {
      Refuse(peer, "the session is full");
      return;
    }
    Machine& machine = machines_[peer];
    machine.Since = Clock::now();
    std::random_device random;
    for (uint8_t& byte : machine.Nonce) byte = uint8_t(random());
    SendFrame(peer, Writer(FrameChallenge).Raw(machine.Nonce).U8(password_.empty() ? 0 : 1).Bytes());
    enet_host_flush(host_);
  }

  void Refuse(ENetPeer* peer, const std::string& why) {
    SendFrame(peer, Writer(FrameRefuse).Text(why).Bytes());
    enet_peer_disconnect_later(peer, 0);
    enet_host_flush(host_);
    machines_.erase(peer);
    refused_[peer] = Clock::now() + RefusalGrace;
  }

  void Received(ENetPeer* peer, std::span<const uint8_t> data) {
    if (data.empty()) return;
    Reader frame(data.subspan(1));
    if (isHost_) {
      auto found = machines_.find(peer);
      if (found == machines_.end()) return;
      if (!found->second.Joined) {
        if (data[0] == FrameHello) Hello(peer, found->second, frame);
        return;
      }
      if (data[0] == FrameToHost) Route(found->second.Id, frame);
      return;
    }
    switch (data[0]) {
      case FrameChallenge: {
        const auto nonce = frame.Raw(NonceSize);
        if (frame.Ok()) SendFrame(peer, HelloFrame(joinName_, joinPassword_, nonce));
        enet_host_flush(host_);
        break;
      }
      case FrameRefuse: Fail(Utf8FromLatin1(frame.Text())); break;
      case FrameWelcome: Welcome(frame); break;
      case FrameAdded: {
        SessionPlayer player{frame.I32(), frame.Text()};
        if (frame.Ok() && player.Id != 0) queue_.push_back({Queued::Add, player, {}});
        break;
      }
      case FrameDeleted: {
        const int32_t id = frame.I32();
        if (frame.Ok()) queue_.push_back({Queued::Delete, {id, {}}, {}});
        break;
      }
      case FrameFromHost: {
        const int32_t sender = frame.I32();
        const auto bytes = frame.Rest();
        if (frame.Ok() && bytes.size() >= MinimumBlock)
          queue_.push_back({Queued::Message, {sender, {}}, {bytes.begin(), bytes.end()}});
        break;
      }
      default: break;
    }
  }

  void Hello(ENetPeer* peer, Machine& machine, Reader& frame) {
    const std::string guid = frame.Text();
    const uint16_t version = frame.U16();
    const std::string name = frame.Text();
    const auto proof = frame.Raw(32);
    if (!frame.Ok() || guid != SessionGuid) return Refuse(peer, "this is not a Detonia session");
    if (version != ProtocolVersion) return Refuse(peer, "the host runs another version of Detonia");
    if (!password_.empty() && !SameDigest(proof, HmacSha256(BytesOf(password_), machine.Nonce)))
      return Refuse(peer, "wrong password");
    machine.Joined = true;
    machine.Id = nextId_++;
    const SessionPlayer player{machine.Id, name};
    Writer welcome(FrameWelcome);
    welcome.I32(player.Id).I32(own_.Id).Text(sessionName_).U8(uint8_t(players_.size()));
    for (const SessionPlayer& existing : players_) welcome.I32(existing.Id).Text(existing.Name);
    SendFrame(peer, welcome.Bytes());
    const std::vector<uint8_t> added = Writer(FrameAdded).I32(player.Id).Text(player.Name).Bytes();
    for (const auto& [other, known] : machines_)
      if (known.Joined && other != peer) SendFrame(other, added);
    enet_host_flush(host_);
    queue_.push_back({Queued::Add, player, {}});
  }

  // A client's message, sent on as coming from that client.
  void Route(int32_t sender, Reader& frame) {
    const int32_t recipient = frame.I32();
    const auto bytes = frame.Rest();
    if (!frame.Ok() || bytes.size() < MinimumBlock || bytes.size() > MaximumBlock) return;
    if (bytes[0] == uint8_t(MessageType::Chat)) {
      const auto machine = std::find_if(machines_.begin(), machines_.end(),
                                        [&](const auto& entry) { return entry.second.Id == sender; });
      if (machine != machines_.end() && !TakeToken(machine->second.Chat, Clock::now())) return;
    }
    const std::vector<uint8_t> forward = Writer(FrameFromHost).I32(sender).Raw(bytes).Bytes();
    if (recipient == 0) {
      for (const auto& [peer, machine] : machines_)
        if (machine.Joined && machine.Id != sender) SendFrame(peer, forward);
      queue_.push_back({Queued::Message, {sender, {}}, {bytes.begin(), bytes.end()}});
    } else if (recipient == own_.Id) {
      queue_.push_back({Queued::Message, {sender, {}}, {bytes.begin(), bytes.end()}});
    } else if (ENetPeer* peer = PeerOf(recipient); peer && recipient != sender) {
      SendFrame(peer, forward);
    }
    enet_host_flush(host_);
  }

  // Connections that never finish the handshake would otherwise hold their places for good,
  // and refused ones that vanish until ENet gives them up.
  void DropSilentPeers() {
    const auto now = Clock::now();
    std::erase_if(refused_, [&](const auto& entry) {
      if (now < entry.second) return false;
      if (entry.first->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(entry.first);
      return true;
    });
    for (auto entry = machines_.begin(); entry != machines_.end();) {
      if (!entry->second.Joined && now - entry->second.Since >= HandshakeDeadline) {
        enet_peer_disconnect_now(entry->first, 0);
        entry = machines_.erase(entry);
      } else {
        ++entry;
      }
    }
  }

  // See RetransmitCeiling. ENet keeps its sent reliable commands in the peer, each with its
  // own timeout, and looks at them again at the first one's.
  void CapRetransmissions() {
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
      ENetList& sent = peer->sentReliableCommands;
      if (peer->state == ENET_PEER_STATE_DISCONNECTED || enet_list_empty(&sent)) continue;
      for (ENetListIterator at = enet_list_begin(&sent); at != enet_list_end(&sent); at = enet_list_next(at)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(at);
        command->roundTripTimeout = std::min<enet_uint32>(command->roundTripTimeout, RetransmitCeiling);
      }
      const auto* first = reinterpret_cast<const ENetOutgoingCommand*>(enet_list_begin(&sent));
      const enet_uint32 due = first->sentTime + first->roundTripTimeout;
      if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
    }
  }

  void Welcome(Reader& frame) {
    const int32_t ownId = frame.I32();
    const int32_t hostId = frame.I32();
    const std::string sessionName = frame.Text();
    const int count = frame.U8();
    std::vector<SessionPlayer> others;
    for (int i = 0; i < count && frame.Ok(); ++i) others.push_back({frame.I32(), frame.Text()});
    if (phase_ != SessionPhase::Connecting) return;
    if (!frame.Ok() || ownId == 0 || hostId == 0) return Fail("the host's answer was damaged");
    phase_ = SessionPhase::Open;
    own_ = {ownId, joinName_};
    hostId_ = hostId;
    sessionName_ = sessionName;
    players_ = {own_};
    players_.insert(players_.end(), others.begin(), others.end());
    queue_.push_front({Queued::Add, own_, {}});
  }

  void Disconnected(ENetPeer* peer) {
    refused_.erase(peer);
    if (!isHost_) {
      if (peer != server_) return;
      if (phase_ == SessionPhase::Connecting) Fail("the host closed the connection");
      else if (phase_ == SessionPhase::Open) queue_.push_back({Queued::Lost, {}, {}});
      return;
    }
    auto found = machines_.find(peer);
    if (found == machines_.end()) return;
    if (found->second.Joined) {
      const int32_t id = found->second.Id;
      queue_.push_back({Queued::Delete, {id, {}}, {}});
      const std::vector<uint8_t> deleted = Writer(FrameDeleted).I32(id).Bytes();
      for (const auto& [other, machine] : machines_)
        if (machine.Joined && other != peer) SendFrame(other, deleted);
      enet_host_flush(host_);
    }
    machines_.erase(found);
  }

  SessionEvents& events_;
  ENetHost* host_;
  bool isHost_;
  ENetPeer* server_ = nullptr;
  SessionPlayer own_;
  int32_t hostId_ = 0;
  int32_t nextId_ = 1;
  std::string sessionName_;
  std::string password_;
  std::string joinName_;
  std::string joinPassword_;
  std::string where_;    // the session's name, or the address, for error texts
  std::string failure_;  // why joining failed, until Poll reports it
  SessionPhase phase_ = SessionPhase::Open;
  Clock::time_point deadline_{};  // for connecting, then for closing
  uint64_t wireBytesAtClose_ = 0;
  std::vector<SessionPlayer> players_;
  std::map<ENetPeer*, Machine> machines_;
  std::map<ENetPeer*, Clock::time_point> refused_;  // until when a refused peer may stay
  std::deque<Queued> queue_;
  bool polling_ = false;
};

int ENET_CALLBACK InterceptDiscovery(ENetHost* host, ENetEvent*) {
  const auto found = InterceptRegistry().find(host);
  return found != InterceptRegistry().end() && found->second->AnswerDiscovery(host) ? 1 : 0;
}

void LimitIncoming(ENetHost* host) {
  host->maximumPacketSize = PacketLimit;
  host->maximumWaitingData = WaitingDataLimit;
}

bool ParseTarget(const std::string& target, ENetAddress& address) {
  std::string name;
  return ParseHostAndPort(target, name, address.port) && enet_address_set_host(&address, name.c_str()) == 0;
}

}  // namespace

std::optional<uint16_t> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  unsigned value = 0;
  for (const char digit : text) value = value * 10 + unsigned(digit - '0');
  if (value == 0 || value > 65535) return std::nullopt;
  return uint16_t(value);
}

bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port) {
  host = text;
  port = DefaultPort;
  if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    const auto parsed = ParsePort(std::string_view(text).substr(colon + 1));
    if (!parsed) return false;
    port = *parsed;
  }
  return !host.empty();
}

OpenResult HostEnetSession(const HostOptions& options, SessionEvents& events) {
  EnsureEnet();
  OpenResult result;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = options.Port;
  ENetHost* host = enet_host_create(&address, MaxMachines + 2, 1, 0, 0);
  if (host) LimitIncoming(host);
  if (!host) {
    // Error texts are for people, so UTF-8.
    result.Error = "Session " + Utf8FromLatin1(options.SessionName) + " cannot be opened: port " +
                   std::to_string(options.Port) + " is not free";
    return result;
  }
  auto session = std::make_unique<EnetSession>(events, host, true);
  session->StartHosting(options);
  result.Opened = std::move(session);
  return result;
}

OpenResult JoinEnetSession(const JoinOptions& options, SessionEvents& events) {
  EnsureEnet();
  OpenResult result;
  const std::string where = options.SessionName.empty() ? options.Address + ":" + std::to_string(options.Port)
                                                        : Utf8FromLatin1(options.SessionName);
  ENetAddress address{};
  if (enet_address_set_host(&address, options.Address.c_str()) != 0) {
    result.Error = where + " cannot be opened: unknown address";
    return result;
  }
  address.port = options.Port;
  ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host) {
    result.Error = where + " cannot be opened: no network";
    return result;
  }
  LimitIncoming(host);
  auto session = std::make_unique<EnetSession>(events, host, false);
  if (std::string error = session->Join(options, address); !error.empty()) {
    result.Error = where + " cannot be opened: " + error;
    return result;
  }
  result.Opened = std::move(session);
  return result;
}

uint16_t FreeLoopbackPort() {
  EnsureEnet();
  ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (socket == ENET_SOCKET_NULL) return 0;
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = 0;
  if (enet_socket_bind(socket, &address) != 0 || enet_socket_get_address(socket, &address) != 0) address.port = 0;
  enet_socket_destroy(socket);
  return address.port;
}

SessionSearch::~SessionSearch() { Stop(); }

void SessionSearch::Start(const std::vector<std::string>& targets, int waitMilliseconds) {
  Stop();
  EnsureEnet();
  found_.clear();
  ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (socket == ENET_SOCKET_NULL) return;
  enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
  enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
  socket_ = intptr_t(socket);
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMilliseconds, 0));
  std::vector<uint8_t> query(DiscoveryQuery, DiscoveryQuery + 4);
  query.insert(query.end(), SessionGuid, SessionGuid + std::strlen(SessionGuid));
  for (const std::string& target : targets) {
    ENetAddress address{};
    if (!ParseTarget(target, address)) continue;
    ENetBuffer buffer{query.data(), query.size()};
    enet_socket_send(socket, &address, &buffer, 1);
  }
}

std::vector<FoundSession> SessionSearch::Poll() {
  std::vector<FoundSession> fresh;
  if (Done()) return fresh;
  const bool last = std::chrono::steady_clock::now() >= deadline_;
  const auto socket = ENetSocket(socket_);
  while (true) {
    uint8_t data[512];
    ENetBuffer buffer{data, sizeof data};
    ENetAddress from{};
    const int got = enet_socket_receive(socket, &from, &buffer, 1);
    if (got == 0 || got == -1) break;  // nothing waiting, or the socket failed
    if (got < 4 || std::memcmp(data, DiscoveryAnswer, 4) != 0) continue;
    Reader answer(std::span<const uint8_t>(data + 4, size_t(got) - 4));
    const std::string guid = answer.Text();
    const uint16_t version = answer.U16();
    FoundSession session;
    session.Players = answer.U8();
    session.NeedsPassword = answer.U8() != 0;
    session.SessionName = answer.Text();
    if (!answer.Ok() || guid != SessionGuid || version != ProtocolVersion) continue;
    char ip[64] = {};
    enet_address_get_host_ip(&from, ip, sizeof ip);
    session.Address = ip;
    session.Port = from.port;
    const bool known = std::any_of(found_.begin(), found_.end(), [&](const FoundSession& s) {
      return s.Address == session.Address && s.Port == session.Port;
    });
    if (known) continue;
    found_.push_back(session);
    fresh.push_back(session);
  }
  if (last) Stop();
  return fresh;
}

bool SessionSearch::Done() const { return socket_ == -1; }

void SessionSearch::Stop() {
  if (socket_ != -1) enet_socket_destroy(ENetSocket(socket_));
  socket_ = -1;
}

}  // namespace detonia
