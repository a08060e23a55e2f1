#include "tools/scoreserver/score_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

#include "tools/scoreserver/http_request.h"

namespace scoreserver {
namespace {

constexpr size_t kMaxValueLength = 256;

// A refused code answers this whatever the reason (unknown, expired, issued for another name,
// score or course, used by another round), so that a refusal tells nothing about the round a
// code was issued for. The game fetches a fresh code on it and sends the round again.
constexpr const char* kCodeRefused = "unknown code";

std::mutex logLock;
std::function<void(const std::string&)> logSink;

void logLine(const std::string& line) {
  std::lock_guard guard(logLock);
  if (logSink) {
    logSink(line);
  } else {
    std::fprintf(stderr, "scoreserver: %s\n", line.c_str());
  }
}

// A field's name as the answer quotes it: printable ASCII, at most 32 bytes.
std::string quoted(std::string_view key) {
  std::string out;
  for (const char c : key.substr(0, 32)) out += c > 0x20 && c < 0x7f ? c : '?';
  return out;
}

struct Query {
  const std::multimap<std::string, std::string>& values;
  std::optional<std::string> text(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end() || it->second.size() > kMaxValueLength) return std::nullopt;
    return it->second;
  }
  std::optional<int> number(const std::string& key, int low, int high) const {
    const auto value = text(key);
    if (!value) return std::nullopt;
    return wholeNumber(*value, low, high);
  }
};

Answer ok(std::string body = "OK\n") { return Answer{200, std::move(body)}; }
Answer refused(const std::string& why) { return Answer{400, "refused: " + why + "\n"}; }
Answer notFound() { return Answer{404, "not found\n"}; }

// What the store said: stored, refused (400: the request is at fault and sending it again will
// not help), or not stored (500: the server's fault, worth sending again). `round` names the
// round in the log when the code was refused.
Answer outcome(const std::string& why, const std::string& round = {}) {
  if (why.empty()) return ok();
  if (why == "not stored" || why == "no database") return Answer{500, why + "\n"};
  if (isCodeRefusal(why)) {
    logLine("code refused (" + why + "): " + round);
    return refused(kCodeRefused);
  }
  return refused(why);
}

bool validCode(const std::string& code) {
  if (code.size() != 32) return false;
  for (const char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool validVersion(const std::string& version) {
  if (version.empty() || version.size() > 16) return false;
  for (const char c : version)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}

// "p-p-...-p" with 18 values in [low, high].
std::optional<std::array<int, 18>> holeList(const std::string& text, int low, int high) {
  std::array<int, 18> values{};
  size_t start = 0;
  for (int h = 0; h < 18; ++h) {
    const size_t end = text.find('-', start);
    const bool last = h == 17;
    if (last != (end == std::string::npos)) return std::nullopt;
    const auto value = wholeNumber(std::string_view(text).substr(start, last ? std::string::npos : end - start), low, high);
    if (!value) return std::nullopt;
    values[static_cast<size_t>(h)] = *value;
    start = end + 1;
  }
  return values;
}

Answer codeScript(ScoreStore& store, const Query& q) {
  const auto name = normalisedName(q.text("name").value_or(""));
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  if (!name) return refused("name");
  if (!score) return refused("score");
  if (!course || !validCourse(*course)) return refused("course");
  const auto code = store.issueCode(*name, *score, *course);
  if (!code) return Answer{500, "not stored\n"};
  return ok(*code + "\n");
}

Answer boardScript(ScoreStore& store, const Query& q, bool withMachine) {
  RoundRecord round;
  const auto name = normalisedName(q.text("name").value_or(""));
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  const auto code = q.text("code");
  const auto diff = q.number("diff", 0, 2);
  const auto version = q.text("version");
  if (!name) return refused("name");
  if (!score) return refused("score");
  if (!course || !validCourse(*course)) return refused("course");
  if (!code || !validCode(*code)) return refused("code");
  if (!diff) return refused("difficulty");
  if (!version || !validVersion(*version)) return refused("version");
  round.name = *name;
  round.score = *score;
  round.course = *course;
  round.code = *code;
  round.diff = *diff;
  round.version = *version;
  if (withMachine) {
    const auto macos = q.number("macos", 0, 1000000);
    const auto speed = q.text("speed");
    const auto video = q.text("video");
    if (!macos) return refused("system version");
    const auto hz = speed ? unsignedNumber(*speed) : std::nullopt;
    if (!hz) return refused("speed");
    if (!video || video->size() > 128 || !validUtf8(*video)) return refused("video");
    round.withMachine = true;
    round.macos = *macos;
    round.speed = *hz;
    round.video = *video;
  }
  return outcome(store.recordRound(round), "name " + round.name + ", score " + std::to_string(round.score) +
                                              ", course " + std::to_string(round.course) + ", code " + round.code);
}

// The game adds its round's code to the hole results, so a round sent again is kept once; a
// request without one is kept as it comes.
Answer recordHoles(ScoreStore& store, const Query& q, HoleResults& holes, int source) {
  if (q.values.count("code") != 0) {
    const auto code = q.text("code");
    if (!code || !validCode(*code)) return refused("code");
    holes.code = *code;
  }
  return outcome(store.recordHoles(holes, source), "hole results, course " + std::to_string(holes.course) +
                                                       ", code " + holes.code);
}

Answer holesScript(ScoreStore& store, const Query& q) {
  HoleResults holes;
  const auto course = q.number("course", 0, 99);
  const auto pars = q.text("pars");
  const auto strokes = q.text("scores");
  if (!course || !validCourse(*course) || *course == 99) return refused("course");
  const auto parList = pars ? holeList(*pars, 1, 9) : std::nullopt;
  const auto strokeList = strokes ? holeList(*strokes, 1, 99) : std::nullopt;
  if (!parList || !strokeList) return refused("holes");
  holes.course = *course;
  holes.pars = *parList;
  holes.strokes = *strokeList;
  return recordHoles(store, q, holes, 1);
}

Answer holesScript2(ScoreStore& store, const Query& q) {
  HoleResults holes;
  const auto course = q.number("course", 0, 99);
  if (!course || !validCourse(*course) || *course == 99) return refused("course");
  holes.course = *course;
  for (int h = 1; h <= 18; ++h) {
    const auto strokes = q.number("scores" + std::to_string(h), 1, 99);
    const auto par = q.number("pars" + std::to_string(h), 1, 9);
    if (!strokes || !par) return refused("holes");
    holes.strokes[static_cast<size_t>(h - 1)] = *strokes;
    holes.pars[static_cast<size_t>(h - 1)] = *par;
  }
  return recordHoles(store, q, holes, 2);
}

Answer tournamentScript(ScoreStore& store, const Query& q) {
  const auto name = normalisedName(q.text("name").value_or(""));
  const auto score = q.number("score", 1, 999);
  const auto id = q.number("id", 1, 1000000000);
  const auto round = q.number("round", 1, 4);
  if (!name) return refused("name");
  if (!score) return refused("score");
  if (!id) return refused("tournament");
  if (!round) return refused("round");
  return outcome(store.recordTournamentRound(*name, *score, *id, *round));
}

// "Highscores5.txt" -> (5, diff 0); "Highscores1-5.txt" -> (5, 1); "Highscores2-5.txt" -> (5, 2).
Answer boardFile(ScoreStore& store, std::string_view file, int period) {
  constexpr std::string_view kPrefix = "Highscores", kSuffix = ".txt";
  if (file.size() <= kPrefix.size() + kSuffix.size() || file.substr(0, kPrefix.size()) != kPrefix ||
      file.substr(file.size() - kSuffix.size()) != kSuffix)
    return notFound();
  std::string_view middle = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
  int diff = 0;
  if (middle.size() > 2 && (middle[0] == '1' || middle[0] == '2') && middle[1] == '-') {
    diff = middle[0] - '0';
    middle.remove_prefix(2);
  }
  if (middle.size() > 2) return notFound();
  const auto course = wholeNumber(middle, 0, 99);
  if (!course || !validCourse(*course) || middle.front() == '+') return notFound();
  return ok(store.boardText(*course, diff, period));
}

}  // namespace

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard guard(logLock);
  logSink = std::move(sink);
}

Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& values) {
  const Query q{values};
  constexpr std::string_view kRoot = "/Tarnwick2/";
  if (path.size() > 128 || std::string_view(path).substr(0, kRoot.size()) != kRoot) return notFound();
  // Every field once, and no NUL byte anywhere: a value is never cut short or chosen among others.
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it != values.begin() && std::prev(it)->first == it->first) return refused(quoted(it->first) + " given twice");
    if (it->first.find('\0') != std::string::npos || it->second.find('\0') != std::string::npos)
      return refused("NUL byte in " + quoted(it->first));
  }
  const std::string_view rest = std::string_view(path).substr(kRoot.size());
  if (rest == "hashexample.php") return codeScript(store, q);
  if (rest == "newhighscore.php") return boardScript(store, q, true);
  if (rest == "newhighscore2.php") return boardScript(store, q, false);
  if (rest == "hardholes.php") return holesScript(store, q);
  if (rest == "hardholes2.php") return holesScript2(store, q);
  if (rest == "tournament.php") return tournamentScript(store, q);
  if (rest == "tournament/current.txt") {
    const auto t = store.currentTournament();
    if (!t) return notFound();
    char line[128];
    std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%s\n", t->id, t->course, t->par, t->difficulty, t->closing.c_str());
    return ok(line);
  }
  constexpr std::string_view kStandings = "tournament/tournament";
  if (rest.substr(0, kStandings.size()) == kStandings && rest.size() > kStandings.size() + 4 &&
      rest.substr(rest.size() - 4) == ".txt") {
    const auto id = wholeNumber(rest.substr(kStandings.size(), rest.size() - kStandings.size() - 4), 1, 1000000000);
    if (!id) return notFound();
    const auto t = store.tournament(*id);
    if (!t) return notFound();
    return ok(store.standingsText(*t));
  }
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return boardFile(store, rest, -1);
  const std::string_view folder = rest.substr(0, slash);
  const std::string_view file = rest.substr(slash + 1);
  if (folder == "recent") return boardFile(store, file, 0);
  if (folder.substr(0, 6) == "recent" && folder.size() > 6) {
    const auto period = wholeNumber(folder.substr(6), 1, 120);
    if (period && folder[6] != '0' && folder[6] != '+') return boardFile(store, file, *period);
  }
  return notFound();
}

