// Downloads with the native HTTP client (the browser build's are in web_download_fetch.cpp).
#include "engine/services/web_download.hpp"

#include <cctype>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

namespace Engine::Services {

namespace {

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsHttpUrl(std::string_view url) {
  return StartsWithIgnoreCase(url, "http://") || StartsWithIgnoreCase(url, "https://");
}

#ifndef __EMSCRIPTEN__

namespace {

void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

struct Sink {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body->size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // Stops the transfer.
  }
  sink->body->append(data, n);
  return n;
}

}  // namespace

NativeWebDownload::NativeWebDownload() : NativeWebDownload(Settings{}) {}

NativeWebDownload::NativeWebDownload(Settings settings) : settings_(settings) {
  GlobalInit();
  thread_ = std::thread([this] { Run(); });
}

NativeWebDownload::~NativeWebDownload() {
  std::deque<Request> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    left.swap(queue_);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (Request& r : left)
    if (r.done) r.done(WebResult{false, 0, "", "cancelled"});
}

void NativeWebDownload::Get(std::string url, size_t maxBytes, std::function<void(WebResult)> done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Request{std::move(url), maxBytes, std::move(done)});
  }
  wake_.notify_one();
}

void NativeWebDownload::Run() {
  for (;;) {
    Request r;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      r = std::move(queue_.front());
      queue_.pop_front();
    }
    WebResult result = Fetch(r);
    if (r.done) r.done(std::move(result));
  }
}

WebResult NativeWebDownload::Fetch(const Request& r) const {
  WebResult result;
  if (!IsHttpUrl(r.url)) {
    result.error = "refused: only http and https addresses are fetched";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    result.error = "the HTTP client could not start";
    return result;
  }
  Sink sink{&result.body, r.maxBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, settings_.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_easy_cleanup(curl);
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.body.clear();
    result.error = "the answer is larger than " + std::to_string(r.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    result.body.clear();
    result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  } else if (result.status < 200 || result.status >= 300) {
    result.body.clear();
    result.error = "HTTP status " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

#endif  // __EMSCRIPTEN__

}  // namespace Engine::Services
