#include "tools/scoreserver/score_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <dirent.h>
#include <poll.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <iterator>
#include <list>
#include <unordered_map>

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
  const std::string& address;  // the client's, when known
  std::optional<std::string> text(const std::string& key) const {
    const auto it = values.find(key);
    // A name is bounded by the name rule, in characters as the player counts them.
    if (it == values.end() || (key != "name" && it->second.size() > kMaxValueLength)) return std::nullopt;
    return it->second;
  }
  std::optional<int> number(const std::string& key, int low, int high) const {
    const auto value = text(key);
    if (!value) return std::nullopt;
    return wholeNumber(*value, low, high);
  }
};

Answer ok(std::string body = "OK\n") { return Answer{200, std::move(body), {}}; }
Answer refused(const std::string& why) { return Answer{400, "refused: " + why + "\n", {}}; }
Answer notFound() { return Answer{404, "not found\n", {}}; }
// The database failed (the store says why, for the log): worth sending again later.
Answer failed(const std::string& body = "not stored") {
  const std::string& cause = ScoreStore::lastFailure();
  return Answer{500, body + "\n", cause.empty() ? body : cause};
}

// What the store said: stored, refused (400: the request is at fault and sending it again will
// not help), or not stored (500: the server's fault, worth sending again). `round` names the
// round in the log when the code was refused.
Answer outcome(const std::string& why, const std::string& round = {}) {
  if (why.empty()) return ok();
  if (why == "not stored" || why == "no database") return failed(why);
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
  const auto judged = judgeName(q.text("name").value_or(""));
  const auto& name = judged.name;
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  if (!name) return refused("name: " + judged.why);
  if (!score) return refused("score");
  if (!course || !validCourse(*course)) return refused("course");
  std::string key;
  if (q.values.count("roundkey") != 0) {
    const auto sent = q.text("roundkey");
    if (!sent || !validRoundKey(*sent)) return refused("roundkey");
    key = *sent;
  }
  const auto issued = store.issueCode({*name, *score, *course, q.address, key});
  if (issued.code) return ok(*issued.code + "\n");
  if (!issued.refused.empty()) return refused(issued.refused);
  // Bounded: the game keeps the round and asks again later, as for any answer but a refusal.
  if (!issued.limited.empty()) return Answer{429, "too many codes: " + issued.limited + "; send it again later\n", {}};
  return failed();
}

Answer boardScript(ScoreStore& store, const Query& q, bool withMachine) {
  RoundRecord round;
  const auto judged = judgeName(q.text("name").value_or(""));
  const auto& name = judged.name;
  const auto score = q.number("score", 1, 999);
  const auto course = q.number("course", 0, 99);
  const auto code = q.text("code");
  const auto diff = q.number("diff", 0, 2);
  const auto version = q.text("version");
  if (!name) return refused("name: " + judged.why);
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
  const auto judged = judgeName(q.text("name").value_or(""));
  const auto& name = judged.name;
  const auto score = q.number("score", 1, 999);
  const auto id = q.number("id", 1, 1000000000);
  const auto round = q.number("round", 1, 4);
  if (!name) return refused("name: " + judged.why);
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
  const auto board = store.boardText(*course, diff, period);
  if (!board) return failed("not read");
  return ok(*board);
}

}  // namespace

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard guard(logLock);
  logSink = std::move(sink);
}

Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& values,
              const std::string& address) {
  const Query q{values, address};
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
    if (!t) return ScoreStore::lastFailure().empty() ? notFound() : failed("not read");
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
    if (!t) return ScoreStore::lastFailure().empty() ? notFound() : failed("not read");
    const auto standings = store.standingsText(*t);
    if (!standings) return failed("not read");
    return ok(*standings);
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
  std::string out;          // the answers not yet sent
  size_t sent = 0;
  bool closeAfter = false;  // close once `out` has left
  bool peerDone = false;    // the client sent its end of stream
  // Steady-clock nanoseconds: the request under way (and its answer) must be done by `deadline`;
  // `idleUntil` (0: not idle) closes a connection on which no byte of a request has come.
  std::atomic<long long> deadline{0};
  std::atomic<long long> idleUntil{0};
  std::atomic<bool> answering{false};  // an answer is under way
  // Whom the connection waits for: the server (an event loop or the script thread has it, or its
  // event waits for a free loop), or the client (to send its request, or to read its answer).
  // The clocks count only the client's time.
  enum Waiting : int { kOnServer, kOnRequest, kOnReader };
  std::atomic<int> waiting{kOnServer};
  // Passes the connection from the loop that armed it in epoll to the loop that takes its next
  // event (epoll hands it over; this says so to the memory model and to thread checkers).
  std::atomic<unsigned> handoff{0};
  // Steady-clock nanoseconds since when its answers wait for its client to read them.
  std::atomic<long long> stalledSince{0};
  // The widest receive window its client has offered: what it offers less is what it has not read.
  std::atomic<unsigned> widestWindow{0};
  // Not read nor answered further until its client has read what it holds (see process); the
  // watcher has it meanwhile, armed in no loop (under the server's lock).
  bool parked = false;
  std::list<Connection*>::iterator parkedAt;  // its place in parked_ while parked
  bool pipelined = false;  // requests came before the answers to those before them had left
  bool expired = false;  // shut down by the watcher or given up for a newcomer (under the server's lock)
};

