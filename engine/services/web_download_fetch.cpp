// Downloads in the browser build through emscripten's fetch (XMLHttpRequest underneath).
#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/services/web_download.hpp"

namespace Engine::Services {

// Emscripten 3.1.6 frees a fetch on close without stopping its request, whose later events then
// write into freed memory. So a fetch is closed only once its request has ended; a download that
// grows past its limit, or whose service goes, is answered at once and its bytes are dropped
// when it ends (at the latest when its time runs out).
struct BrowserWebDownload::Request {
  size_t maxBytes = 0;
  std::function<void(WebResult)> done;
  std::weak_ptr<std::vector<Request*>> owner;
  bool answered = false;
  bool closing = false;  // Closing re-enters OnError for a fetch not marked done.
};

namespace {

using Request = BrowserWebDownload::Request;

void Forget(Request* r) {
  if (auto list = r->owner.lock())
    list->erase(std::remove(list->begin(), list->end(), r), list->end());
  r->owner.reset();
}

void Answer(Request* r, WebResult result) {
  if (r->answered) return;
  r->answered = true;
  Forget(r);
  if (r->done) r->done(std::move(result));
  r->done = nullptr;
}

WebResult TooLarge(const Request* r, long status) {
  return WebResult{false, status, "",
                   "the answer is larger than " + std::to_string(r->maxBytes) + " bytes"};
}

// The request has ended: the fetch can go, and the request with it.
void End(Request* r, emscripten_fetch_t* fetch) {
  r->closing = true;
  emscripten_fetch_close(fetch);
  delete r;
}

void OnSuccess(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->closing) return;
  WebResult result;
  result.status = fetch->status;
  if (fetch->numBytes > r->maxBytes) {
    result = TooLarge(r, fetch->status);
  } else if (fetch->status < 200 || fetch->status >= 300) {
    result.error = "HTTP status " + std::to_string(fetch->status);
  } else {
    result.ok = true;
    result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  Answer(r, std::move(result));
  End(r, fetch);
}

void OnError(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->closing) return;
  WebResult result;
  if (fetch->status == 0) {
    // The browser does not say why: no network, a refused connection, a cross-origin block or
    // the time running out.
    result.error =
        "the request failed (no network, no answer in time, or the server refused it "
        "or this page's origin)";
  } else {
    result.status = fetch->status;
    result.error = "HTTP status " + std::to_string(fetch->status);
  }
  Answer(r, std::move(result));
  End(r, fetch);
}

void OnProgress(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->answered || r->closing) return;
  if (fetch->totalBytes > r->maxBytes || fetch->dataOffset + fetch->numBytes > r->maxBytes)
    Answer(r, TooLarge(r, fetch->status));
}

}  // namespace

BrowserWebDownload::BrowserWebDownload() : BrowserWebDownload(Settings{}) {}

BrowserWebDownload::BrowserWebDownload(Settings settings)
    : settings_(settings), inFlight_(std::make_shared<std::vector<Request*>>()) {}

BrowserWebDownload::~BrowserWebDownload() {
  std::vector<Request*> left;
  left.swap(*inFlight_);
  for (Request* r : left) {
    r->owner.reset();
    Answer(r, WebResult{false, 0, "", "cancelled"});
  }
}

void BrowserWebDownload::Get(std::string url, size_t maxBytes,
                             std::function<void(WebResult)> done) {
  if (!IsHttpUrl(url)) {
    if (done) done(WebResult{false, 0, "", "refused: only http and https addresses are fetched"});
    return;
  }
  auto* r = new Request();
  r->maxBytes = maxBytes;
  r->done = std::move(done);
  r->owner = inFlight_;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = settings_.timeoutSeconds * 1000;
  attr.userData = r;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  inFlight_->push_back(r);
  emscripten_fetch(&attr, url.c_str());
}

}  // namespace Engine::Services

#endif  // __EMSCRIPTEN__
