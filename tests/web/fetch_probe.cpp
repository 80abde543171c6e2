// A page-side probe of the browser's download service: fetches the addresses it is given and
// prints one line per answer, which tests/web/page_test.mjs reads from the console.
//   fetch_probe.html?url=/a&url=/b    (each fetched with a 64-byte limit)
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/services/web_download.hpp"

using Engine::Services::BrowserWebDownload;
using Engine::Services::WebResult;

namespace {

void Print(const std::string& url, const WebResult& r) {
  std::printf("probe %s: ok=%d status=%ld bytes=%zu error=%s\n", url.c_str(), r.ok ? 1 : 0,
              r.status, r.body.size(), r.error.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Kept for the page's life: answers arrive after main has returned.
  static auto* downloads = new BrowserWebDownload();
  for (int i = 1; i < argc; ++i) {
    std::string url = argv[i];
    if (url.rfind("cancel:", 0) == 0) {
      // A download service that goes while its request is in flight answers it as cancelled.
      url = url.substr(7);
      auto* doomed = new BrowserWebDownload();
      doomed->Get(url, 64, [url](WebResult r) { Print("cancel:" + url, r); });
      delete doomed;
      continue;
    }
    downloads->Get(url, 64, [url](WebResult r) { Print(url, r); });
  }
  std::printf("probe started\n");
  std::fflush(stdout);
  return 0;
}