// The bytes of answers a connection's client has not read yet: those still in our send queue,
// and those in its receive queue (as far as the window it offers tells them).
static long unreadAnswers(ScoreServer::Connection* c) {
  int queued = 0;
  if (ioctl(c->fd, SIOCOUTQ, &queued) != 0) queued = 0;
  long unread = queued;
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(c->fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
      length >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd) {
    const unsigned widest = std::max(c->widestWindow.load(), info.tcpi_snd_wnd);
    c->widestWindow = widest;
    unread += static_cast<long>(widest - info.tcpi_snd_wnd);
  }
  return unread;
}

// A script's request, waiting for the script thread.
struct ScoreServer::WriteJob {
  Connection* c = nullptr;
  std::string path;
  std::multimap<std::string, std::string> query;
  std::string address;  // the client's
  bool withBody = true;
  long long answerBy = 0;  // steady-clock nanoseconds: past it, the answer is 503 without trying
};

namespace {

using Steady = std::chrono::steady_clock;

// Requests of one connection answered before the others get their turn: a client that sends
// hundreds in one go cannot keep an event loop to itself.
constexpr int kRequestsPerTurn = 8;

// Turns of connections with requests left over that a loop takes after each wait for events.
constexpr int kTurnsPerWake = 16;

// Connections given up for newcomers that may still hold their descriptors, beyond the limit.
constexpr size_t kClosingRoom = 64;

// What answers one connection may have waiting for its client to read (in the kernel, on both
// ends), and all connections together: a client that sends requests without reading the answers
// holds this much of the machine's memory at most. Each connection's share is the total over the
// connections open, within the per-connection cap.
constexpr long kConnectionQueue = 64 * 1024;
constexpr long kTotalQueue = 32L * 1024 * 1024;
// Parked connections whose clients' queues the watcher looks at in one round (every 50 ms).
constexpr size_t kParkedLooks = 512;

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
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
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
  if (status == 503) text += "Retry-After: 1\r\n";
  if (status == 429) text += "Retry-After: 60\r\n";
  if (close) text += "Connection: close\r\n";
  text += "\r\n";
  if (withBody) text += body;
  return text;
}

// The scripts write to the database; every other path only reads it.
bool isScript(std::string_view path) {
  constexpr std::string_view kRoot = "/Tarnwick2/", kScript = ".php";
  return path.size() > kRoot.size() + kScript.size() && path.substr(0, kRoot.size()) == kRoot &&
         path.substr(path.size() - kScript.size()) == kScript;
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

std::string errorText(int error) { return std::strerror(error); }

// Descriptors this process has open now.
unsigned long long openDescriptors() {
  unsigned long long n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++n;
    closedir(dir);
    return n > 0 ? n - 1 : 0;  // the directory's own
  }
  return 16;
}

