#include "platform/web/score_server.h"

#include <cstdlib>

#include "platform/user_defaults.h"

namespace platform {

std::string normaliseServerAddress(const std::string& configured) {
  std::string text = configured;
  // Line ends are stripped only at the back; the front loop below strips just spaces and tabs.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
    text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  text = text.substr(start);
  std::string scheme = "http://";
  if (text.rfind("http://", 0) == 0) {
    text = text.substr(7);
  } else if (text.rfind("https://", 0) == 0) {
    scheme = "https://";
    text = text.substr(8);
  }
  if (text.find("://") != std::string::npos) return {};  // another scheme
  const size_t end = text.find_first_of("/?#");
  if (end != std::string::npos) text.resize(end);
  if (text.empty()) return {};
  for (const char c : text) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!allowed) return {};
  }
  if (text.front() != '[') {  // "host" or "host:port"; bracketed IPv6 addresses are left as given
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
      const std::string port = text.substr(colon + 1);
      // The port must be one to five digits, so "host:" and ":80" give empty. Only the first colon
      // splits, so a second colon lands in the port and fails the digit check.
      if (colon == 0 || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return {};
    }
  }
  return scheme + text;
}

std::string scoreServerBase(const UserDefaults* defaults) {
  if (const char* env = std::getenv(kScoreServerEnv); env != nullptr && *env != '\0') {
    std::string base = normaliseServerAddress(env);
    if (!base.empty()) return base;
  }
  if (defaults != nullptr) {
    std::string base = normaliseServerAddress(defaults->stringForKey(kScoreServerKey));
    if (!base.empty()) return base;
  }
  return normaliseServerAddress(kDefaultScoreServer);
}

}  // namespace platform
