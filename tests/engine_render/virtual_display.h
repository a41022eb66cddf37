#pragma once
// A display for tests that draw: the one in DISPLAY when set, otherwise a
// private Xvfb started on a free display number for as long as this object
// lives. Software GL (Mesa llvmpipe) is selected so that pictures do not
// depend on the machine's GPU.
#include <string>
#include <sys/types.h>

namespace engine::testing {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // Empty when a display is available; otherwise why there is none.
  const std::string& error() const { return error_; }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::string error_;
};

}  // namespace engine::testing