struct ScoreServer::Connection {
  int fd = -1;
  std::string host;
  std::string in;           // bytes read and not yet answered
  std::string out;          // the answer not yet sent
  size_t sent = 0;
  bool closeAfter = false;  // close once `out` has left
  bool peerDone = false;    // the client sent its end of stream
  // Steady-clock nanoseconds: the request under way (and its answer) must be done by `deadline`;
  // `idleUntil` (0: not idle) closes a connection on which no byte of a request has come.
  std::atomic<long long> deadline{0};
  std::atomic<long long> idleUntil{0};
  std::atomic<bool> answering{false};  // an answer is under way
  // Passes the connection from the loop that armed it in epoll to the loop that takes its next
  // event (epoll hands it over; this says so to the memory model and to thread checkers).
  std::atomic<unsigned> handoff{0};
  bool expired = false;  // shut down by the watcher or given up for a newcomer (under the server's lock)
};

namespace {

using Steady = std::chrono::steady_clock;

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

long long afterNs(std::chrono::milliseconds span) {
  return nowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

const char* reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

std::string httpDate() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

std::string response(int status, const std::string& body, bool withBody, bool close, bool allow = false) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\nDate: " + httpDate() +
                     "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\n";
  if (allow) text += "Allow: GET, HEAD\r\n";
  if (close) text += "Connection: close\r\n";
  text += "\r\n";
  if (withBody) text += body;
  return text;
}

// A listening socket of our own, so that the backlog is ours to size.
int listenSocket(const std::string& host, int port, int backlog) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.empty() ? nullptr : host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, backlog) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

int boundPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return -1;
}

std::string hostOf(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  else if (address.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
  return text;
}

// The marker of the listening socket and of the wake-up eventfd in epoll's data.
char listenMark, wakeMark;

}  // namespace

ScoreServer::ScoreServer(ScoreStore& store, ServerLimits limits) : store_(store), limits_(limits) {
  if (limits_.threads == 0) limits_.threads = 1;
}

ScoreServer::~ScoreServer() { stop(); }

int ScoreServer::start(const std::string& host, int port) {
  if (listen_ >= 0) return port_;
  const int fd = listenSocket(host, port, limits_.backlog);
  if (fd < 0) return -1;
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wakeup_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll_ < 0 || wakeup_ < 0) {
    ::close(fd);
    if (epoll_ >= 0) ::close(epoll_);
    if (wakeup_ >= 0) ::close(wakeup_);
    epoll_ = wakeup_ = -1;
    return -1;
  }
  listen_ = fd;
  port_ = boundPort(fd);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    listening_ = true;
  }
  epoll_event wake{};
  wake.events = EPOLLIN;  // level-triggered: once written, it wakes every loop
  wake.data.ptr = &wakeMark;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &wake);
  epoll_event accept{};
  accept.events = EPOLLIN | EPOLLONESHOT;
  accept.data.ptr = &listenMark;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &accept);
  for (unsigned i = 0; i < limits_.threads; ++i) loops_.emplace_back([this] { serve(); });
  watcher_ = std::thread([this] { watchDeadlines(); });
  return port_;
}

