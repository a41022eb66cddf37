/*
 * Runs transfers on one background thread through a curl multi handle, while callers refer to them
 * by id. start() records a Pending result and queues the request; run() swaps the queue out,
 * drives the transfers and writes each outcome into results_, where state() and take() find it.
 * The mutex guards the queue, results, cancelled ids, id counter and stop flag. The transfers
 * belong to the thread alone, so curl does its network work without the lock.
 */
#include "engine/device/downloader.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>

#include "engine/device/web_link.h"

namespace engine {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer, owned by the transfer thread.
struct Transfer {
  uint64_t id = 0;
  size_t maxBytes = 0;
  bool tooLarge = false;
  std::vector<uint8_t> body;
  char error[CURL_ERROR_SIZE] = {};
};

// The size is checked before the append, so the body never grows past maxBytes. With a cap of 10
// and 8 bytes held, a chunk of 2 fits and one of 3 is refused whole.
size_t receive(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

DownloadResult finish(CURL* easy, Transfer& t, CURLcode code) {
  DownloadResult r;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.httpStatus);
  r.state = DownloadState::Failed;
  // Tested first because a body stopped by receive() also carries a curl error code, and would
  // otherwise be reported as a write error.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "download failed: larger than " + std::to_string(t.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    // The error buffer can stay empty, and then curl's general text for the code is used.
    r.error = "download failed: " + std::string(t.error[0] ? t.error : curl_easy_strerror(code));
  } else if (r.httpStatus >= 400) {
    r.error = "download failed: HTTP " + std::to_string(r.httpStatus);
  } else {
    r.state = DownloadState::Done;
    r.bytes = std::move(t.body);
  }
  return r;
}

// The handle keeps pointers into `t` for the body and the error text, so `t` must stay in place
// until the handle is cleaned up.
CURL* makeEasy(const std::string& url, Transfer& t, const DownloadOptions& o) {
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
  // Stops a transfer whose announced size is over the cap; receive() covers bodies that come
  // without a size.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "opencity");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  return easy;
}

}  // namespace

// The order matters: curl's global setup comes before the multi handle, and the handle before the
// thread, which reads multi_ as it starts.
Downloader::Downloader(DownloadOptions options) : options_(options) {
  initCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

Downloader::~Downloader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Ends the poll at once instead of after up to a second. The multi handle is freed after the
  // join, when run() has taken its transfers out of it.
  wake();
  thread_.join();
  curl_multi_cleanup(multi_);
}

void Downloader::wake() { curl_multi_wakeup(multi_); }

DownloadId Downloader::start(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t id = nextId_++;
  if (!isWebLink(url)) {
    // A refused link still gets an id, so the caller reads this failure through take() like the
    // others.
    results_[id] = {DownloadState::Failed, {}, "download refused: \"" + url + "\" is not an http(s) link", 0};
    return {id};
  }
  results_[id].state = DownloadState::Pending;
  queued_.push_back({id, url});
  wake();
  return {id};
}

DownloadState Downloader::state(DownloadId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = results_.find(id.value);
  return it == results_.end() ? DownloadState::Unknown : it->second.state;
}

DownloadResult Downloader::take(DownloadId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = results_.find(id.value);
  if (it == results_.end()) return {};
  if (it->second.state == DownloadState::Pending) return {DownloadState::Pending, {}, {}, 0};
  DownloadResult out = std::move(it->second);
  results_.erase(it);
  return out;
}

void Downloader::cancel(DownloadId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With the result gone, a transfer that ends before the thread sees the cancel finds no entry
  // and its outcome is dropped.
  if (results_.erase(id.value) == 0) return;
  cancelled_.insert(id.value);
  wake();
}

void Downloader::run() {
  CURLM* multi = multi_;
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  // The easy handle leaves the multi handle before its cleanup, and the Transfer it points into is
  // freed last.
  auto drop = [&](std::map<CURL*, std::unique_ptr<Transfer>>::iterator it) {
    curl_multi_remove_handle(multi, it->first);
    curl_easy_cleanup(it->first);
    return active.erase(it);
  };
  for (;;) {
    std::deque<Request> incoming;
    std::set<uint64_t> cancelled;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      // Swapping empties the shared containers quickly, so callers on the main thread are not held
      // up by the work below.
      incoming.swap(queued_);
      cancelled.swap(cancelled_);
    }
    for (auto it = active.begin(); it != active.end();) {
      it = cancelled.count(it->second->id) ? drop(it) : std::next(it);
    }
    for (Request& r : incoming) {
      if (cancelled.count(r.id)) continue;
      auto t = std::make_unique<Transfer>();
      t->id = r.id;
      t->maxBytes = options_.maxBytes;
      CURL* easy = makeEasy(r.url, *t, options_);
      if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
        if (easy) curl_easy_cleanup(easy);
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = results_.find(r.id); it != results_.end()) {
          it->second = {DownloadState::Failed, {}, "download failed: cannot start the transfer", 0};
        }
        continue;
      }
      active.emplace(easy, std::move(t));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      // The message is no longer valid once its handle is removed, so its result is read before
      // drop().
      DownloadResult result = finish(it->first, *it->second, msg->data.result);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto r = results_.find(it->second->id); r != results_.end()) r->second = std::move(result);
      }
      drop(it);
    }
    // Sleeps until there is network activity, a curl timeout, a wake() or one second has passed. A
    // wake() that came just before this call still ends it, so a fresh request does not wait.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  while (!active.empty()) drop(active.begin());
}

}  // namespace engine
