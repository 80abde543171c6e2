// balance_report: the balance report's page from the run directories scripts/balance leaves.
#include <cstdio>
#include <string>
#include <vector>

#include "app/balance_report.hpp"

// Reads each run directory in the order given and hands the whole list to WritePage. All the
// reading comes first, so a run that cannot be read ends the program with status 1 before any
// output is written. A wrong command line gives status 2.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  bool pictures = true;
  if (!args.empty() && args[0] == "--no-pictures") {
    pictures = false;
    args.erase(args.begin());
  }
  // Only the first argument is tested for --no-pictures, so an unknown option, or that one given
  // twice, ends up here as a would-be OUT_DIR.
  if (args.size() < 2 || args[0].rfind("--", 0) == 0) {
    std::fputs(
        "Usage: balance_report [--no-pictures] OUT_DIR RUN_DIR...\n"
        "Writes OUT_DIR/index.html (with pictures drawn by gnuplot) and OUT_DIR/figures.json\n"
        "from run directories, each holding run.json, bot.txt and data/analytics/events.jsonl\n"
        "(scripts/balance makes them).\n",
        stderr);
    return 2;
  }
  std::vector<App::Balance::Run> runs;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string error;
    auto run = App::Balance::ReadRunDirectory(args[i], &error);
    if (!run) {
      std::fprintf(stderr, "balance_report: %s\n", error.c_str());
      return 1;
    }
    runs.push_back(std::move(*run));
  }
  std::string error;
  if (!App::Balance::WritePage(runs, args[0], pictures, &error)) {
    std::fprintf(stderr, "balance_report: %s\n", error.c_str());
    return 1;
  }
  std::printf("balance_report: wrote %s/index.html\n", args[0].c_str());
  return 0;
}
