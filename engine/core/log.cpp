/*
 * Sends each line to standard error, if echo is on, and then to the attached captures in the order
 * they were attached. One mutex guards the list and the echo flag and is held during delivery, so
 * a sink must not call log() or create or destroy a capture.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;  // the platform's own threads (background loads, network) may log too
  std::vector<LogCapture*> captures;
  bool echo = true;
};
LogState& state() {
  // Built on first use, so logging works even during static initialization.
  static LogState s;
  return s;
}
}  // namespace

void log(std::string_view line) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::string text(line);
  if (s.echo) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  for (LogCapture* c : s.captures) c->receive(text);
}

void setLogEcho(bool echo) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().echo = echo;
}

LogCapture::LogCapture(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().captures.push_back(this);
}

LogCapture::LogCapture() : LogCapture(std::function<void(const std::string&)>{}) {}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(state().mutex);
  auto& c = state().captures;
  // Taking the lock first lets a delivery in progress finish before this capture goes away.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace engine
