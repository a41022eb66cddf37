#pragma once
// The engine log: plain lines, no levels. Lines go to standard error and to
// every attached sink (tests attach one to read what was logged).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(std::string_view line);

// Attaches a sink for as long as the returned object lives.
class LogCapture {
 public:
  explicit LogCapture(std::function<void(const std::string&)> sink);
  LogCapture();  // collects lines into lines()
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;

 private:
  friend void log(std::string_view line);
  void receive(const std::string& line) { sink_ ? sink_(line) : lines_.push_back(line); }
  std::function<void(const std::string&)> sink_;
  std::vector<std::string> lines_;
};

// Silences standard error output of the log (sinks still receive lines).
void setLogEcho(bool echo);

}  // namespace engine
