/*
 * One background thread polls the listening socket together with a stop pipe and serves one
 * connection at a time. The constructor has the port ready before it starts the thread, so url()
 * works as soon as the object exists. The handler runs on that thread: one that blocks delays
 * later requests and also the destructor, which waits for the thread to end.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for download tests: each request's path is
// answered with the raw response the handler gives, or held unanswered (until
// the server stops) when the handler gives nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testutil {

class LocalHttpServer {
 public:
  using Handler = std::function<std::optional<std::string>(const std::string& path)>;

  explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below reads back which one it chose.
    addr.sin_port = 0;
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Connections made at the same moment queue here while another is being served.
    listen(listen_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { serve(); });
  }

  ~LocalHttpServer() {
    // The value does not matter: its arrival makes the pipe readable, which wakes poll().
    const char byte = 0;
    (void)!write(stop_[1], &byte, 1);
    // Joined before anything is closed, since the thread uses these descriptors and adds to held_.
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
    close(stop_[0]);
    close(stop_[1]);
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  // Extra headers must each end in \r\n, because the blank line that ends the header block follows
  // them directly.
  static std::string response(int status, const std::string& body, const std::string& headers = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
  }

 private:
  void serve() {
    for (;;) {
      pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      // No time limit; the stop pipe wins even when a connection is waiting too.
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
      const int client = accept(listen_, nullptr, nullptr);
      if (client < 0) continue;
      std::string request;
      char buffer[1024];
      // Reads up to the blank line after the headers; a request body is not waited for.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      // For "GET /pic.png HTTP/1.1" the first space is at 3, so start is 4; the next is at 12,
      // leaving the 8 characters "/pic.png".
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      const std::optional<std::string> answer = handler_(path);
      if (!answer) {
        // Kept open so that the client sees silence rather than a closed connection.
        held_.push_back(client);
        continue;
      }
      for (size_t sent = 0; sent < answer->size();) {
        // send() may take only part of the data, hence the loop. A client may hang up early, for
        // example at its size limit; MSG_NOSIGNAL turns that into an error instead of a signal
        // that would end the test program.
        const ssize_t n = send(client, answer->data() + sent, answer->size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(client);
    }
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  // Read end first, write end second.
  int stop_[2] = {-1, -1};
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace testutil
