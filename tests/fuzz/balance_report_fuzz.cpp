// Fuzzes the balance report's readers and figuring: the bot's output and the analytics journal
// (the input split at the first NUL byte), then the figures' JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/balance_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view bot = input.substr(0, split);
  const std::string_view journal =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  int unreadable = 0;
  App::Balance::Run run;
  run.figures = App::Balance::Figure(App::Balance::ReadBotOutput(bot),
                                     App::Balance::ReadJournal(journal, &unreadable));
  (void)App::Balance::FiguresJson({run});
  return 0;
}
