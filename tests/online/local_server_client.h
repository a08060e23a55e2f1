// The web client a test points at a server it started on 127.0.0.1.
#pragma once

#include <chrono>
#include <memory>

#include "platform/web/web_client.h"

namespace onlinetest {

// Time-outs that a server on this machine never reaches, even with every test of a sanitizer
// build running at once: a request lost to a loaded machine would be retried only when the
// game's clock says so, which in a test it never does. A test about time-outs makes a quicker
// client of its own.
inline std::unique_ptr<platform::WebClient> localServerClient() {
  using namespace std::chrono_literals;
  return platform::makeCurlWebClient({5000ms, 10000ms, 64 * 1024});
}

}  // namespace onlinetest
