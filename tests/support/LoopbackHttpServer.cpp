/*
 * Serves one configurable reply over HTTP on the loopback address, with one thread accepting and
 * one more for each connection. Once the reading of its head ends, a request is counted and gets a
 * copy of the current reply, which may be held until Release or dropped by closing the connection.
 * The mutex guards the reply and the release flag. SetReply also takes back an earlier release, so
 * call it before the request it is meant for.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ib::test {
namespace {

int BoundLoopbackSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname then tells which.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind the loopback address");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away (it may have refused a large answer)
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = BoundLoopbackSocket(port_);
  ::listen(listener_, 16);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // stop_ is set first so that the loops end and held workers wake. The acceptor is joined before
  // the workers because it adds to workers_ until it ends.
  stop_ = true;
  Release();
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& w : workers_) {
    if (w.joinable()) w.join();
  }
  ::close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::SetReply(Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = std::move(reply);
  releasedFlag_ = false;
}

void LoopbackHttpServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    releasedFlag_ = true;
  }
  released_.notify_all();
}

int LoopbackHttpServer::ClosedPort() {
  int port = 0;
  int fd = BoundLoopbackSocket(port);
  ::close(fd);  // bound, never listened on, now free: connections are refused
  return port;
}

void LoopbackHttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // Waits at most 20 ms at a time so that stop_ is noticed; a bare accept could block for good
    // and keep the destructor from finishing.
    if (::poll(&p, 1, 20) <= 0) continue;
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    workers_.emplace_back([this, client] { Serve(client); });
  }
}

void LoopbackHttpServer::Serve(int client) {
  // Reads the request head (the tests only send GETs without a body).
  std::string head;
  char buf[1024];
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (head.find("\r\n\r\n") == std::string::npos && !stop_ && std::chrono::steady_clock::now() < giveUpAt) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  // Counted before the hold, so a test can see that a request has arrived while its answer is
  // still kept back.
  ++requests_;
  Reply reply;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    reply = reply_;
    // The wait lets go of the mutex, so SetReply and Release can still run.
    if (reply.hold) released_.wait(lock, [this] { return releasedFlag_ || stop_.load(); });
  }
  if (!reply.hangUp && !stop_) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply.body;
    SendAll(client, out);
  }
  ::close(client);
}

}  // namespace ib::test
