// The score server's reading of HTTP/1.x requests: the request head (request line and header
// fields) and the query of a target. Strict on purpose: what the server cannot read in exactly
// one way is refused, never guessed at. The server takes GET and HEAD only and never reads a body.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace scoreserver::http {

constexpr size_t kMaxHead = 16 * 1024;  // request line and header fields together

struct Head {
  std::string method;
  std::string target;  // as sent: the path, then "?" and the query when there is one
  int minorVersion = 1;  // HTTP/1.0 or HTTP/1.1
  bool keepAlive = true;  // HTTP/1.1 without "Connection: close"
  bool bodyAnnounced = false;  // a Content-Length above 0 or a Transfer-Encoding
};

struct HeadResult {
  enum Kind { kIncomplete, kComplete, kBad } kind = kIncomplete;
  size_t length = 0;  // bytes of the head, its blank line included (kComplete)
  int status = 400;   // kBad: the status to answer (400, 431, 505)
  std::string why;    // kBad: the reason, for the answer's text
  Head head;          // kComplete
};

// Reads the head at the start of `buffer`. Lines end with CRLF (a bare LF is taken too).
// kIncomplete while no blank line has come and the buffer is shorter than kMaxHead.
HeadResult parseHead(std::string_view buffer);

// The path of a target, matched as sent (no decoding), and its query text.
std::string_view pathOf(std::string_view target);
std::string_view queryOf(std::string_view target);

struct QueryResult {
  std::multimap<std::string, std::string> values;  // decoded keys and values, in the order sent
  std::optional<std::string> bad;                  // a key whose key or value has a broken escape
};

// Splits "a=1&b=2" at "&" and "=" and decodes "%XX" and "+" (a blank). Empty pieces are skipped;
// a key without "=" has the empty value.
QueryResult parseQuery(std::string_view query);

}  // namespace scoreserver::http