// Logs at most once a second per kind (a flood of failures must not become a flood of lines).
void logRarely(std::atomic<long long>& last, const std::string& line) {
  const long long now = nowNs();
  long long before = last.load();
  if (now - before < 1'000'000'000LL || !last.compare_exchange_strong(before, now)) return;
  logLine(line);
}

std::atomic<long long> lastAcceptLog{-2'000'000'000LL}, lastBusyLog{-2'000'000'000LL};

// Every 500 goes into the log once, with the request's path and what failed.
void logFailure(const std::string& path, const Answer& a) {
  if (a.status == 500) logLine("answered 500 to " + path + ": " + a.cause);
}

// The marker of the listening socket and of the wake-up eventfd in epoll's data.
char listenMark, wakeMark;

// What one event loop keeps to itself: its reader of the database, and the answers it read
// lately, good while the database is unchanged (and for a second at most, as "this month" moves).
struct LoopState {
  ScoreStore* reader = nullptr;
  bool versionChecked = false;  // in this turn: a connection's answers see what it wrote before
  std::int64_t version = -1;
  long long since = 0;
  std::unordered_map<std::string, Answer> answers;
};
thread_local LoopState* loopState = nullptr;

}  // namespace

unsigned connectionRoom(unsigned long long limit, unsigned long long openNow, unsigned threads) {
  // The database's files for the writer and each loop's reader, the epoll, eventfd and listening
  // sockets, connections given up and not yet closed, and some to spare (log files, a descriptor
  // the library opens now and then).
  const unsigned long long reserve = openNow + 3ULL * (threads + 1) + kClosingRoom + 32;
  if (limit <= reserve) return 1;
  const unsigned long long room = limit - reserve;
  return room > 1'000'000'000ULL ? 1'000'000'000U : static_cast<unsigned>(room);
}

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
  epoll_event wake{};
  wake.events = EPOLLIN;  // level-triggered: once written, it wakes every loop
  wake.data.ptr = &wakeMark;
  epoll_event accept{};
  accept.events = EPOLLIN | EPOLLONESHOT;
  accept.data.ptr = &listenMark;
  if (epoll_ < 0 || wakeup_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &wake) != 0 ||
      epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &accept) != 0) {
    logLine("cannot set up the event loop: " + errorText(errno));
    ::close(fd);
    if (epoll_ >= 0) ::close(epoll_);
    if (wakeup_ >= 0) ::close(wakeup_);
    epoll_ = wakeup_ = -1;
    return -1;
  }
  // Each loop reads the boards on a connection of its own, so a write held up by the database
  // never holds a board up.
  readers_.clear();
  for (unsigned i = 0; i < limits_.threads; ++i) {
    std::string why;
    auto reader = store_.openReader(&why);
    if (!reader) {
      logLine("cannot open a reader of the database (" + why +
              "): boards are read through the writer's connection, behind the submissions");
      readers_.clear();
      break;
    }
    readers_.push_back(std::move(reader));
  }
  // Every connection is a descriptor: the limit follows what the process can really open.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const unsigned room = connectionRoom(files.rlim_cur, openDescriptors(), limits_.threads);
    if (room < limits_.maxConnections) {
      logLine("at most " + std::to_string(room) + " connections: the open-file limit is " +
              std::to_string(files.rlim_cur));
      limits_.maxConnections = room;
    }
  }
  listen_ = fd;
  port_ = boundPort(fd);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    listening_ = true;
  }
  {
    std::lock_guard lock(writeLock_);
    writerStopping_ = false;
  }
  failed_ = false;
  for (unsigned i = 0; i < limits_.threads; ++i) loops_.emplace_back([this, i] { serve(i); });
  watcher_ = std::thread([this] { watchDeadlines(); });
  writer_ = std::thread([this] { writeLoop(); });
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
  {
    std::lock_guard lock(writeLock_);
    writerStopping_ = true;
  }
  writeWake_.notify_all();
  if (writer_.joinable()) writer_.join();
  writes_.clear();
  turns_.clear();
  std::set<Connection*> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(open_);
    parked_.clear();
    perHost_.clear();
    expiring_ = 0;
  }
  for (Connection* c : left) {
    ::close(c->fd);
    delete c;
  }
  for (int* fd : {&listen_, &wakeup_, &epoll_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  readers_.clear();
}

// An error the loops cannot go on from: said in the log, and the server stops (run() returns and
// failed() says why it did), rather than serving on with fewer loops in silence.
void ScoreServer::fail(const std::string& why) {
  logLine(why + "; stopping");
  failed_ = true;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeup_, &one, sizeof one);
}

