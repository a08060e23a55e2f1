#include "tools/scoreserver/score_server.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace scoreserver {
namespace {

constexpr size_t kMaxValueLength = 256;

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
// not help), or not stored (500: the server's fault, worth sending again).
Answer outcome(const std::string& why) {
  if (why.empty()) return ok();
  if (why == "not stored" || why == "no database") return Answer{500, why + "\n"};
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
  const auto name = q.text("name");
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  if (!name || !validName(*name)) return refused("name");
  if (!score) return refused("score");
  if (!course || !validCourse(*course)) return refused("course");
  const auto code = store.issueCode(*name, *score, *course);
  if (!code) return Answer{500, "not stored\n"};
  return ok(*code + "\n");
}

Answer boardScript(ScoreStore& store, const Query& q, bool withMachine) {
  RoundRecord round;
  const auto name = q.text("name");
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  const auto code = q.text("code");
  const auto diff = q.number("diff", 0, 2);
  const auto version = q.text("version");
  if (!name || !validName(*name)) return refused("name");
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
  return outcome(store.recordRound(round));
}

// The game adds its round's code to the hole results, so a round sent again is kept once; a
// request without one is kept as it comes.
Answer recordHoles(ScoreStore& store, const Query& q, HoleResults& holes, int source) {
  if (q.values.count("code") != 0) {
    const auto code = q.text("code");
    if (!code || !validCode(*code)) return refused("code");
    holes.code = *code;
  }
  return outcome(store.recordHoles(holes, source));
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
  const auto name = q.text("name");
  const auto score = q.number("score", 1, 999);
  const auto id = q.number("id", 1, 1000000000);
  const auto round = q.number("round", 1, 4);
  if (!name || !validName(*name)) return refused("name");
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

Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& values) {
  const Query q{values};
  constexpr std::string_view kRoot = "/Tarnwick2/";
  if (path.size() > 128 || std::string_view(path).substr(0, kRoot.size()) != kRoot) return notFound();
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
  int socket = -1;
  bool waiting = true;  // a request is expected: the deadline runs
  std::chrono::steady_clock::time_point deadline;
};

namespace {

using Steady = std::chrono::steady_clock;

void notifyConnection(void* cls, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
  auto* server = static_cast<ScoreServer*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    auto* c = new ScoreServer::Connection;
    *socketContext = c;
    server->opened(c, info ? info->connect_fd : -1);
  } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    auto* c = static_cast<ScoreServer::Connection*>(*socketContext);
    *socketContext = nullptr;
    if (c) {
      server->closed(c);
      delete c;
    }
  }
}

ScoreServer::Connection* connectionOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ScoreServer::Connection*>(info->socket_context) : nullptr;
}

// The answer is sent: the next request on a kept-alive connection has the deadline again.
void requestCompleted(void* cls, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode) {
  *requestContext = nullptr;
  if (ScoreServer::Connection* c = connectionOf(connection)) static_cast<ScoreServer*>(cls)->arm(c, true);
}

MHD_Result collectValue(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value,
                        size_t valueSize) {
  auto* values = static_cast<std::multimap<std::string, std::string>*>(cls);
  values->emplace(std::string(key, keySize), value ? std::string(value, valueSize) : std::string());
  return MHD_YES;
}

MHD_Result queueText(MHD_Connection* connection, unsigned status, const std::string& body) {
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result handleRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                         const char*, size_t* uploadSize, void** requestContext) {
  auto* server = static_cast<ScoreServer*>(cls);
  static int headersSeen;
  if (*requestContext == nullptr) {  // the head is in: the request arrived within its deadline
    *requestContext = &headersSeen;
    if (ScoreServer::Connection* c = connectionOf(connection)) server->arm(c, false);
    return MHD_YES;
  }
  if (*uploadSize != 0) {  // a body is never used: read and dropped
    *uploadSize = 0;
    return MHD_YES;
  }
  if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
    return queueText(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "only GET\n");
  std::multimap<std::string, std::string> values;
  MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, collectValue, &values);
  const Answer a = answer(server->store(), url ? url : "", values);
  return queueText(connection, static_cast<unsigned>(a.status), a.body);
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
      close(fd);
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

}  // namespace

ScoreServer::ScoreServer(ScoreStore& store, ServerLimits limits) : store_(store), limits_(limits) {}

ScoreServer::~ScoreServer() { stop(); }

void ScoreServer::opened(Connection* c, int socket) {
  std::lock_guard lock(mutex_);
  c->socket = socket;
  c->waiting = true;
  c->deadline = Steady::now() + limits_.requestDeadline;
  open_[c] = socket;
}

void ScoreServer::closed(Connection* c) {
  std::lock_guard lock(mutex_);
  open_.erase(c);
}

void ScoreServer::arm(Connection* c, bool waiting) {
  std::lock_guard lock(mutex_);
  c->waiting = waiting;
  c->deadline = Steady::now() + limits_.requestDeadline;
}

// Closes the connections whose request did not arrive in time. The socket is only shut down:
// the event loop then sees its end and closes it as any other. Runs under the lock that the
// close notification takes, so the socket is still the connection's own.
void ScoreServer::watchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(100));
    const auto now = Steady::now();
    for (auto& [c, socket] : open_) {
      if (c->waiting && now >= c->deadline && socket >= 0) {
        shutdown(socket, SHUT_RDWR);
        c->waiting = false;
      }
    }
  }
}

int ScoreServer::start(const std::string& host, int port) {
  if (daemon_ != nullptr) return port_;
  const int fd = listenSocket(host, port, limits_.backlog);
  if (fd < 0) return -1;
  port_ = boundPort(fd);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  daemon_ = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr, nullptr, &handleRequest, this,
      MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(fd),
      MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(limits_.threads),
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits_.maxConnections),
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(limits_.maxPerHost),
      MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits_.idleSeconds),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(16 * 1024),
      MHD_OPTION_NOTIFY_CONNECTION, &notifyConnection, this,
      MHD_OPTION_NOTIFY_COMPLETED, &requestCompleted, this,
      MHD_OPTION_END);
  if (daemon_ == nullptr) {
    close(fd);
    port_ = -1;
    return -1;
  }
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
  if (watcher_.joinable()) watcher_.join();
  if (daemon_ != nullptr) {
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
  }
}

}  // namespace scoreserver
