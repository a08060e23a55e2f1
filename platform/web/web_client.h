// Plain web GET requests and a reachability probe, behind a small interface so that game code
// can be tested with a scripted client.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

struct WebResponse {
  bool transferred = false;  // a whole answer arrived (any status)
  long status = 0;           // HTTP status, 0 when nothing arrived
  std::string body;
  std::string error;         // why the request failed, empty on success
  long retryAfter = 0;       // seconds the server asked the client to wait (Retry-After), 0: none

  // A complete answer with status 200: the only kind a caller may store.
  bool ok() const { return transferred && status == 200; }
};

struct WebOptions {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{10000};
  std::size_t maxBodyBytes = 1 << 20;  // longer answers are cut off and reported as failures
};

class WebClient {
 public:
  virtual ~WebClient() = default;
  // One GET of the address. Never throws; blocks for at most the total time-out.
  virtual WebResponse get(const std::string& url) = 0;
  // Whether a connection to the host of `url` can be opened (nothing is sent). Blocks for at
  // most the connect time-out.
  virtual bool probe(const std::string& url) = 0;
  // Makes the request under way, and every later one, fail at once (for shutting down). Safe
  // from any thread.
  virtual void cancel() {}
};

// The libcurl client: connect and total time-outs, no signals, no redirects, HTTP and HTTPS only.
std::unique_ptr<WebClient> makeCurlWebClient(const WebOptions& options = {});

}  // namespace platform
