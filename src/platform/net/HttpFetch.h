#pragma once
// One HTTP GET on a worker thread, so a slow or silent server never holds a frame. The main
// thread starts it, goes on with its frames, and looks at done() when it likes; the answer is
// read only once done() says so.
//
//   auto fetch = HttpFetch::Get("https://config.example/inkbrawl.json");
//   ...                                        // frames go on
//   if (fetch->done() && fetch->answer().ok()) Use(fetch->answer().body);
//
// Safe by construction: http and https only (redirects too, at most kMaxRedirects of them),
// certificates and host names always verified, a time-out for connecting and one for the whole
// request, and the body cut off (and the request failed) past maxBytes. Dropping the fetch
// cancels it; the worker stops within a moment and is joined.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace ib {

struct HttpFetchOptions {
  // Milliseconds to reach the server, and for the whole request.
  long connectTimeoutMs = 3000;
  long timeoutMs = 8000;
  // The largest body taken.
  std::size_t maxBytes = 64 * 1024;
};

struct HttpAnswer {
  enum class Status { Ok, Failed, TimedOut, TooLarge, Cancelled };
  Status status = Status::Failed;
  long httpCode = 0;
  std::string body;
  // Why it failed, in a few words (empty when it did not).
  std::string error;
  bool ok() const { return status == Status::Ok; }
};

class HttpFetch {
 public:
  static constexpr long kMaxRedirects = 3;

  // Starts a GET of the URL on a worker thread.
  static std::shared_ptr<HttpFetch> Get(const std::string& url, HttpFetchOptions options = {});
  ~HttpFetch();
  HttpFetch(const HttpFetch&) = delete;
  HttpFetch& operator=(const HttpFetch&) = delete;

  // True once the answer is in (or the request gave up).
  bool done() const { return done_.load(std::memory_order_acquire); }
  // The answer; only meaningful once done().
  const HttpAnswer& answer() const { return answer_; }
  const std::string& url() const { return url_; }

 private:
  HttpFetch(std::string url, HttpFetchOptions options);
  void Run();

  std::string url_;
  HttpFetchOptions options_;
  HttpAnswer answer_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace ib
