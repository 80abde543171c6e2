// Downloads over HTTP or HTTPS on a background thread: a native client here, the browser's fetch
// in the web build. Addresses of any other scheme are refused, and bodies over a size limit are
// cut off and reported as failures.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

}  // namespace Engine::Services
