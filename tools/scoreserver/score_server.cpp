#include "tools/scoreserver/score_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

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
    unsigned long long hz = 0;
    if (!speed || speed->empty() || speed->size() > 20) return refused("speed");
    for (const char c : *speed) {
      if (c < '0' || c > '9') return refused("speed");
      hz = hz * 10 + static_cast<unsigned>(c - '0');
    }
    if (!video || video->size() > 128) return refused("video");
    round.withMachine = true;
    round.macos = *macos;
    round.speed = hz;
    round.video = *video;
  }
  const std::string why = store.recordRound(round);
  return why.empty() ? ok() : refused(why);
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
  return store.recordHoles(holes, 1) ? ok() : Answer{500, "not stored\n"};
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
  return store.recordHoles(holes, 2) ? ok() : Answer{500, "not stored\n"};
}

Answer tournamentScript(ScoreStore& store, const Query& q) {
  const auto name = q.text("name");
  const auto score = q.number("score", 1, 999);
  const auto id = q.number("id", 1, 1000000000);
  const auto round = q.number("round", 0, 4);
  if (!name || !validName(*name)) return refused("name");
  if (!score) return refused("score");
  if (!id) return refused("tournament");
  if (!round) return refused("round");
  const std::string why = store.recordTournamentRound(*name, *score, *id, *round);
  return why.empty() ? ok() : refused(why);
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

ScoreServer::ScoreServer(ScoreStore& store) : store_(store), server_(std::make_unique<httplib::Server>()) {
  configure();
}

ScoreServer::~ScoreServer() { stop(); }

void ScoreServer::configure() {
  server_->set_payload_max_length(4096);
  server_->set_read_timeout(std::chrono::seconds(5));
  server_->set_write_timeout(std::chrono::seconds(5));
  server_->set_keep_alive_max_count(10);
  server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    std::multimap<std::string, std::string> values(request.params.begin(), request.params.end());
    const Answer a = answer(store_, request.path, values);
    response.status = a.status;
    response.set_content(a.body, "text/plain; charset=utf-8");
  });
}

int ScoreServer::start(const std::string& host, int port) {
  const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound < 0) return -1;
  port_ = bound;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

bool ScoreServer::run(const std::string& host, int port, const std::function<void(int)>& onListening) {
  const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound < 0) return false;
  port_ = bound;
  if (onListening) onListening(port_);
  return server_->listen_after_bind();
}

void ScoreServer::stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace scoreserver
