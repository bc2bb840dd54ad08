// A local HTTP server for the tests and benchmarks of the service clients (test-only, header-only).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lorvik::testing_support {

// A one-thread HTTP server on 127.0.0.1 with an ephemeral port. It records each request and
// answers with what the handler returns; it serves at most a bounded number of requests.
class LocalHttpServer {
 public:
  struct Request {
    std::string head;  // request line and headers
    std::string body;
  };
  struct Answer {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    int delay_ms = 0;  // before the answer; the server's end cuts it short
    std::string content_type = "application/json";
  };

  explicit LocalHttpServer(std::function<Answer(const Request&)> handler, int max_requests = 50)
      : handler_(std::move(handler)), max_requests_(max_requests) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0) {
      throw std::runtime_error("test server cannot listen");
    }
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    {
      std::lock_guard lock(stop_mutex_);
      stop_ = true;
    }
    stop_cv_.notify_all();
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Port() const { return std::to_string(port_); }
  std::vector<Request> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    for (int served = 0; served < max_requests_ && !stop_; ++served) {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      timeval tv{5, 0};
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      Request request;
      std::string data;
      char buffer[4096];
      size_t header_end = std::string::npos;
      size_t length = 0;
      while (true) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (header_end == std::string::npos && (header_end = data.find("\r\n\r\n")) != std::string::npos) {
          request.head = data.substr(0, header_end);
          const size_t cl = request.head.find("Content-Length: ");
          if (cl != std::string::npos) length = std::stoul(request.head.substr(cl + 16));
        }
        if (header_end != std::string::npos && data.size() >= header_end + 4 + length) break;
      }
      if (header_end != std::string::npos) request.body = data.substr(header_end + 4, length);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const Answer answer = handler_(request);
      if (answer.delay_ms > 0) {
        std::unique_lock lock(stop_mutex_);
        stop_cv_.wait_for(lock, std::chrono::milliseconds(answer.delay_ms), [this] { return stop_.load(); });
      }
      const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason +
                                "\r\nContent-Type: " + answer.content_type + "\r\nContent-Length: " +
                                std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex stop_mutex_;
  std::condition_variable stop_cv_;
  std::function<Answer(const Request&)> handler_;
  int max_requests_;
  std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// The whole text of a file of a test-data folder; throws when it cannot be read.
inline std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace lorvik::testing_support
