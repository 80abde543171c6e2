// Feeds arbitrary text as a script file: it may be refused with the line at fault, never crash;
// the steps it accepts carry the lines they came from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  std::string error;
  auto script = App::ScriptDriver::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                         "fuzz.jsonl", &error);
  if (!script) {
    FuzzSupport::Check(error.find("Script 'fuzz.jsonl' line ") == 0, "a refusal names its line");
    return 0;
  }
  int line = 0;
  for (const auto& step : script->Steps()) {
    FuzzSupport::Check(step.line > line && !step.source.empty(), "steps keep their lines");
    line = step.line;
  }
  return 0;
}
