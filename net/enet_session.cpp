#include "net/enet_session.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "game/latin1.h"
#include "game/message_records.h"
#include "net/client_blocks.h"
#include "net/enet_datagrams.h"
#include "net/rate_limit.h"
#include "net/session_frames.h"
#include "net/sha256.h"

namespace detonia {

namespace {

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
// A peer's data waiting to be handed out is bounded.
constexpr size_t WaitingDataLimit = 1 << 20;
// A host's table of peers: the machines, and room for many connections still in their
// handshake, so that connections that never say hello do not soon fill it (the one waiting
// longest gives its place up when it is full).
constexpr size_t HostPeers = 64;
static_assert(HostPeers > 2 * MaxMachines);

void EnsureEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) std::atexit(enet_deinitialize);
  });
}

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

std::vector<uint8_t> HelloBytes(const std::string& name, const std::string& password, std::span<const uint8_t> nonce) {
  HelloFrame hello;
  hello.Guid = SessionGuid;
  hello.Version = ProtocolVersion;
  hello.Name = name;
  hello.Proof = HmacSha256(BytesOf(password), nonce);
  return WriteHello(hello);
}

// What a join's error texts call the session: its name, or the address it was sought at.
std::string JoinTarget(const JoinOptions& options) {
  return options.SessionName.empty() ? options.Address + ":" + std::to_string(options.Port)
                                     : Utf8FromLatin1(options.SessionName);
}

