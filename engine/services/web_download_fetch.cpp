// Downloads in the browser build through emscripten's fetch (XMLHttpRequest underneath).
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/services/web_download.hpp"

namespace Engine::Services {

struct BrowserWebDownload::Request {
  size_t maxBytes = 0;
  std::function<void(WebResult)> done;
  std::weak_ptr<std::vector<Request*>> owner;
  emscripten_fetch_t* fetch = nullptr;
  bool answered = false;
  bool tooLarge = false;
  bool closing = false;      // Our emscripten_fetch_close is under way; it frees the fetch.
  bool abortQueued = false;  // A deferred abort holds the request and deletes it.
  const char* cancelReason = nullptr;
};

namespace {

using Request = BrowserWebDownload::Request;

void Answer(Request* r, WebResult result) {
  r->answered = true;
  if (auto list = r->owner.lock())
    list->erase(std::remove(list->begin(), list->end(), r), list->end());
  if (r->done) r->done(std::move(result));
}

std::string TooLargeText(const Request* r) {
  return "the answer is larger than " + std::to_string(r->maxBytes) + " bytes";
}

// Closes a fetch that is still running: emscripten then calls OnError before it returns.
void CloseRunning(Request* r) {
  r->closing = true;
  emscripten_fetch_close(r->fetch);
  r->fetch = nullptr;
}

// Ends an answered fetch and frees the request, unless a deferred abort still holds it.
void Release(Request* r, emscripten_fetch_t* fetch) {
  r->closing = true;
  emscripten_fetch_close(fetch);
  r->fetch = nullptr;
  if (!r->abortQueued) delete r;
}

void OnSuccess(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->answered) return;
  WebResult result;
  result.status = fetch->status;
  if (r->tooLarge || fetch->numBytes > r->maxBytes) {
    result.error = TooLargeText(r);
  } else if (fetch->status < 200 || fetch->status >= 300) {
    result.error = "HTTP status " + std::to_string(fetch->status);
  } else {
    result.ok = true;
    result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  Answer(r, std::move(result));
  Release(r, fetch);
}

void OnError(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->answered) return;
  WebResult result;
  if (r->tooLarge) {
    result.error = TooLargeText(r);
  } else if (r->cancelReason != nullptr) {
    result.error = r->cancelReason;
  } else if (fetch->status == 0) {
    // The browser does not say why: no network, a refused connection or a cross-origin block.
    result.error =
        "the request failed (no network, or the server refused it or this page's origin)";
  } else {
    result.status = fetch->status;
    result.error = "HTTP status " + std::to_string(fetch->status);
  }
  const bool closing = r->closing;
  Answer(r, std::move(result));
  if (!closing) Release(r, fetch);  // Otherwise whoever is closing it frees the request.
}

// Closing from inside a fetch callback would free the fetch under its caller: deferred.
void AbortTooLarge(void* arg) {
  auto* r = static_cast<Request*>(arg);
  if (!r->answered) CloseRunning(r);
  delete r;
}

void OnProgress(emscripten_fetch_t* fetch) {
  auto* r = static_cast<Request*>(fetch->userData);
  if (r->answered || r->abortQueued) return;
  if (fetch->totalBytes > r->maxBytes || fetch->dataOffset + fetch->numBytes > r->maxBytes) {
    r->tooLarge = true;
    r->abortQueued = true;
    emscripten_async_call(AbortTooLarge, r, 0);
  }
}

}  // namespace

BrowserWebDownload::BrowserWebDownload() : BrowserWebDownload(Settings{}) {}

BrowserWebDownload::BrowserWebDownload(Settings settings)
    : settings_(settings), inFlight_(std::make_shared<std::vector<Request*>>()) {}

BrowserWebDownload::~BrowserWebDownload() {
  std::vector<Request*> left;
  left.swap(*inFlight_);
  for (Request* r : left) {
    if (r->abortQueued) continue;  // Its deferred abort answers and frees it.
    r->cancelReason = "cancelled";
    CloseRunning(r);
    delete r;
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
  r->fetch = emscripten_fetch(&attr, url.c_str());
}

}  // namespace Engine::Services

#endif  // __EMSCRIPTEN__
