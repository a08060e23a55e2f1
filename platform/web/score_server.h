// Where the golf game's score server is. One place decides it: the environment variable
// TARNWICK_SCORE_SERVER when set (tests, players running their own server), else the preference
// "scoreServer", else the game's own server.
#pragma once

#include <string>

namespace platform {

class UserDefaults;

inline constexpr const char* kScoreServerEnv = "TARNWICK_SCORE_SERVER";
inline constexpr const char* kScoreServerKey = "scoreServer";
inline constexpr const char* kDefaultScoreServer = "scores.tarnwick.example";

// The server's base address, "http://host[:port]" without a trailing slash. The configured text
// may be "host", "host:port" or a whole "http://" or "https://" address; anything after the
// host and port is dropped. `defaults` may be null (the environment and the built-in value then
// decide).
std::string scoreServerBase(const UserDefaults* defaults);

// Normalises one configured text as above; empty when it names no usable host.
std::string normaliseServerAddress(const std::string& configured);

}  // namespace platform