void ScoreServer::serve(unsigned index) {
  LoopState state;
  state.reader = index < readers_.size() ? readers_[index].get() : nullptr;
  loopState = &state;
  epoll_event events[64];
  for (;;) {
    bool turnsWaiting = false;
    {
      std::lock_guard lock(turnsLock_);
      turnsWaiting = !turns_.empty();
    }
    const int n = epoll_wait(epoll_, events, 64, turnsWaiting ? 0 : -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("event loop: epoll_wait failed: " + errorText(errno));
      break;
    }
    bool stop = false;
    for (int i = 0; i < n && !stop; ++i) {
      void* mark = events[i].data.ptr;
      if (mark == &wakeMark) {
        stop = true;
      } else if (mark == &listenMark) {
        acceptAll();
      } else {
        auto* c = static_cast<Connection*>(mark);
        c->handoff.load(std::memory_order_acquire);
        handle(c, events[i].events);
      }
    }
    if (stop) break;
    // Then a few turns of connections with requests left over (a pipeline served a turn at a time).
    for (int k = 0; k < kTurnsPerWake; ++k) {
      Connection* c = nullptr;
      {
        std::lock_guard lock(turnsLock_);
        if (turns_.empty()) break;
        c = turns_.front();
        turns_.pop_front();
      }
      if (!process(c)) close(c);
    }
  }
  loopState = nullptr;
}

// Runs the scripts one after another, off the event loops: the database may make a write wait
// (another program holding its lock), and only this thread waits then. A script that cannot be
// done within the write wait is answered 503, which the game takes as "send it again later".
void ScoreServer::writeLoop() {
  for (;;) {
    std::unique_ptr<WriteJob> job;
    {
      std::unique_lock lock(writeLock_);
      writeWake_.wait(lock, [this] { return writerStopping_ || !writes_.empty(); });
      if (writerStopping_) return;
      job = std::move(writes_.front());
      writes_.pop_front();
    }
    Connection* c = job->c;
    const Answer busy{503, "busy: the score database is in use, send it again shortly\n", {}};
    Answer a;
    const long long left = job->answerBy - nowNs();
    if (left <= 0) {
      a = busy;
    } else {
      store_.setWriteWait(std::chrono::milliseconds(std::max<long long>(1, left / 1'000'000)));
      a = answer(store_, job->path, job->query, job->address);
      if (a.status >= 500 && store_.gaveUpWaiting()) a = busy;
    }
    logFailure(job->path, a);
    if (a.status == 503) logRarely(lastBusyLog, "the database stayed locked: scripts answered 503 (busy)");
    c->out = response(a.status, a.body, job->withBody, c->closeAfter);
    c->sent = 0;
    if (!rearm(c, true)) close(c, true);
  }
}

// Shuts a connection down; its event loop then sees its end and closes it. Under the lock.
void ScoreServer::expire(Connection* c) {
  shutdown(c->fd, SHUT_RDWR);
  c->expired = true;
  ++expiring_;
  if (c->parked) unpark(c);
}

// Parks a connection: the watcher has it until its client has read (under the lock).
void ScoreServer::park(Connection* c) {
  c->parked = true;
  c->parkedAt = parked_.insert(parked_.end(), c);
}

// Hands a parked connection back to the loops (its event comes at once: its send queue has room,
// or it was shut down). Under the lock.
void ScoreServer::unpark(Connection* c) {
  c->parked = false;
  parked_.erase(c->parkedAt);
  if (!rearm(c, true)) park(c);  // the watcher tries again
}

long ScoreServer::share() const {
  const size_t open = std::max<size_t>(1, openCount_.load());
  return std::min<long>(kConnectionQueue, kTotalQueue / static_cast<long>(open));
}

// At the limit a newcomer takes the place of the connection that has waited longest for its
// request (at least 100 ms, with no answer under way), so that slow or idle clients holding every
// connection cannot keep a new one waiting. Under the lock; nullptr when none has waited so long.
ScoreServer::Connection* ScoreServer::longestWaiting() const {
  constexpr auto kLeastWait = std::chrono::milliseconds(100);
  // A connection's wait for its request began one request deadline before its deadline.
  const long long latest = afterNs(limits_.requestDeadline - kLeastWait);
  // First a connection whose client has not read its answers (over its share) for that long.
  const long long stalledBefore = nowNs() - std::chrono::duration_cast<std::chrono::nanoseconds>(kLeastWait).count();
  // Parked connections are in the order they stopped: the first has waited longest.
  if (!parked_.empty() && parked_.front()->stalledSince <= stalledBefore) return parked_.front();
  Connection* oldest = nullptr;
  long long oldestDeadline = latest;
  for (Connection* c : open_) {
    if (c->expired || c->answering || c->waiting != Connection::kOnRequest) continue;
    const long long deadline = c->deadline;
    if (deadline <= oldestDeadline) {
      oldest = c;
      oldestDeadline = deadline;
    }
  }
  return oldest;
}

