/*
 * Starts one process per accepted link and keeps its pid in running_ until it has been waited for,
 * so finished openers do not linger as zombies. reap() polls and finish() blocks; both report
 * through collect().
 */
#include "engine/device/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/device/web_link.h"

extern char** environ;

namespace engine {

LinkOpener::LinkOpener(std::string program) : program_(std::move(program)) {}

LinkOpener::~LinkOpener() { reap(); }

bool LinkOpener::open(std::string_view url) {
  reap();
  if (!isWebLink(url)) {
    log("open link: refused \"" + std::string(url) + "\", only http and https links are opened");
    return false;
  }
  // The argument vector needs writable text ending in a null character, which a string_view does
  // not promise.
  std::string link(url);
  std::vector<char*> argv{program_.data(), link.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns the error number itself, so errno is not consulted.
    log("open link: cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  running_.push_back(pid);
  return true;
}

void LinkOpener::collect(pid_t pid, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  const std::string how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                            : "was stopped by signal " + std::to_string(WTERMSIG(status));
  log("open link: " + program_ + " (pid " + std::to_string(pid) + ") " + how);
}

size_t LinkOpener::reap() {
  std::erase_if(running_, [this](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) collect(pid, status);
    // waitpid gives 0 while the opener runs, which keeps it listed.
    return r != 0;  // finished, or no longer ours to wait for
  });
  return running_.size();
}

void LinkOpener::finish() {
  for (pid_t pid : running_) {
    int status = 0;
    pid_t r = 0;
    do {
      r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid) collect(pid, status);
  }
  running_.clear();
}

}  // namespace engine
