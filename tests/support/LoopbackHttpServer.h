#pragma once
// A small HTTP server on 127.0.0.1 for the tests of fetching: it binds a free port when made,
// answers every GET with the reply the test set, and stops (joining its threads) when it goes.
//
//   LoopbackHttpServer server;
//   server.SetReply({200, R"({"Allow_Ads": "No"})"});
//   Fetch(server.Url("/config.json"));
//
// A held reply waits until Release() (or the server stops), to stand for a slow server; a
// hang-up closes the connection without a word.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ib::test {

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool hold = false;    // answer only after Release()
    bool hangUp = false;  // close without answering
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/config.json") const;
  void SetReply(Reply reply);
  // Lets the held replies go.
  void Release();
  // Requests received so far.
  int requests() const { return requests_.load(); }
  // A loopback port nobody listens on (a connection there is refused).
  static int ClosedPort();

 private:
  void AcceptLoop();
  void Serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::condition_variable released_;
  bool releasedFlag_ = false;
  Reply reply_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

}  // namespace ib::test
