// A UDP client connected to one peer: one datagram per write, received datagrams read without
// blocking. The owner polls Handle() for readability.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/os/unique_fd.h"

namespace lorvik {

enum TSocketState : uint8_t { ssNotStarted, ssClosed, ssConnected, ssListening, ssOpen };

// Open, Close and Send are safe from several threads (one lock); Receive is for the owner's thread.
class TUdpClient {
 public:
  static constexpr size_t kMaxDatagram = 1024;

  TUdpClient() = default;
  ~TUdpClient();
  TUdpClient(const TUdpClient&) = delete;
  TUdpClient& operator=(const TUdpClient&) = delete;

  // The peer used by the next Open.
  void SetPeer(const std::string& host, int32_t port);
  std::string Host() const;
  int32_t Port() const;
  // "host:port".
  std::string PeerText() const;

  // Resolves Host (IPv4 or IPv6) and connects a datagram socket to Host:Port. Throws
  // std::runtime_error with the reason when that fails.
  void Open();
  // False when nothing was open.
  bool Close();
  bool IsOpen() const;
  TSocketState State() const;
  // Writes `bytes` as one datagram. Throws std::runtime_error when the write fails.
  void Send(const std::string& bytes);
  // One waiting datagram (at most kMaxDatagram bytes): 1 read, 0 none waiting, -1 a socket error
  // (its errno in `error`).
  int Receive(std::string& datagram, int& error);
  // The socket descriptor, -1 when closed; for poll only.
  int Handle() const;

 private:
  mutable std::mutex lock_;
  std::string host_;
  int32_t port_ = 0;
  os::UniqueFd fd_;
  bool started_ = false;
};

}  // namespace lorvik