bool ScoreServer::run(const std::string& host, int port, const std::function<void(int)>& onListening) {
  if (start(host, port) < 0) return false;
  if (onListening) onListening(port_);
  {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_; });
  }
  stop();
  return true;
}

void ScoreServer::stop() {
  std::lock_guard once(stopping_lock_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (wakeup_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeup_, &one, sizeof one);
  }
  for (std::thread& loop : loops_) loop.join();
  loops_.clear();
  if (watcher_.joinable()) watcher_.join();
  std::set<Connection*> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(open_);
    perHost_.clear();
  }
  for (Connection* c : left) {
    ::close(c->fd);
    delete c;
  }
  for (int* fd : {&listen_, &wakeup_, &epoll_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ScoreServer::serve() {
  epoll_event events[64];
  for (;;) {
    const int n = epoll_wait(epoll_, events, 64, -1);
    if (n < 0 && errno != EINTR) return;
    for (int i = 0; i < n; ++i) {
      void* mark = events[i].data.ptr;
      if (mark == &wakeMark) return;
      if (mark == &listenMark) {
        acceptAll();
      } else {
        auto* c = static_cast<Connection*>(mark);
        c->handoff.load(std::memory_order_acquire);
        handle(c, events[i].events);
      }
    }
  }
}

// Shuts a connection down; its event loop then sees its end and closes it. Under the lock.
void ScoreServer::expire(Connection* c) {
  shutdown(c->fd, SHUT_RDWR);
  c->expired = true;
  ++expiring_;
}

// At the limit a newcomer takes the place of the connection that has waited longest for its
// request (at least 100 ms, with no answer under way), so that slow or idle clients holding every
// connection cannot keep a new one waiting. Under the lock; nullptr when none has waited so long.
ScoreServer::Connection* ScoreServer::longestWaiting() const {
  constexpr auto kLeastWait = std::chrono::milliseconds(100);
  // A connection's wait for its request began one request deadline before its deadline.
  const long long latest = afterNs(limits_.requestDeadline - kLeastWait);
  Connection* oldest = nullptr;
  long long oldestDeadline = latest;
  for (Connection* c : open_) {
    if (c->expired || c->answering) continue;
    const long long deadline = c->deadline;
    if (deadline <= oldestDeadline) {
      oldest = c;
      oldestDeadline = deadline;
    }
  }
  return oldest;
}

bool ScoreServer::full() const { return open_.size() - expiring_ >= limits_.maxConnections; }

// Takes every waiting connection while there is room.
void ScoreServer::acceptAll() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (full() && longestWaiting() == nullptr) {  // newcomers wait in the backlog
        listening_ = false;
        return;
      }
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      // Out of descriptors (or memory): the watcher arms the listening socket again shortly,
      // rather than this loop spinning on a socket it cannot take.
      std::lock_guard lock(mutex_);
      listening_ = false;
      return;
    }
    auto* c = new Connection;
    c->fd = fd;
    c->host = hostOf(address);
    c->deadline = afterNs(limits_.requestDeadline);
    c->idleUntil = afterNs(limits_.idle);
    {
      std::lock_guard lock(mutex_);
      unsigned& fromHost = perHost_[c->host];
      if (fromHost >= limits_.maxPerHost) {
        ::close(fd);
        delete c;
        continue;
      }
      ++fromHost;
      if (full()) {
        if (Connection* oldest = longestWaiting()) expire(oldest);
      }
      open_.insert(c);
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = c;
    c->handoff.fetch_add(1, std::memory_order_release);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }
  std::lock_guard lock(mutex_);
  armListening();
}

// Under the lock.
void ScoreServer::armListening() {
  if (stopping_) return;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.ptr = &listenMark;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, listen_, &event);
  listening_ = true;
}

