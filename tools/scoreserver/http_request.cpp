/*
 * Reads an HTTP/1.x request head out of a buffer that may still be filling, and splits and decodes
 * the query of a request target. parseHead walks the buffer one line-feed-ended line at a time:
 * the first line goes to readRequestLine, the later ones are checked as header fields, with counts
 * of Content-Length and Host and notes of Transfer-Encoding and "Connection: close". It returns
 * early with a bad result carrying a status, returns the partial result while no line feed has yet
 * arrived, or returns a complete result with the head's length. pathOf and queryOf split a target
 * at its first '?', and parseQuery breaks the query on '&' and decodes each side with decode.
 */
#include "tools/scoreserver/http_request.h"

namespace scoreserver::http {
namespace {

bool tokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 lowers an ASCII capital ('A' 0x41 becomes 'a' 0x61), and only letters land in
  // 'a'..'z' after it.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool token(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!tokenChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// A field value's bytes: visible characters, blanks, tabs and bytes past ASCII; no control bytes.
bool fieldValueChar(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); }

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Two bytes match if they are equal or are the same letter in either case; '@' and '`' also
    // differ only in bit 0x20, but the range test keeps them apart.
    if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

HeadResult bad(int status, std::string why) {
  HeadResult r;
  r.kind = HeadResult::kBad;
  r.status = status;
  r.why = std::move(why);
  return r;
}

// "METHOD /target HTTP/1.x" with single blanks.
std::optional<HeadResult> readRequestLine(std::string_view line, Head& head) {
  const size_t first = line.find(' ');
  // With no first blank, second stays npos, so the test below rejects the line.
  const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  // Exactly two blanks are allowed, so a doubled blank leaves a third one and is refused.
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
    return bad(400, "malformed request line");
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  if (!token(method) || method.size() > 16) return bad(400, "malformed method");
  if (target.empty() || target.front() != '/') return bad(400, "malformed target");
  for (const char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      return bad(400, "malformed target");
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' || version[5] < '0' ||
      version[5] > '9' || version[7] < '0' || version[7] > '9')
    return bad(400, "malformed version");
  // "HTTP/1.0" passes and sets minorVersion to 0, which turns keep-alive off; "HTTP/2.0" or
  // "HTTP/1.2" gets 505.
  if (version[5] != '1' || version[7] > '1') return bad(505, "HTTP version not supported");
  head.method = std::string(method);
  head.target = std::string(target);
  head.minorVersion = version[7] - '0';
  head.keepAlive = head.minorVersion == 1;
  return std::nullopt;
}

// Whether the bytes not yet ended by a line feed can still begin a well-formed line: a carriage
// return only as the last byte (its line feed may be on the way), never ending a line by itself.
bool plausibleTail(std::string_view tail) {
  for (size_t i = 0; i < tail.size(); ++i) {
    const auto byte = static_cast<unsigned char>(tail[i]);
    // A carriage return passes only as the final byte; any other byte must be a field value byte.
    if (byte == '\r' ? i + 1 != tail.size() : !fieldValueChar(byte)) return false;
  }
  return true;
}

}  // namespace

