#pragma once
// Opens a web link in the desktop's browser through its opener program
// (xdg-open). The program is started with an argument vector, never through a
// shell, and only for http(s) links (see isWebLink); anything else is refused
// and logged.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener {
 public:
  explicit LinkOpener(std::string program = "xdg-open");
  // Collects openers that have finished; one still running finishes on its own.
  ~LinkOpener();
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  // Starts the opener for `url`. False (and one log line) when the link is
  // refused or the program cannot be started. Does not wait for it.
  bool open(std::string_view url);

  // Collects openers that have finished (logging a failed one); returns how
  // many are still running.
  size_t reap();
  // Waits until every opener started here has finished.
  void finish();

 private:
  void collect(pid_t pid, int status);

  std::string program_;
  std::vector<pid_t> running_;
};

}  // namespace engine