void ScoreServer::rearm(Connection* c, bool writing) {
  epoll_event event{};
  event.events = (writing ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT;
  event.data.ptr = c;
  const int fd = c->fd;
  c->handoff.fetch_add(1, std::memory_order_release);
  epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
}

// Closed under the lock that the watcher holds while it shuts sockets down, so that it never
// touches a descriptor number already given to another connection.
void ScoreServer::close(Connection* c) {
  {
    std::lock_guard lock(mutex_);
    open_.erase(c);
    if (c->expired) --expiring_;
    const auto host = perHost_.find(c->host);
    if (host != perHost_.end() && --host->second == 0) perHost_.erase(host);
    ::close(c->fd);
    if (!listening_ && !full()) armListening();
  }
  delete c;
}

void ScoreServer::handle(Connection* c, unsigned events) {
  if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0 && c->out.empty()) {
    // Reads while there is room for a head; what lies beyond waits for the answers before it.
    char buffer[4096];
    while (c->in.size() < 2 * http::kMaxHead) {
      const ssize_t n = recv(c->fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c->in.append(buffer, static_cast<size_t>(n));
        c->idleUntil = 0;
        continue;
      }
      if (n == 0) c->peerDone = true;
      if (n < 0 && (errno == EINTR)) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        close(c);
        return;
      }
      break;
    }
  }
  if (!process(c)) close(c);
}

// Answers the requests that have arrived, one after another, and sends the answers. Returns
// false when the connection is to be closed now.
bool ScoreServer::process(Connection* c) {
  for (;;) {
    if (c->sent < c->out.size()) {
      const ssize_t n = send(c->fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        rearm(c, true);
        return true;
      }
      if (n <= 0) return false;
      c->sent += static_cast<size_t>(n);
      continue;
    }
    if (!c->out.empty()) {  // an answer has left
      c->out.clear();
      c->sent = 0;
      c->answering = false;
      if (c->closeAfter) {
        // The client may still be sending what it announced: its unread bytes are dropped and
        // our end is closed first, so that it gets the answer and an end of stream, not a reset.
        shutdown(c->fd, SHUT_WR);
        char drain[4096];
        while (recv(c->fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
        }
        return false;
      }
      // The next request on this connection has a deadline of its own.
      c->deadline = afterNs(limits_.requestDeadline);
      c->idleUntil = c->in.empty() ? afterNs(limits_.idle) : 0;
    }
    const http::HeadResult head = http::parseHead(c->in);
    if (head.kind == http::HeadResult::kIncomplete) {
      if (c->peerDone) return false;
      rearm(c, false);
      return true;
    }
    c->answering = true;
    if (head.kind == http::HeadResult::kBad) {
      c->out = response(head.status, "refused: " + head.why + "\n", true, true);
      c->closeAfter = true;
      continue;
    }
    c->in.erase(0, head.length);
    const http::Head& h = head.head;
    const bool isHead = h.method == "HEAD";
    // No path takes a body: a request that announces one is answered now and its connection
    // closed, never waiting for the body.
    c->closeAfter = !h.keepAlive || h.bodyAnnounced || c->peerDone;
    if (h.method != "GET" && !isHead) {
      c->out = response(405, "only GET\n", true, c->closeAfter, true);
      continue;
    }
    if (h.bodyAnnounced) {
      c->out = response(400, "refused: a request takes no body\n", !isHead, true);
      continue;
    }
    const std::string_view target = h.target;
    const http::QueryResult query = http::parseQuery(http::queryOf(target));
    Answer a;
    if (query.bad) {
      a = Answer{400, "refused: malformed escape in " + quoted(*query.bad) + "\n"};
    } else {
      a = answer(store_, std::string(http::pathOf(target)), query.values);
    }
    c->out = response(a.status, a.body, !isHead, c->closeAfter);
  }
}

// Closes the connections whose request did not arrive (or whose answer did not leave) in time,
// and those left idle. The socket is only shut down: its event loop then sees its end and closes
// it as any other.
void ScoreServer::watchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(50));
    const long long now = nowNs();
    for (Connection* c : open_) {
      const long long idle = c->idleUntil;
      if (!c->expired && (now >= c->deadline || (idle != 0 && now >= idle))) expire(c);
    }
    // At the limit, newcomers wait in the backlog until a connection has waited long enough to
    // give its place up.
    if (!listening_ && (!full() || longestWaiting() != nullptr)) armListening();
  }
}

}  // namespace scoreserver
