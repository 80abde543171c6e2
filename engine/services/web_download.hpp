// Downloads over HTTP or HTTPS on a background thread: a native client here, the browser's fetch
// in the web build. Addresses of any other scheme are refused, and bodies over a size limit are
// cut off and reported as failures.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine::Services {

struct WebResult {
  bool ok = false;  // A 2xx answer whose whole body arrived within the limit.
  long status = 0;  // The HTTP status, 0 when none arrived.
  std::string body;
  std::string error;  // Why it failed.
};

class IWebDownload {
 public:
  virtual ~IWebDownload() = default;
  // `done` runs on the download thread.
  virtual void Get(std::string url, size_t maxBytes, std::function<void(WebResult)> done) = 0;
};

// Whether `url` starts with "http://" or "https://" (any case).
bool IsHttpUrl(std::string_view url);

#ifndef __EMSCRIPTEN__
class NativeWebDownload : public IWebDownload {
 public:
  struct Settings {
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 30;
    long maxRedirects = 5;
  };
  NativeWebDownload();
  explicit NativeWebDownload(Settings settings);
  // Waits for the request in flight; queued ones are answered as cancelled.
  ~NativeWebDownload() override;

  void Get(std::string url, size_t maxBytes, std::function<void(WebResult)> done) override;

 private:
  struct Request {
    std::string url;
    size_t maxBytes;
    std::function<void(WebResult)> done;
  };
  void Run();
  WebResult Fetch(const Request& r) const;

  Settings settings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  bool stop_ = false;
  std::thread thread_;
};
#else
// The browser's fetch. Without threads, `done` runs on the main thread, between frames, once the
// answer is in; requests are subject to the page's cross-origin rules.
class BrowserWebDownload : public IWebDownload {
 public:
  struct Settings {
    unsigned long timeoutSeconds = 30;
  };
  BrowserWebDownload();
  explicit BrowserWebDownload(Settings settings);
  // Requests still in flight are answered as cancelled (their transfers end on their own).
  ~BrowserWebDownload() override;

  void Get(std::string url, size_t maxBytes, std::function<void(WebResult)> done) override;

  struct Request;  // One fetch in flight.

 private:
  Settings settings_;
  std::shared_ptr<std::vector<Request*> > inFlight_;
};
#endif

}  // namespace Engine::Services