class EnetSession;
std::map<ENetHost*, EnetSession*>& InterceptRegistry() {
  static std::map<ENetHost*, EnetSession*> registry;
  return registry;
}
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* event);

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
      const std::vector<uint8_t> frame = WriteRouted(FrameFromHost, own_.Id, bytes);
      if (recipient == 0) {
        for (const auto& [peer, machine] : machines_)
          if (machine.Joined) SendFrame(peer, frame);
      } else if (ENetPeer* peer = PeerOf(recipient)) {
        SendFrame(peer, frame);
      } else {
        return false;
      }
    } else {
      SendFrame(server_, WriteRouted(FrameToHost, recipient, bytes));
    }
    if (!sendsHeld_) enet_host_flush(host_);
    return true;
  }

  void Close(int lingerMilliseconds = 200) override {
    if (phase_ == SessionPhase::Closed) return;
    InterceptRegistry().erase(host_);
    queue_.clear();
    players_.clear();
    machines_.clear();
    refused_.clear();
    arrivals_.clear();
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

  void HoldSends(bool held) override {
    sendsHeld_ = held;
    if (!held && host_) enet_host_flush(host_);
  }

  void Poll() override {
    if (polling_) {
      // Held by a handler: what arrives is taken off the socket, so a watcher of the socket
      // is not woken again and again for it.
      Pump();
      return;
    }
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
    FollowNameLookup();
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
    if (std::exchange(hostSentTooLarge_, false)) {
      if (phase_ == SessionPhase::Connecting) Fail("the host's answer was too large");
      if (phase_ == SessionPhase::Open) queue_.push_back({Queued::Lost, {}, {}});
    }
    if (phase_ == SessionPhase::Connecting && Clock::now() >= deadline_) Fail("no answer from the host");
    if (phase_ == SessionPhase::Closing) FinishClosingIfDone();
  }

  void Wait(int milliseconds) override {
    if (milliseconds <= 0) return;
    if (!host_) {
      Session::Wait(milliseconds);
      return;
    }
    pollfd socket{host_->socket, POLLIN, 0};
    poll(&socket, 1, milliseconds);
  }

  intptr_t ArrivalSocket() const override { return host_ ? intptr_t(host_->socket) : -1; }

  uint64_t WireBytes() const override { return host_ ? host_->totalSentData : wireBytesAtClose_; }

  uint64_t DroppedBlocks() const override { return dropped_; }

  // Host side of opening.
  void StartHosting(const HostOptions& options) {
    sessionName_ = options.SessionName.substr(0, NameLimit);
    password_ = options.Password;
    own_ = {nextId_++, options.PlayerName.substr(0, NameLimit)};
    hostId_ = own_.Id;
    players_ = {own_};
    queue_.push_back({Queued::Add, own_, {}});
    Watch();
  }

  // Client side of opening: starts the handshake; Pump finishes it within the timeout.
  std::string Join(const JoinOptions& options, ENetAddress address) {
    StartJoining(options);
    return Connect(address) ? std::string() : "no connection could be made";
  }

  // The same for a host given by name: looking the name up may take seconds, so it is done on
  // a thread of its own, and Pump connects once the address is known. The joining timeout
  // counts from now; given up meanwhile, the lookup finishes unheard.
  void JoinByName(const JoinOptions& options) {
    StartJoining(options);
    lookup_ = std::make_shared<NameLookup>();
    std::thread([lookup = lookup_, name = options.Address, port = options.Port] {
      ENetAddress address{};
      const bool found = enet_address_set_host(&address, name.c_str()) == 0;
      address.port = port;
      std::lock_guard lock(lookup->Mutex);
      lookup->Address = address;
      lookup->Found = found;
      lookup->Done = true;
    }).detach();
  }

  // Each datagram before ENet reads it; true when it is answered here and ENet is to ignore it.
  bool Intercepted() {
    const std::span<const uint8_t> datagram{host_->receivedData, host_->receivedDataLength};
    if (!isHost_) {
      // ENet leaves a packet over its limit unacknowledged, so the host sends it again and again
      // and nothing after it is ever handed out: the session cannot go on.
      if (server_ && host_->receivedAddress.host == server_->address.host &&
          host_->receivedAddress.port == server_->address.port && LargestPacketIn(datagram) > MaximumFrame)
        hostSentTooLarge_ = true;
      return false;
    }
    if (IsDiscoveryQuery(datagram)) {
      AnswerDiscovery();
      return true;
    }
    if (OpensConnection(datagram)) KeepAPeerFree();
    return false;
  }

 private:
  struct Machine {
    bool Joined = false;
    int32_t Id = 0;
    std::string Name;  // as the session knows it
    std::array<uint8_t, NonceSize> Nonce{};
    std::chrono::steady_clock::time_point Since{};  // connected; for the handshake deadline
    RateLimit Chat = ChatLimit();
    RateLimit Strays = StrayLimit();
  };
  struct Arrival {
    enet_uint32 ConnectId = 0;  // tells a new connection from an earlier one on the same peer
    std::chrono::steady_clock::time_point Since{};
  };
  struct Queued {
    enum Kind { Add, Delete, Message, Lost } What;
    SessionPlayer Player;
    std::vector<uint8_t> Bytes;
  };

  using Clock = std::chrono::steady_clock;

  struct NameLookup {
    std::mutex Mutex;
    bool Done = false;
    bool Found = false;
    ENetAddress Address{};
  };

  void StartJoining(const JoinOptions& options) {
    joinName_ = options.PlayerName.substr(0, NameLimit);
    joinPassword_ = options.Password;
    where_ = JoinTarget(options);
    phase_ = SessionPhase::Connecting;
    deadline_ = Clock::now() + std::chrono::milliseconds(options.TimeoutMilliseconds);
    Watch();
  }

  // Every datagram passes Intercepted first.
  void Watch() {
    InterceptRegistry()[host_] = this;
    host_->intercept = Intercept;
  }

  void AnswerDiscovery() {
    std::vector<uint8_t> answer = WriteDiscoveryAnswer(
        {SessionGuid, ProtocolVersion, int(players_.size()), !password_.empty(), sessionName_});
    ENetBuffer buffer{answer.data(), answer.size()};
    enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
  }

  bool Connect(ENetAddress address) {
    server_ = enet_host_connect(host_, &address, 1, ProtocolVersion);
    if (!server_) return false;
    enet_peer_timeout(server_, TimeoutLimit, TimeoutMinimum, TimeoutMaximum);
    enet_host_flush(host_);
    return true;
  }

  // Connects once a name lookup has found the host's address.
  void FollowNameLookup() {
    if (!lookup_ || phase_ != SessionPhase::Connecting) return;
    ENetAddress address{};
    bool found = false;
    {
      std::lock_guard lock(lookup_->Mutex);
      if (!lookup_->Done) return;
      found = lookup_->Found;
      address = lookup_->Address;
    }
    lookup_.reset();
    if (!found)
      Fail("unknown address");
    else if (!Connect(address))
      Fail("no connection could be made");
  }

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
    arrivals_.clear();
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
    SendFrame(peer, WriteChallenge({machine.Nonce, !password_.empty()}));
    enet_host_flush(host_);
  }

  void Refuse(ENetPeer* peer, const std::string& why) {
    SendFrame(peer, WriteRefuse(why));
    enet_peer_disconnect_later(peer, 0);
    enet_host_flush(host_);
    machines_.erase(peer);
    refused_[peer] = Clock::now() + RefusalGrace;
  }

  void Received(ENetPeer* peer, std::span<const uint8_t> data) {
    if (data.empty()) return;
    if (isHost_) {
      auto found = machines_.find(peer);
      if (found == machines_.end()) return;
      if (!found->second.Joined) {
        if (data[0] == FrameHello) Hello(peer, found->second, ReadHello(data));
        return;
      }
      if (const auto routed = ReadRouted(FrameToHost, data))
        Route(peer, found->second, *routed);
      else
        Stray(peer, found->second);
      return;
    }
    switch (data[0]) {
      case FrameChallenge:
        if (const auto challenge = ReadChallenge(data))
          SendFrame(peer, HelloBytes(joinName_, joinPassword_, challenge->Nonce));
        enet_host_flush(host_);
        break;
      case FrameRefuse: Fail(Utf8FromLatin1(ReadRefuse(data).value_or(std::string()))); break;
      case FrameWelcome: Welcome(ReadWelcome(data)); break;
      case FrameAdded:
        if (const auto player = ReadAdded(data)) queue_.push_back({Queued::Add, *player, {}});
        break;
      case FrameDeleted:
        if (const auto id = ReadDeleted(data)) {
          // Without the host, or without this machine, nothing of the session is left.
          const bool ends = phase_ == SessionPhase::Open && (*id == hostId_ || *id == own_.Id);
          queue_.push_back({ends ? Queued::Lost : Queued::Delete, {*id, {}}, {}});
        }
        break;
      case FrameFromHost:
        if (const auto routed = ReadRouted(FrameFromHost, data))
          queue_.push_back({Queued::Message, {routed->Id, {}}, {routed->Message.begin(), routed->Message.end()}});
        break;
      default: break;
    }
  }

  void Hello(ENetPeer* peer, Machine& machine, const std::optional<HelloFrame>& hello) {
    if (!hello || hello->Guid != SessionGuid) return Refuse(peer, "this is not a Detonia session");
    if (hello->Version != ProtocolVersion) return Refuse(peer, "the host runs another version of Detonia");
    if (!password_.empty() && !SameDigest(hello->Proof, HmacSha256(BytesOf(password_), machine.Nonce)))
      return Refuse(peer, "wrong password");
    machine.Joined = true;
    machine.Id = nextId_++;
    machine.Name = hello->Name.substr(0, NameLimit);  // as every other machine will see it
    const SessionPlayer player{machine.Id, machine.Name};
    SendFrame(peer, WriteWelcome({player.Id, own_.Id, sessionName_, players_}));
    const std::vector<uint8_t> added = WriteAdded(player);
    for (const auto& [other, known] : machines_)
      if (known.Joined && other != peer) SendFrame(other, added);
    enet_host_flush(host_);
    queue_.push_back({Queued::Add, player, {}});
  }

  // A client's message, sent on as coming from that client: chat to the others it names, input
  // and join requests to the host's own dispatcher, nothing else anywhere.
  void Route(ENetPeer* peer, Machine& machine, const RoutedFrame& frame) {
    const std::span<const uint8_t> block = frame.Message;
    if (block.size() > MaximumBlock) return Stray(peer, machine);
    const ClientBlockRoute route = RouteClientBlock(block[0], frame.Id, machine.Id, own_.Id);
    if (route.Stray) return Stray(peer, machine);
    std::optional<MessageBytes> chat;
    if (block[0] == uint8_t(MessageType::Chat)) {
      chat = ChatFromMachine(block, machine.Name);
      if (!chat) return Stray(peer, machine);
      if (!TakeToken(machine.Chat, Clock::now())) {
        ++dropped_;
        return;
      }
    }
    const std::span<const uint8_t> bytes = chat ? chat->View() : block;
    bool delivered = false;
    if (route.ToOthers) {
      const std::vector<uint8_t> forward = WriteRouted(FrameFromHost, machine.Id, bytes);
      if (frame.Id == 0) {
        for (const auto& [other, known] : machines_)
          if (known.Joined && other != peer) SendFrame(other, forward);
        delivered = true;
      } else if (ENetPeer* to = PeerOf(frame.Id)) {
        SendFrame(to, forward);
        delivered = true;
      }
      enet_host_flush(host_);
    }
    if (route.ToHost) {
      queue_.push_back({Queued::Message, {machine.Id, {}}, {bytes.begin(), bytes.end()}});
      delivered = true;
    }
    dropped_ += !delivered;
  }

  // A block no honest client sends goes nowhere; a machine that keeps sending them is closed.
  void Stray(ENetPeer* peer, Machine& machine) {
    ++dropped_;
    if (TakeToken(machine.Strays, Clock::now())) return;
    enet_peer_disconnect_now(peer, 0);
    Forget(peer);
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

  static bool InEnetHandshake(const ENetPeer* peer) {
    switch (peer->state) {
      case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
      case ENET_PEER_STATE_CONNECTION_PENDING:
      case ENET_PEER_STATE_CONNECTION_SUCCEEDED: return true;
      default: return false;
    }
  }

  // ENet tells nothing of a connection until its own handshake is done: when each was first
  // seen is kept here. (ENet gives one up by itself when it goes unanswered; on a bad link an
  // honest one may take seconds.)
  void NoteArrivals() {
    const auto now = Clock::now();
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
      if (!InEnetHandshake(peer)) {
        arrivals_.erase(peer);
        continue;
      }
      Arrival& arrival = arrivals_[peer];
      if (arrival.Since == Clock::time_point{} || arrival.ConnectId != peer->connectID) arrival = {peer->connectID, now};
    }
  }

  // Since when a peer has waited without joining: a refused one counts as waiting longest; a
  // joined machine (also while it leaves) has nothing.
  std::optional<Clock::time_point> WaitingSince(ENetPeer* peer) const {
    if (refused_.contains(peer)) return Clock::time_point::min();
    if (const auto machine = machines_.find(peer); machine != machines_.end())
      return machine->second.Joined ? std::nullopt : std::optional(machine->second.Since);
    if (const auto arrival = arrivals_.find(peer); arrival != arrivals_.end()) return arrival->second.Since;
    return std::nullopt;
  }

  // ENet ignores a new connection when no peer is free, so one is always kept free: the
  // connection that has waited longest without joining gives its peer up, without a word (told,
  // a flood would be back at once).
  void KeepAPeerFree() {
    ENetPeer* oldest = nullptr;
    Clock::time_point oldestSince = Clock::time_point::max();
    NoteArrivals();
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
      if (peer->state == ENET_PEER_STATE_DISCONNECTED) return;
      if (const auto since = WaitingSince(peer); since && *since < oldestSince) {
        oldest = peer;
        oldestSince = *since;
      }
    }
    if (!oldest) return;
    machines_.erase(oldest);
    refused_.erase(oldest);
    arrivals_.erase(oldest);
    enet_peer_reset(oldest);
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

  void Welcome(const std::optional<WelcomeFrame>& welcome) {
    if (phase_ != SessionPhase::Connecting) return;
    if (!welcome) return Fail("the host's answer was damaged");
    phase_ = SessionPhase::Open;
    own_ = {welcome->OwnId, joinName_};
    hostId_ = welcome->HostId;
    sessionName_ = welcome->SessionName;
    players_ = {own_};
    players_.insert(players_.end(), welcome->Others.begin(), welcome->Others.end());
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
    Forget(peer);
  }

  // A machine's connection is gone: the others are told, when it had joined.
  void Forget(ENetPeer* peer) {
    auto found = machines_.find(peer);
    if (found == machines_.end()) return;
    if (found->second.Joined) {
      const int32_t id = found->second.Id;
      queue_.push_back({Queued::Delete, {id, {}}, {}});
      const std::vector<uint8_t> deleted = WriteDeleted(id);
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
  bool sendsHeld_ = false;
  std::shared_ptr<NameLookup> lookup_;  // while a host's name is being looked up
  SessionPhase phase_ = SessionPhase::Open;
  Clock::time_point deadline_{};  // for connecting, then for closing
  uint64_t wireBytesAtClose_ = 0;
  std::vector<SessionPlayer> players_;
  std::map<ENetPeer*, Machine> machines_;
  std::map<ENetPeer*, Clock::time_point> refused_;  // until when a refused peer may stay
  std::map<ENetPeer*, Arrival> arrivals_;  // connections still in ENet's own handshake
  std::deque<Queued> queue_;
  bool polling_ = false;
  bool hostSentTooLarge_ = false;
  uint64_t dropped_ = 0;
};

int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
  const auto found = InterceptRegistry().find(host);
  return found != InterceptRegistry().end() && found->second->Intercepted() ? 1 : 0;
}

void LimitIncoming(ENetHost* host) {
  host->maximumPacketSize = MaximumFrame;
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
  ENetHost* host = enet_host_create(&address, HostPeers, 1, 0, 0);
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
  const std::string where = JoinTarget(options);
  if (options.Address.empty()) {
    result.Error = where + " cannot be opened: unknown address";
    return result;
  }
  ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host) {
    result.Error = where + " cannot be opened: no network";
    return result;
  }
  LimitIncoming(host);
  auto session = std::make_unique<EnetSession>(events, host, false);
  // A written address needs no lookup; a name is looked up without holding the caller.
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options.Address.c_str()) == 0) {
    address.port = options.Port;
    if (std::string error = session->Join(options, address); !error.empty()) {
      result.Error = where + " cannot be opened: " + error;
      return result;
    }
  } else {
    session->JoinByName(options);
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
  std::vector<uint8_t> query = WriteDiscoveryQuery();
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
    const auto answer = ReadDiscoveryAnswer({data, size_t(got)});
    if (!answer || answer->Guid != SessionGuid || answer->Version != ProtocolVersion) continue;
    FoundSession session;
    session.Players = answer->Players;
    session.NeedsPassword = answer->NeedsPassword;
    session.SessionName = answer->SessionName;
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