HeadResult parseHead(std::string_view buffer) {
  HeadResult result;
  Head& head = result.head;
  size_t pos = 0;
  // Blank lines before a request are passed over.
  while (pos < buffer.size() && (buffer[pos] == '\r' || buffer[pos] == '\n')) {
    // A carriage return without a following line feed stops the skipping and is read as the start
    // of the request line.
    if (buffer[pos] == '\r' && (pos + 1 >= buffer.size() || buffer[pos + 1] != '\n')) break;
    pos += buffer[pos] == '\r' ? 2 : 1;
  }
  bool requestLine = true;
  int contentLengths = 0, hosts = 0;
  bool chunkedOrOther = false;
  unsigned long long contentLength = 0;
  for (;;) {
    const size_t end = buffer.find('\n', pos);
    if (end == std::string_view::npos) {
      // With no line feed yet, a buffer already at the limit can never finish a head.
      if (buffer.size() >= kMaxHead) return bad(431, "request head too large");
      if (!plausibleTail(buffer.substr(pos))) return bad(400, "control byte in the request head");
      // The head is unfinished, so the result goes back without a complete kind, and the caller
      // must call again once more bytes have arrived.
      return result;
    }
    // A line feed past the limit also refuses the head, even when the whole head has arrived.
    if (end + 1 > kMaxHead) return bad(431, "request head too large");
    std::string_view line = buffer.substr(pos, end - pos);
    // Lines may end in CRLF or a bare LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (requestLine) {
      if (auto refused = readRequestLine(line, head)) return *refused;
      requestLine = false;
      continue;
    }
    if (line.empty()) break;  // the end of the head
    // Continuation lines (obsolete folding) are refused, not joined to the field before.
    if (line.front() == ' ' || line.front() == '\t') return bad(400, "folded header field");
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !token(line.substr(0, colon))) return bad(400, "malformed header field");
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    for (const char c : value)
      if (!fieldValueChar(static_cast<unsigned char>(c))) return bad(400, "control byte in a header field");
    if (sameWord(name, "Content-Length")) {
      if (++contentLengths > 1) return bad(400, "Content-Length given twice");
      // At most 18 digits keeps the value below 10^18, so the running total cannot overflow an
      // unsigned long long.
      if (value.empty() || value.size() > 18) return bad(400, "malformed Content-Length");
      for (const char c : value) {
        if (c < '0' || c > '9') return bad(400, "malformed Content-Length");
        contentLength = contentLength * 10 + static_cast<unsigned>(c - '0');
      }
    } else if (sameWord(name, "Transfer-Encoding")) {
      // Any Transfer-Encoding value counts, whatever coding it names.
      chunkedOrOther = true;
    } else if (sameWord(name, "Host")) {
      if (++hosts > 1) return bad(400, "Host given twice");
    } else if (sameWord(name, "Connection")) {
      std::string_view rest = value;
      while (!rest.empty()) {
        const size_t comma = rest.find(',');
        // "keep-alive, Close" clears keepAlive, since each comma-separated item is trimmed and
        // compared without regard to case.
        if (sameWord(trimmed(rest.substr(0, comma)), "close")) head.keepAlive = false;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    }
  }
  if (requestLine) return result;  // only blank lines so far
  if (chunkedOrOther && contentLengths > 0) return bad(400, "Content-Length with Transfer-Encoding");
  // An HTTP/1.1 request must carry Host; HTTP/1.0 need not.
  if (head.minorVersion == 1 && hosts == 0) return bad(400, "no Host");
  // "Content-Length: 0" announces no body.
  head.bodyAnnounced = chunkedOrOther || contentLength > 0;
  result.kind = HeadResult::kComplete;
  // The length covers the blank line, so any body starts at buffer[length].
  result.length = pos;
  return result;
}

// With no '?', find gives npos and the whole target is the path.
std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view queryOf(std::string_view target) {
  const size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

std::optional<std::string> decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // A '%' needs two more bytes, so "%4" at the end fails.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%20" gives 2*16+0 = 32, a blank.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

QueryResult parseQuery(std::string_view query) {
  QueryResult result;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pieces, as in "a=1&&b=2", are passed over.
    if (piece.empty()) continue;
    const size_t equals = piece.find('=');
    const std::string_view rawKey = piece.substr(0, equals);
    // A piece without '=' gets an empty value.
    const std::string_view rawValue = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
    auto key = decode(rawKey);
    auto value = decode(rawValue);
    if (!key || !value) {
      // Only the first undecodable key is kept; if the key itself failed, its raw form is stored.
      if (!result.bad) result.bad = key ? *key : std::string(rawKey);
      continue;
    }
    result.values.emplace(std::move(*key), std::move(*value));
  }
  return result;
}

}  // namespace scoreserver::http