bool ScoreServer::full() const { return open_.size() - expiring_ >= limits_.maxConnections; }

// Newcomers wait in the backlog at the limit until a connection has waited long enough to give its
// place up, and while too many connections given up are still to be closed by their loops (each
// holds a descriptor until then). Under the lock.
bool ScoreServer::mayAccept() const {
  return open_.size() < limits_.maxConnections + kClosingRoom && (!full() || longestWaiting() != nullptr);
}

// Takes every waiting connection while there is room.
void ScoreServer::acceptAll() {
  for (;;) {
    // Under the lock throughout, so that the connection chosen to give its place up is still
    // there when the newcomer has come.
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    Connection* givesWay = full() ? longestWaiting() : nullptr;
    if ((full() && givesWay == nullptr) || open_.size() >= limits_.maxConnections + kClosingRoom) {
      listening_ = false;  // newcomers wait in the backlog (see mayAccept)
      return;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      if (error == EAGAIN || error == EWOULDBLOCK) break;
      // Out of descriptors (or memory) though under the connection limit: the connection that
      // has waited longest gives its place up, as at the limit, and the listening socket is armed
      // again when it has closed (or by the watcher shortly), rather than spinning on a socket
      // this loop cannot take.
      logRarely(lastAcceptLog, "accept failed: " + errorText(error));
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        if (Connection* oldest = givesWay ? givesWay : longestWaiting()) expire(oldest);
      }
      listening_ = false;
      return;
    }
    auto* c = new Connection;
    c->fd = fd;
    c->host = hostOf(address);
    c->deadline = afterNs(limits_.requestDeadline);
    c->idleUntil = afterNs(limits_.idle);
    c->waiting = Connection::kOnRequest;
    unsigned& fromHost = perHost_[c->host];
    if (fromHost >= limits_.maxPerHost) {
      ::close(fd);
      delete c;
      continue;
    }
    ++fromHost;
    if (givesWay != nullptr) expire(givesWay);
    open_.insert(c);
    openCount_ = open_.size();
    unreadAnswers(c);  // the window its client offers at first
    lock.unlock();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = c;
    std::unique_lock armed(armLock(fd));
    c->handoff.fetch_add(1, std::memory_order_release);
    const int added = epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    armed.unlock();
    if (added != 0) {
      // Never watched, so never closed by a loop: closed here, its place and host count freed.
      logRarely(lastAcceptLog, "cannot watch a new connection: " + errorText(errno));
      close(c, true);
    }
  }
  std::lock_guard lock(mutex_);
  armListening();
}

// Under the lock. When epoll refuses, the listening socket stays unarmed and the watcher tries
// again shortly.
void ScoreServer::armListening() {
  if (stopping_) return;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.ptr = &listenMark;
  if (epoll_ctl(epoll_, EPOLL_CTL_MOD, listen_, &event) != 0) {
    logRarely(lastAcceptLog, "cannot watch the listening socket: " + errorText(errno));
    listening_ = false;
    return;
  }
  listening_ = true;
}

