/*
 * Implements WebClient with libcurl. Each get or probe creates an easy handle and applies shared
 * options: time-outs, no redirects, HTTP and HTTPS only, and a progress callback that watches the
 * cancel flag. perform drives the handle through the client's single multi handle, which also lets
 * cancel() interrupt the wait. get collects the body through a size-limited sink and turns the
 * outcome into a WebResponse whose error names what went wrong; probe only connects. libcurl's
 * global initialisation runs once, before the first multi handle is made.
 */
#include "platform/web/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  // call_once makes every constructed client share one curl_global_init call, even when clients
  // are built concurrently.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
  std::string* body;
  std::size_t limit;
  bool overflowed = false;
};

// Refuses the whole chunk once the body would pass the limit. Example: with a limit of 1048576,
// 1048000 bytes held and 1000 arriving, overflowed is set and nothing is appended.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->limit) {
    sink->overflowed = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body->append(data, bytes);
  return bytes;
}

// A non-zero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK; the flag is
// read on each progress tick.
int abortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void setCommonOptions(CURL* curl, const std::string& url, const WebOptions& options, std::atomic<bool>* cancelled) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Progress reporting must be on, or the cancel callback above is never called.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancelled);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

class CurlWebClient final : public WebClient {
 public:
  explicit CurlWebClient(const WebOptions& options) : options_(options), multi_(nullptr) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
  }
  ~CurlWebClient() override { curl_multi_cleanup(multi_); }
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  // Runs one transfer on the client's multi handle, waking at least every 50 ms and at once
  // when cancel() is called, so that a cancelled transfer ends without waiting on the network.
  CURLcode perform(CURL* curl) {
    if (multi_ == nullptr) return CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi_, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    // cancelled_ is re-checked on each pass. cancel() wakes curl_multi_poll, so a cancel is seen
    // at once rather than after the 50 ms wait.
    while (running > 0) {
      if (cancelled_) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      if (curl_multi_perform(multi_, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running > 0) curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
    }
    // Only a finished transfer leaves a completion message; a cancelled or failed loop keeps the
    // result it set itself.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
    }
    // The handle is removed on every path after a successful add, so the multi handle is empty for
    // the next request; the caller still cleans up the easy handle.
    curl_multi_remove_handle(multi_, curl);
    return result;
  }

  WebResponse get(const std::string& url) override {
    WebResponse response;
    if (cancelled_) {
      response.error = "cancelled";
      return response;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
      response.error = "could not start a request";
      return response;
    }
    BodySink sink{&response.body, options_.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {0};
    setCommonOptions(curl, url, options_, &cancelled_);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reads the header in both its forms (seconds, or an HTTP date).
    curl_off_t retryAfter = 0;
    // A Retry-After longer than a day is capped at 86400 seconds.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
      response.retryAfter = static_cast<long>(std::min<curl_off_t>(retryAfter, 86400));
    curl_easy_cleanup(curl);
    response.status = status;
    // Overflow is checked first because a refused write also ends the transfer with an error code.
    // A non-200 status still counts as transferred, with the error naming the status.
    if (sink.overflowed) {
      response.error = "answer longer than " + std::to_string(options_.maxBodyBytes) + " bytes";
      response.body.clear();
    } else if (code != CURLE_OK) {
      response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
      response.body.clear();
    } else {
      response.transferred = true;
      if (status != 200) response.error = "HTTP status " + std::to_string(status);
    }
    return response;
  }

  bool probe(const std::string& url) override {
    if (cancelled_) return false;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    setCommonOptions(curl, url, options_, &cancelled_);
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    // The connect time-out also serves as the total limit, so a probe blocks no longer than
    // connecting may take.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    const CURLcode code = perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
  }

  void cancel() override {
    cancelled_ = true;
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }

 private:
  WebOptions options_;
  CURLM* multi_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<WebClient> makeCurlWebClient(const WebOptions& options) {
  return std::make_unique<CurlWebClient>(options);
}

}  // namespace platform
