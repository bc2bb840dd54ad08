// The UDP client on POSIX datagram sockets.
#include "alarms/udp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/os/error_text.h"

namespace lorvik {

TUdpClient::~TUdpClient() { Close(); }

void TUdpClient::SetPeer(const std::string& host, int32_t port) {
  std::lock_guard<std::mutex> lock(lock_);
  host_ = host;
  port_ = port;
}

std::string TUdpClient::Host() const {
  std::lock_guard<std::mutex> lock(lock_);
  return host_;
}

int32_t TUdpClient::Port() const {
  std::lock_guard<std::mutex> lock(lock_);
  return port_;
}

std::string TUdpClient::PeerText() const {
  std::lock_guard<std::mutex> lock(lock_);
  return host_ + ":" + std::to_string(port_);
}

void TUdpClient::Open() {
  std::lock_guard<std::mutex> lock(lock_);
  if (fd_.Valid()) return;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(port_);
  int rc = getaddrinfo(host_.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) throw std::runtime_error("cannot resolve " + host_ + ": " + os::AddressErrorText(rc));
  std::string reason = "no address";
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    os::UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
    if (!fd) {
      reason = os::ErrorText(errno);
      continue;
    }
    if (::connect(fd.Get(), a->ai_addr, a->ai_addrlen) == 0) {
      fd_ = std::move(fd);
      break;
    }
    reason = os::ErrorText(errno);
  }
  freeaddrinfo(found);
  if (!fd_) throw std::runtime_error("cannot open " + host_ + ":" + port + ": " + reason);
  started_ = true;
}

bool TUdpClient::Close() {
  std::lock_guard<std::mutex> lock(lock_);
  if (!fd_) return false;
  fd_.Reset();
  return true;
}

bool TUdpClient::IsOpen() const {
  std::lock_guard<std::mutex> lock(lock_);
  return fd_.Valid();
}

TSocketState TUdpClient::State() const {
  std::lock_guard<std::mutex> lock(lock_);
  if (fd_.Valid()) return ssOpen;
  return started_ ? ssClosed : ssNotStarted;
}

void TUdpClient::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!fd_) throw std::runtime_error("socket not open");
  ssize_t n;
  do {
    n = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw std::runtime_error(std::string("send failed: ") + os::ErrorText(errno));
  if (static_cast<size_t>(n) != bytes.size()) throw std::runtime_error("datagram cut short");
}

int TUdpClient::Receive(std::string& datagram, int& error) {
  std::lock_guard<std::mutex> lock(lock_);
  error = 0;
  if (!fd_) return 0;
  char buf[kMaxDatagram];
  ssize_t n;
  do {
    n = ::recv(fd_.Get(), buf, sizeof buf, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    error = errno;
    return -1;
  }
  datagram.assign(buf, static_cast<size_t>(n));
  return 1;
}

int TUdpClient::Handle() const {
  std::lock_guard<std::mutex> lock(lock_);
  return fd_.Get();
}

}  // namespace lorvik