bool ScoreServer::rearm(Connection* c, bool writing) {
  epoll_event event{};
  event.events = (writing ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT;
  event.data.ptr = c;
  const int fd = c->fd;
  c->waiting = writing ? Connection::kOnReader : Connection::kOnRequest;
  if (writing) c->stalledSince = nowNs();
  // Once armed, another loop may take the connection's event and close it before epoll_ctl has
  // returned here: the descriptor is closed only under the same lock, after this call.
  std::unique_lock armed(armLock(fd));
  c->handoff.fetch_add(1, std::memory_order_release);
  const int modified = epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
  armed.unlock();
  if (modified != 0) {
    c->waiting = Connection::kOnServer;
    logRarely(lastAcceptLog, "cannot watch a connection: " + errorText(errno));
    return false;
  }
  return true;
}

// Closed under the lock that the watcher holds while it shuts sockets down, so that it never
// touches a descriptor number already given to another connection. A connection closed with
// data its client has not taken (a full window), or for a fault or a deadline with data still
// queued, is reset: the kernel drops its buffers at once instead of keeping them for a client
// that does not read.
void ScoreServer::close(Connection* c, bool fault) {
  {
    std::lock_guard lock(mutex_);
    int unsent = 0, queued = 0;
    const bool abortive = (ioctl(c->fd, SIOCOUTQNSD, &unsent) == 0 && unsent > 0) ||
                          ((fault || c->expired) && ioctl(c->fd, SIOCOUTQ, &queued) == 0 && queued > 0);
    if (abortive) {
      const linger reset{1, 0};
      setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    open_.erase(c);
    openCount_ = open_.size();
    if (c->expired) --expiring_;
    const auto host = perHost_.find(c->host);
    if (host != perHost_.end() && --host->second == 0) perHost_.erase(host);
    {
      std::lock_guard armed(armLock(c->fd));  // no epoll_ctl on it still under way (see rearm)
      ::close(c->fd);
    }
    if (!listening_ && mayAccept()) armListening();
  }
  delete c;
}

void ScoreServer::handle(Connection* c, unsigned events) {
  c->waiting = Connection::kOnServer;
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
        close(c, true);
        return;
      }
      break;
    }
  }
  if (!process(c)) close(c);
}

// A board, the tournament or its standings: from the loop's own reader of the database, or from
// what it read lately while the database has not changed since.
Answer ScoreServer::readAnswer(const std::string& target, const std::string& path,
                               const std::multimap<std::string, std::string>& query) {
  LoopState* state = loopState;
  if (state == nullptr || state->reader == nullptr) {
    Answer a = answer(store_, path, query);
    logFailure(path, a);
    return a;
  }
  if (!state->versionChecked) {
    const std::int64_t version = state->reader->dataVersion();
    const long long now = nowNs();
    if (version < 0 || version != state->version || now - state->since > 1'000'000'000LL ||
        state->answers.size() >= 1024) {
      state->answers.clear();
      state->version = version;
      state->since = now;
    }
    state->versionChecked = true;
  }
  if (const auto kept = state->answers.find(target); kept != state->answers.end()) return kept->second;
  Answer a = answer(*state->reader, path, query);
  logFailure(path, a);
  if (state->version >= 0 && a.status != 500) state->answers.emplace(target, a);
  return a;
}

