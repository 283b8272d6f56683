/*
 * Runs a single GET on its own thread and hands the result over through an atomic flag. Get starts
 * the worker, Run fills a local answer, moves it into answer_ and then raises done_, so a caller
 * that has seen done() reads a finished answer without a lock. In the other direction cancel_ goes
 * from the destructor to the worker, which sees it through libcurl's progress callback.
 */
#include "platform/net/HttpFetch.h"

#include <curl/curl.h>

#include <mutex>

namespace ib {
namespace {

// Runs on the thread that calls Get, before its worker exists, so no transfer begins ahead of
// libcurl's global set-up and two first calls cannot both do it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string* body;
  std::size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Tested before appending, so the body never grows past the limit: with 65000 bytes held and a
  // limit of 65536, a chunk of 1000 is refused whole, while one of 536 still fits. tooLarge lets
  // Run tell this stop from other write errors.
  if (t->body->size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // stops the transfer
  }
  t->body->append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::shared_ptr<HttpFetch> HttpFetch::Get(const std::string& url, HttpFetchOptions options) {
  InitCurlOnce();
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<HttpFetch> fetch(new HttpFetch(url, options));
  // The thread gets a raw pointer on purpose. A shared one would keep the fetch alive until the
  // request ended, so dropping it would no longer cancel, and the destructor could run on the
  // worker and join itself.
  fetch->worker_ = std::thread([raw = fetch.get()] { raw->Run(); });
  return fetch;
}

HttpFetch::HttpFetch(std::string url, HttpFetchOptions options) : url_(std::move(url)), options_(options) {}

HttpFetch::~HttpFetch() {
  // The flag goes up before the join, otherwise the join would last as long as the request. The
  // join has to happen because Run uses this object's members.
  cancel_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

void HttpFetch::Run() {
  HttpAnswer a;
  CURL* curl = curl_easy_init();
  if (!curl) {
    a.error = "the HTTP library could not start";
    answer_ = std::move(a);
    // The release store comes after the answer is in place; it pairs with the acquire load in
    // done().
    done_.store(true, std::memory_order_release);
    return;
  }
  Transfer t{&a.body, options_.maxBytes, false, &cancel_};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  // This limit works on the length the server announces; OnBody catches bodies that give none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes));
  // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Inkbrawl");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default, and without them OnProgress would never see cancel_.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.httpCode);
  // libcurl reports CURLE_OK for a 404 or 500 too, so the HTTP code decides, and the error page is
  // dropped from the body.
  if (code == CURLE_OK && a.httpCode >= 200 && a.httpCode < 300) {
    a.status = HttpAnswer::Status::Ok;
  } else if (code == CURLE_OK) {
    a.status = HttpAnswer::Status::Failed;
    a.error = "the server answered HTTP " + std::to_string(a.httpCode);
    a.body.clear();
  } else {
    a.body.clear();
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      a.status = HttpAnswer::Status::TooLarge;
      a.error = "the answer is larger than " + std::to_string(options_.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      a.status = HttpAnswer::Status::TimedOut;
      a.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      a.status = HttpAnswer::Status::Cancelled;
      a.error = "cancelled";
    } else {
      a.status = HttpAnswer::Status::Failed;
      a.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
  }
  curl_easy_cleanup(curl);
  answer_ = std::move(a);
  done_.store(true, std::memory_order_release);
}

}  // namespace ib
