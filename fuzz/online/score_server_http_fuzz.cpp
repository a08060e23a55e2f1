// Feeds arbitrary bytes to the score server's reading of requests: the head parser, and the path
// and query of any head it takes. Checks what the server relies on: a taken head ends within the
// bytes and carries a target that starts with "/" and holds visible ASCII only; a refusal says
// why with a status the server can answer; what is waited on has no line ended by a bare CR.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/scoreserver/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scoreserver::http;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const HeadResult r = parseHead(bytes);
  if (r.kind == HeadResult::kBad) {
    if ((r.status != 400 && r.status != 431 && r.status != 505) || r.why.empty()) __builtin_trap();
    return 0;
  }
  if (r.kind == HeadResult::kIncomplete) {
    if (size >= kMaxHead) __builtin_trap();
    // A line ended by a bare carriage return is refused at once, never waited on.
    for (size_t i = 0; i + 1 < size; ++i)
      if (bytes[i] == '\r' && bytes[i + 1] != '\n') __builtin_trap();
    return 0;
  }
  if (r.length == 0 || r.length > size || r.length > kMaxHead) __builtin_trap();
  const std::string_view target = r.head.target;
  if (target.empty() || target.front() != '/') __builtin_trap();
  for (const char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) __builtin_trap();
  if (pathOf(target).size() + (queryOf(target).empty() ? 0 : queryOf(target).size() + 1) > target.size())
    __builtin_trap();
  const QueryResult q = parseQuery(queryOf(target));
  for (const auto& [key, value] : q.values)
    if (key.size() > target.size() || value.size() > target.size()) __builtin_trap();
  return 0;
}
