#pragma once
// HTTP(S) downloads that never block the frame. Transfers run on a thread
// owned by the downloader (the platform's own, never the game's); the main
// thread starts them and polls their results.
//
// Each transfer has a connect timeout, an overall timeout and a size cap, and
// follows at most a few redirects, all to http or https. A refused link, an
// unreachable server, an HTTP status of 400 or more, a timeout or a body over
// the cap fails with a one-line message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct DownloadOptions {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds timeout{20000};
  size_t maxBytes = 8u << 20;
  int maxRedirects = 5;
};

// Names one download; ids are never reused, so a stale one reads as Unknown.
struct DownloadId {
  uint64_t value = 0;
  bool operator==(const DownloadId&) const = default;
};

enum class DownloadState { Pending, Done, Failed, Unknown };

struct DownloadResult {
  DownloadState state = DownloadState::Unknown;
  std::vector<uint8_t> bytes;  // the body, when Done
  std::string error;           // one line, when Failed
  long httpStatus = 0;         // 0 when no response came
};

class Downloader {
 public:
  explicit Downloader(DownloadOptions options = {});
  // Stops the transfers still running; their results are dropped.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  DownloadId start(const std::string& url);
  DownloadState state(DownloadId id) const;
  // A finished result (Done or Failed) is handed over once and then forgotten;
  // while the download runs this returns Pending and keeps it.
  DownloadResult take(DownloadId id);
  // Stops a download and forgets it.
  void cancel(DownloadId id);

 private:
  struct Request {
    uint64_t id;
    std::string url;
  };
  void run();
  void wake();

  const DownloadOptions options_;
  mutable std::mutex mutex_;
  std::deque<Request> queued_;              // started, not yet handed to the transfer thread
  std::map<uint64_t, DownloadResult> results_;  // Pending until the transfer ends
  std::set<uint64_t> cancelled_;
  uint64_t nextId_ = 1;
  bool stopping_ = false;
  void* multi_ = nullptr;  // the transfer thread's CURLM, created before it starts
  std::thread thread_;
};

}  // namespace engine