// Answers the requests that have arrived, a few at a time, and sends the answers. Returns false
// when the connection is to be closed now; true when it waits again (in epoll, or for the script
// thread).
bool ScoreServer::process(Connection* c) {
  if (loopState != nullptr) loopState->versionChecked = false;
  int answered = 0;
  for (;;) {
    if (c->sent < c->out.size()) {
      const ssize_t n = send(c->fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return rearm(c, true);
      if (n <= 0) return false;
      c->sent += static_cast<size_t>(n);
      continue;
    }
    if (!c->out.empty()) {  // the answers have left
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
      c->pipelined = !c->in.empty();
      c->idleUntil = c->in.empty() ? afterNs(limits_.idle) : 0;
    }
    // Its turn is over: the connection waits for its next turn behind what the clients send anew
    // (their requests come first) and behind the other connections that have requests left.
    if (answered >= kRequestsPerTurn && !c->in.empty()) {
      c->waiting = Connection::kOnServer;
      std::lock_guard lock(turnsLock_);
      turns_.push_back(c);
      return true;
    }
    // A client that sends requests without reading the answers waits, unread and unanswered, until
    // it has read what it holds over its share (the watcher looks); it is the first to give its
    // place up at the connection limit.
    if (!c->in.empty() && !c->closeAfter &&
        [&] {
          const long unread = unreadAnswers(c);
          return unread > kConnectionQueue || (c->pipelined && unread > share());
        }()) {
      c->waiting = Connection::kOnReader;
      c->stalledSince = nowNs();
      std::lock_guard lock(mutex_);
      if (c->expired) return false;  // shut down meanwhile: closed now (the caller takes the lock)
      park(c);
      return true;
    }
    // The answers to the requests that have arrived, up to a turn's worth, leave together.
    while (answered < kRequestsPerTurn && !c->closeAfter) {
      const http::HeadResult head = http::parseHead(c->in);
      if (head.kind == http::HeadResult::kIncomplete) break;
      if (head.kind == http::HeadResult::kBad) {
        c->answering = true;
        c->out += response(head.status, "refused: " + head.why + "\n", true, true);
        c->closeAfter = true;
        ++answered;
        break;
      }
      const http::Head& h = head.head;
      const std::string_view target = h.target;
      const std::string path(http::pathOf(target));
      const bool isHead = h.method == "HEAD";
      const bool script = isScript(path) && (h.method == "GET" || isHead) && !h.bodyAnnounced;
      // A script's answer comes from the script thread, after the answers before it have left.
      if (script && !c->out.empty()) break;
      c->answering = true;
      ++answered;
      c->in.erase(0, head.length);
      // No path takes a body: a request that announces one is answered now and its connection
      // closed, never waiting for the body.
      c->closeAfter = !h.keepAlive || h.bodyAnnounced || (c->peerDone && c->in.empty());
      if (h.method != "GET" && !isHead) {
        c->out += response(405, "only GET\n", true, c->closeAfter, true);
        continue;
      }
      if (h.bodyAnnounced) {
        c->out += response(400, "refused: a request takes no body\n", !isHead, true);
        continue;
      }
      const http::QueryResult query = http::parseQuery(http::queryOf(target));
      if (query.bad) {
        c->out += response(400, "refused: malformed escape in " + quoted(*query.bad) + "\n", !isHead, c->closeAfter);
        continue;
      }
      if (script) {
        auto job = std::make_unique<WriteJob>();
        job->c = c;
        job->path = path;
        job->query = query.values;
        job->address = c->host;
        job->withBody = !isHead;
        job->answerBy = afterNs(limits_.writeWait);
        c->waiting = Connection::kOnServer;
        {
          std::lock_guard lock(writeLock_);
          writes_.push_back(std::move(job));
        }
        writeWake_.notify_one();
        return true;
      }
      const Answer a = readAnswer(h.target, path, query.values);
      c->out += response(a.status, a.body, !isHead, c->closeAfter);
    }
    if (c->out.empty()) {
      if (c->peerDone) return false;
      return rearm(c, false);
    }
  }
}

// Closes the connections whose request did not arrive (or whose answer was not taken) in time,
// and those left idle. Only the client's time counts: a connection that waits for the server (its
// request read and being answered, or its bytes waiting unread while every loop is busy) is left
// alone. The socket is only shut down: its event loop then sees its end and closes it as any
// other.
void ScoreServer::watchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(50));
    const long long now = nowNs();
    // Parked connections go back to the loops once their client has read down to half its share,
    // and are closed at their deadline otherwise.
    // Their clients' queues are looked at kParkedLooks at a time, in turn, so that the lock is
    // never held for thousands of calls into the kernel at once.
    const long share = this->share();
    const size_t from = parkedLooked_ < parked_.size() ? parkedLooked_ : 0;
    auto it = parked_.begin();
    for (size_t n = parked_.size(), at = 0; n > 0; --n, ++at) {  // one parked again is not seen twice
      Connection* c = *it++;  // unparking takes it out of the list
      if (c->expired)
        unpark(c);
      else if (now >= c->deadline)
        expire(c);
      else if (at >= from && at < from + kParkedLooks && unreadAnswers(c) <= share / 2)
        unpark(c);
    }
    parkedLooked_ = from + kParkedLooks;
    for (Connection* c : open_) {
      if (c->parked) continue;
      const long long idle = c->idleUntil;
      if (c->expired || (now < c->deadline && (idle == 0 || now < idle))) continue;
      const int waiting = c->waiting;
      if (waiting == Connection::kOnServer) continue;
      int unread = 0;
      if (waiting == Connection::kOnRequest && ioctl(c->fd, FIONREAD, &unread) == 0 && unread > 0) continue;
      pollfd writable{c->fd, POLLOUT, 0};
      if (waiting == Connection::kOnReader && poll(&writable, 1, 0) == 1 && (writable.revents & POLLOUT) != 0 &&
          (writable.revents & (POLLERR | POLLHUP)) == 0)
        continue;  // the client takes what is sent: its event waits for a free loop
      expire(c);
    }
    // At the limit, newcomers wait in the backlog until a connection has waited long enough to
    // give its place up.
    if (!listening_ && mayAccept()) armListening();
  }
}

}  // namespace scoreserver
