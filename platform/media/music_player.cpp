// The desktop music player through playerctl, which speaks MPRIS on the session bus. The program
// is started directly (never through a shell) with its output read through a pipe, and killed
// when it takes longer than the time-out.
#include "platform/media/music_player.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace platform {

const char* playerctlVerb(MusicCommand c) {
  switch (c) {
    case MusicCommand::Play: return "play";
    case MusicCommand::Pause: return "pause";
    case MusicCommand::PlayPause: return "play-pause";
    case MusicCommand::Next: return "next";
    case MusicCommand::Previous: return "previous";
    case MusicCommand::ShowPlaylist: return "";
  }
  return "";
}

void FakeMusicPlayer::command(MusicCommand c) { commands.push_back(c); }

namespace {

// Runs `program args...` with a time-out. Answers the exit status (-1 when it could not start,
// was killed or died of a signal); *output receives the first few kilobytes of what it printed.
int runWithTimeout(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds,
                   std::string* output) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds));
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  auto msLeft = [&] {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  };
  bool timedOut = false;
  char buf[512];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    int left = msLeft();
    if (left == 0) {
      timedOut = true;
      break;
    }
    int n = poll(&p, 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      timedOut = n == 0;
      if (n < 0) timedOut = true;
      break;
    }
    ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output
    if (output && output->size() < 4096) output->append(buf, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  if (!timedOut) {
    // Output closed: wait for the exit, still within the time-out.
    for (;;) {
      pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (w < 0 && errno != EINTR) return -1;
      if (msLeft() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

class PlayerctlMusicPlayer final : public MusicPlayer {
 public:
  PlayerctlMusicPlayer(std::string program, double timeoutSeconds)
      : program_(std::move(program)), timeout_(timeoutSeconds) {}

  ~PlayerctlMusicPlayer() override {
    // A command still running ends within its time-out.
    if (worker_.joinable()) worker_.join();
  }

  bool isRunning() override {
    std::string out;
    return runWithTimeout(program_, {"status"}, timeout_, &out) == 0;
  }

  bool isPlaying() override {
    std::string out;
    if (runWithTimeout(program_, {"status"}, timeout_, &out) != 0) return false;
    return trimmed(out) == "Playing";
  }

  void command(MusicCommand c) override {
    const char* verb = playerctlVerb(c);
    if (*verb == '\0') {
      // MPRIS has no call for showing a playlist in the player's window.
      static std::once_flag said;
      std::call_once(said, [] { logLine("Showing the game's playlist in the music player is not available here"); });
      return;
    }
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true)) return;  // one command at a time; this one is dropped
    if (worker_.joinable()) worker_.join();                     // the last one has finished
    worker_ = std::thread([this, v = std::string(verb)] {
      std::string out;
      runWithTimeout(program_, {v}, timeout_, &out);
      busy_.store(false);
    });
  }

 private:
  std::string program_;
  double timeout_;
  std::atomic<bool> busy_{false};
  std::thread worker_;
};

}  // namespace

std::unique_ptr<MusicPlayer> openMusicPlayer(const std::string& program, double timeoutSeconds) {
  return std::make_unique<PlayerctlMusicPlayer>(program, timeoutSeconds);
}

std::unique_ptr<MusicPlayer> openMusicPlayer() {
  const char* program = std::getenv("TW_MUSIC_PLAYER_CONTROL");
  return openMusicPlayer(program && *program ? program : "playerctl", 1.5);
}

}  // namespace platform
