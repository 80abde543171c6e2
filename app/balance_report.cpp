// The balance report's reading and figuring: the bot's lines and the journal in, the figures out.
#include "app/balance_report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace App::Balance {

namespace {

using nlohmann::ordered_json;

// A string shorter than the prefix compares unequal rather than throwing, because substr cuts the
// count to what is there.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number after `prefix` in an event name such as "WIN_LEVEL_12", or -1.
int NumberAfter(std::string_view name, std::string_view prefix) {
  // A bare prefix carries no number, so "WIN_LEVEL_" alone gives -1 and is not taken for level 0.
  if (!StartsWith(name, prefix) || name.size() == prefix.size()) return -1;
  int n = 0;
  for (char c : name.substr(prefix.size())) {
    // The size is tested before the multiplication, so `n` is at most 100000000 there and the next
    // value at most 1000000009, which fits a 32-bit int. A sign, a space or a trailing letter
    // makes the whole name fail.
    if (c < '0' || c > '9' || n > 100000000) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Level 0 still counts as a result, since failure is -1. Figure pairs these events with the bot's
// lines and uses them to tell which level the events around them belong to.
bool IsResult(std::string_view name) {
  return NumberAfter(name, "WIN_LEVEL_") >= 0 || NumberAfter(name, "LOSE_LEVEL_") >= 0;
}

// Events of the advertisement stand-ins, which say nothing of their own about play.
bool IsAd(std::string_view name) {
  return name == "BANNER_SHOW" || name == "REQUEST_INTERSTITIAL" || name == "WATCH_INTERSTITIAL" ||
         name == "REQUEST_REWARD" || name == "WATCH_REWARD" || name == "ad_impression";
}

// Raised by the result popup and what opens after it, so they belong to the level before.
bool IsAfterResult(std::string_view name) {
  return StartsWith(name, "PUZZLE_CLAIM_BONUS_") || name == "PUZZLE_PLAY_AGAIN" ||
         StartsWith(name, "PUZZLE_CLAIM_GIFT_") || StartsWith(name, "RATING_PRESS_");
}

// Raised at home, between one level and the next.
bool IsHome(std::string_view name) {
  return name == "DAILY_CLAIM" || name == "DAILY_CLAIM_BONUS" ||
         name == "SPEND_VIRTUAL_CURRENCY_PAINT" || name == "SPEND_VIRTUAL_CURRENCY_SKIN" ||
         NumberAfter(name, "SHOP_UNLOCK_HAND_") >= 0;
}

// Returns an index into kVideoPurposes, so the numbers here and the order of that table must
// change together. Looking back comes first and wins; looking ahead is for requests whose cause is
// not named before them, and 5 ("other") is what remains.
int Purpose(const std::vector<JournalEvent>& events, size_t request) {
  // What asked for it is raised just before the request ...
  for (size_t i = request; i-- > 0;) {
    const std::string& name = events[i].name;
    // Banners can fall between a cause and its request, so they are stepped over. The nearest
    // other event decides: if it is no known cause, the search back ends there.
    if (name == "BANNER_SHOW") continue;
    if (StartsWith(name, "PUZZLE_CLAIM_BONUS_")) return 0;
    if (name == "PUZZLE_HINT") return 2;
    if (name == "DAILY_CLAIM_BONUS") return 3;
    break;
  }
  // ... or, for a reward given on completion, named just after the video.
  for (size_t i = request + 1; i < events.size(); ++i) {
    const std::string& name = events[i].name;
    // Must stand before the IsAd test, which also accepts this name. Otherwise the search would
    // run on into the next request and credit this one with that video's reward.
    if (name == "REQUEST_REWARD") break;
    // Steps over the video's own events: REQUEST_REWARD, WATCH_REWARD, PUZZLE_BONUS_HAND gives 1,
    // a second chance.
    if (IsAd(name)) continue;
    if (name == "PUZZLE_BONUS_HAND") return 1;
    if (StartsWith(name, "PUZZLE_CLAIM_GIFT_") || NumberAfter(name, "SHOP_UNLOCK_HAND_") >= 0)
      return 4;
    break;
  }
  return 5;
}

// A hand from the shop is bought with coins unless it came for a video.
bool BoughtWithCoins(const std::vector<JournalEvent>& events, size_t unlock) {
  // The nearest earlier event that is not a banner decides. With WATCH_REWARD there the hand was
  // free; with another event, or none at all, it counts as paid for.
  for (size_t i = unlock; i-- > 0;) {
    if (events[i].name == "BANNER_SHOW") continue;
    return events[i].name != "WATCH_REWARD";
  }
  return true;
}

// Default stream formatting keeps six significant digits and drops trailing zeros, so 80.0 reads
// "80" in a problem's text, where std::to_string would give "80.000000".
std::string Format(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// An empty file gives an empty string, and a file that cannot be opened gives nullopt.
// ReadRunDirectory relies on the difference to tell a missing journal from one without events.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading.

BotRun ReadBotOutput(std::string_view text) {
  // Counts of at most nine digits and amounts of at most twelve before the point, so every
  // number read fits; the bot's own are far smaller.
  static const std::regex finished(
      R"(^Level (\d{1,9}) \(map (\d{1,9})\): caged (\d{1,9})/(\d{1,9}), )"
      R"(turns (\d{1,9})/(\d{1,9}), (won|lost), )"
      R"(coins ([+-]?\d{1,12}(?:\.\d{1,6})?) \(total (-?\d{1,12}(?:\.\d{1,6})?)\), )"
      R"(offers (taken|declined), (\d{1,12}(?:\.\d{1,6})?) s$)");
  // Groups 1 and 2 take part only in the "Level" form; for "Start" they stay unmatched, which the
  // reading below has to check.
  static const std::regex unfinished(
      R"(^(?:Level (\d{1,9}) \(map (\d{1,9})\)|Start): not finished: (.*)$)");
  static const std::regex summary(R"(^Autoplay: \d{1,9} of (\d{1,9}) levels played, .*; )"
                                  R"(coins in the save (-?\d{1,12}(?:\.\d{1,6})?);.*$)");
  // The matcher recurses per character: a line longer than any of the bot's is not its.
  constexpr size_t kLongestLine = 2000;
  BotRun run;
  std::istringstream lines{std::string(text)};
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    // The patterns must match the whole line, so a carriage return left by a Windows line ending
    // would make each of them fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestLine) continue;
    // The matches point into `line`, so their values are copied out before the next line is read.
    // For "coins +80 (total 240)" `coins` becomes 80, the level's change, and `total` 240, the
    // balance after it.
    if (std::regex_match(line, m, finished)) {
      BotLevel l;
      l.finished = true;
      l.level = std::stoi(m[1]);
      l.map = std::stoi(m[2]);
      l.caged = std::stoi(m[3]);
      l.humans = std::stoi(m[4]);
      l.turnsUsed = std::stoi(m[5]);
      l.turnsGiven = std::stoi(m[6]);
      l.won = m[7] == "won";
      l.coins = std::stod(m[8]);
      l.total = std::stod(m[9]);
      l.offersTaken = m[10] == "taken";
      l.seconds = std::stod(m[11]);
      run.levels.push_back(l);
    } else if (std::regex_match(line, m, unfinished)) {
      BotLevel l;
      // std::stoi throws on empty text, so a run that failed at the start keeps level 0 and map 0.
      if (m[1].matched) {
        l.level = std::stoi(m[1]);
        l.map = std::stoi(m[2]);
      }
      l.failure = m[3];
      run.levels.push_back(l);
      run.failed = true;
    } else if (std::regex_match(line, m, summary)) {
      // If several summaries appear, the last one's numbers stand, while `failed` once set is not
      // cleared.
      run.levelsAsked = std::stoi(m[1]);
      run.finalCoins = std::stod(m[2]);
      // The size test keeps the subtraction from wrapping below zero; 9 is the length of " -
      // FAILED".
      if (line.size() >= 9 && line.compare(line.size() - 9, 9, " - FAILED") == 0) run.failed = true;
    }
  }
  return run;
}

std::vector<JournalEvent> ReadJournal(std::string_view text, int* unreadable) {
  std::vector<JournalEvent> events;
  int bad = 0;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // Blank lines are neither events nor counted as unreadable.
    if (line.empty()) continue;
    // With exceptions off, broken text yields a discarded value. That is not an object, so the
    // test below counts it as unreadable and reading goes on.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    // The order matters: `[]` on a const object needs the key to exist, so `contains` is asked
    // first.
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) {
      ++bad;
      continue;
    }
    JournalEvent e;
    e.name = j["event"].get<std::string>();
    // The time is optional; without a string there the event is kept with an empty time.
    if (j.contains("time") && j["time"].is_string()) e.time = j["time"].get<std::string>();
    events.push_back(std::move(e));
  }
  if (unreadable != nullptr) *unreadable = bad;
  return events;
}

// ---------------------------------------------------------------------------------------------
// Figuring.

RunFigures Figure(const BotRun& bot, const std::vector<JournalEvent>& journal) {
  // Works in four passes: pair levels with results, walk the journal to count events per level and
  // gap, split the coins, then gather levels by map. The coin pass needs the second chances,
  // multiplier requests and purchases that the walk has counted.
  RunFigures f;
  // Pointers into `bot.levels`, which stays unchanged for the whole call. Unfinished levels are
  // left out because they are not paired with a journal result.
  std::vector<const BotLevel*> finished;
  for (const BotLevel& l : bot.levels) {
    if (l.finished)
      finished.push_back(&l);
    else
      ++f.unfinished;
  }
  std::vector<size_t> results;
  for (size_t i = 0; i < journal.size(); ++i)
    if (IsResult(journal[i].name)) results.push_back(i);
  // Pairing is purely by position, so the shorter list sets the limit: 5 finished levels and 4
  // results give 4 figured levels and a problem.
  const size_t n = std::min(finished.size(), results.size());
  if (finished.size() != results.size())
    f.problems.push_back("the bot finished " + std::to_string(finished.size()) +
                         " levels and the journal holds " + std::to_string(results.size()) +
                         " results; the first " + std::to_string(n) + " are figured");

  f.levels.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const BotLevel& b = *finished[i];
    LevelFigures& l = f.levels[i];
    l.index = static_cast<int>(i) + 1;
    l.level = b.level;
    l.map = b.map;
    l.caged = b.caged;
    l.humans = b.humans;
    l.won = b.won;
    l.offersTaken = b.offersTaken;
    l.turnsUsed = b.turnsUsed;
    l.coins = b.coins;
    l.balance = b.total;
    l.seconds = b.seconds;
    const std::string& name = journal[results[i]].name;
    // The prefix follows the bot's verdict, so a win in one source and a loss in the other gives
    // -1. One comparison thus catches both a wrong level number and a wrong outcome.
    const int journalLevel = NumberAfter(name, b.won ? "WIN_LEVEL_" : "LOSE_LEVEL_");
    if (journalLevel != b.level)
      f.problems.push_back("result " + std::to_string(i + 1) + ": the bot's line is level " +
                           std::to_string(b.level) + (b.won ? " won" : " lost") +
                           ", the journal's " + name);
  }

  // Home: purchases and claims between one level's result and the next level, by gap (gap i
  // comes before level i; gap n after the last).
  struct Gap {
    int claims = 0, paints = 0, stickers = 0, hands = 0;
  };
  // One gap more than levels, for what follows the last result.
  std::vector<Gap> gaps(n + 1);
  AskedFigures& asked = f.asked;
  size_t played = 0;  // Results seen so far.
  for (size_t i = 0; i < journal.size(); ++i) {
    const std::string& name = journal[i].name;
    if (IsResult(name)) {
      ++played;
      continue;
    }
    // With n = 2 and one result seen, `before` is levels[0], `during` is levels[1] and the gap is
    // gaps[1]. After the second result `during` is null. `played >= 1` is tested first because
    // `played - 1` would wrap at zero.
    LevelFigures* before = played >= 1 && played - 1 < n ? &f.levels[played - 1] : nullptr;
    LevelFigures* during = played < n ? &f.levels[played] : nullptr;
    // Results beyond the paired ones would index past the end, so their events fall into the last
    // gap.
    Gap& gap = gaps[std::min(played, n)];
    if (name == "REQUEST_REWARD") {
      ++asked.videos;
      // Purpose returns 0 to 5, so the entries of `byPurpose` add up to `videos`. Run totals like
      // these count even where no level is paired.
      ++asked.byPurpose[Purpose(journal, i)];
    } else if (name == "WATCH_REWARD") {
      ++asked.videosShown;
    } else if (name == "REQUEST_INTERSTITIAL") {
      ++asked.interstitials;
    } else if (name == "PUZZLE_HINT") {
      ++asked.hints;
      // Looks ahead past banners for the request. This mirrors Purpose's look back to PUZZLE_HINT,
      // so `hintVideos` equals the "hint" entry of `byPurpose`; a change to one needs the same
      // change to the other.
      size_t next = i + 1;
      while (next < journal.size() && journal[next].name == "BANNER_SHOW")
        ++next;
      const bool video = next < journal.size() && journal[next].name == "REQUEST_REWARD";
      asked.hintVideos += video ? 1 : 0;
      if (during != nullptr) {
        ++during->hints;
        during->hintVideos += video ? 1 : 0;
      }
    } else if (name == "PUZZLE_BONUS_HAND") {
      if (during != nullptr) ++during->secondChances;
    } else if (IsAfterResult(name)) {
      // Before the first result, or past the paired ones, there is no level to credit.
      if (before == nullptr) continue;
      // The retry is credited to the level whose result was just shown, not to the replay that
      // follows.
      if (name == "PUZZLE_PLAY_AGAIN") ++before->retries;
      if (StartsWith(name, "PUZZLE_CLAIM_BONUS_")) before->multiplierAsked = true;
    } else if (IsHome(name)) {
      if (name == "DAILY_CLAIM" || name == "DAILY_CLAIM_BONUS") {
        ++gap.claims;
      } else if (name == "SPEND_VIRTUAL_CURRENCY_PAINT") {
        ++gap.paints;
      } else if (name == "SPEND_VIRTUAL_CURRENCY_SKIN") {
        ++gap.stickers;
      } else if (BoughtWithCoins(journal, i)) {
        ++gap.hands;
      }
    }
  }

  // Coins: each level's reward and multiplier, then what happened at home in each gap.
  CoinFlow& c = f.coins;
  // From here the split keeps a balance: start plus In() minus Out() equals the end, apart from
  // rounding. Each level's coins and each gap's change must therefore land in exactly one set of
  // buckets with nothing dropped.
  for (size_t i = 0; i < n; ++i) {
    LevelFigures& l = f.levels[i];
    // Takes out the turns that second chances added: 11 given with one second chance is a budget
    // of 8.
    l.budget = finished[i]->turnsGiven - kSecondChanceTurns * l.secondChances;
    // Four caged humans pay 80 for a win and 40 for a loss.
    l.reward = (l.won ? kWinCoinsPerHuman : kLossCoinsPerHuman) * l.caged;
    (l.won ? c.wins : c.losses) += l.reward;
    // Coins of 160 on a reward of 80 leave 80, which is the multiplier's if one was asked for.
    // Without a request, or when the rest is negative, it goes to `otherIn` or `edits` and is
    // reported as a problem.
    const double extra = l.coins - l.reward;
    if (l.multiplierAsked && extra > 0) {
      l.multiplier = extra;
      c.multipliers += extra;
    } else if (extra != 0) {
      (extra > 0 ? c.otherIn : c.edits) += std::abs(extra);
      f.problems.push_back("level " + std::to_string(l.level) + ": coins " + Format(l.coins) +
                           " where its result pays " + Format(l.reward));
    }
    if (l.won)
      ++f.wins;
    else
      ++f.losses;
  }
  // The first level's change is undone to get the balance it began with: 180 after a gain of 80
  // means a start of 100. Without levels the start and the end are the same figure.
  f.startBalance = n > 0 ? f.levels[0].balance - f.levels[0].coins : bot.finalCoins.value_or(0.0);
  // The save's coins are preferred because they include what happened at home after the last
  // level; the last level's balance stands in when there is no summary.
  f.endBalance = bot.finalCoins.value_or(n > 0 ? f.levels[n - 1].balance : f.startBalance);
  if (const Gap& first = gaps[0]; first.paints + first.stickers + first.hands + first.claims > 0)
    f.problems.push_back("what happened at home before the first level is in the start balance");
  // Starts at 1, because gap 0 lies before the start balance and counting it would charge its
  // purchases twice.
  for (size_t g = 1; g <= n; ++g) {
    const Gap& gap = gaps[g];
    c.dailyClaims += gap.claims;
    c.paintsBought += gap.paints;
    c.stickersBought += gap.stickers;
    c.handsBought += gap.hands;
    const double paints = gap.paints * kPaintPrice, stickers = gap.stickers * kStickerPrice,
                 hands = gap.hands * kHandPrice;
    c.paints += paints;
    c.stickers += stickers;
    c.hands += hands;
    // The balance's change at home, from leaving a result to the next level's start (or the
    // end), with the priced purchases taken out.
    const double left = f.levels[g - 1].balance;
    // The next level's balance less its own change is what it began with, so the difference from
    // `left` is what happened at home.
    const double next = g < n ? f.levels[g].balance - f.levels[g].coins : f.endBalance;
    // Leaving with 600, buying one hand for 500 and starting next with 150 gives 150 - 600 + 500 =
    // 50, the daily reward if one was claimed. Leaving with 600 and starting with 550 without
    // purchases gives -50, booked as 50 of edits.
    const double rest = next - left + paints + stickers + hands;
    if (rest > 0)
      (gap.claims > 0 ? c.daily : c.otherIn) += rest;
    else if (rest < 0)
      c.edits -= rest;
  }

  std::map<int, MapFigures> maps;
  for (const LevelFigures& l : f.levels) {
    MapFigures& m = maps[l.map];
    // A new entry starts with zeros, so the first play sets both bounds; otherwise the minimum
    // would stay 0. This must run before `plays` is raised.
    m.budgetMin = m.plays == 0 ? l.budget : std::min(m.budgetMin, l.budget);
    m.budgetMax = m.plays == 0 ? l.budget : std::max(m.budgetMax, l.budget);
    m.map = l.map;
    ++m.plays;
    m.wins += l.won ? 1 : 0;
    m.retries += l.retries;
    m.secondChances += l.secondChances;
    m.turnsUsed += l.turnsUsed;
    m.budget += l.budget;
    m.seconds += l.seconds;
  }
  for (auto& [number, m] : maps) {
    // The sums become means here. An entry exists only once a level was added to it, so `plays` is
    // at least 1, and the map's key order gives the list by map number.
    m.turnsUsed /= m.plays;
    m.budget /= m.plays;
    m.seconds /= m.plays;
    f.maps.push_back(m);
  }
  return f;
}

// ---------------------------------------------------------------------------------------------
// Runs.

std::optional<Run> ReadRunDirectory(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path root(dir);
  const auto meta = ReadWhole(root / "run.json");
  if (!meta) {
    *error = "cannot read " + (root / "run.json").string();
    return std::nullopt;
  }
  const auto j = nlohmann::json::parse(*meta, nullptr, false);
  if (!j.is_object()) {
    *error = (root / "run.json").string() + " is not a JSON object";
    return std::nullopt;
  }
  Run run;
  run.dir = dir;
  // A missing key takes the default given here, so even "{}" is accepted, as a "before" run named
  // after its directory.
  run.label = j.value("label", "before");
  run.skill = j.value("skill", root.filename().string());
  run.skillSpec = j.value("skillSpec", "");
  run.content = j.value("content", "built-in tables");
  run.levelsAsked = j.value("levels", 0);
  run.exitStatus = j.value("exitStatus", 0);
  if (run.label != "before" && run.label != "after") {
    *error = (root / "run.json").string() + ": label must be \"before\" or \"after\", not \"" +
             run.label + "\"";
    return std::nullopt;
  }
  // The bot's output is required, unlike the journal: without it there are no levels to figure.
  const auto bot = ReadWhole(root / "bot.txt");
  if (!bot) {
    *error = "cannot read " + (root / "bot.txt").string();
    return std::nullopt;
  }
  // A run that stopped before the game wrote anything has no journal: no events.
  const auto journalText = ReadWhole(root / "data" / "analytics" / "events.jsonl");
  int unreadable = 0;
  const std::vector<JournalEvent> journal =
      journalText ? ReadJournal(*journalText, &unreadable) : std::vector<JournalEvent>{};
  const BotRun botRun = ReadBotOutput(*bot);
  // Assigned before the problems below are added, since it replaces the whole figures, including
  // their list of problems.
  run.figures = Figure(botRun, journal);
  if (!journalText) run.figures.problems.push_back("no analytics journal");
  if (unreadable > 0)
    run.figures.problems.push_back(std::to_string(unreadable) + " journal lines unreadable");
  if (botRun.failed) run.figures.problems.push_back("the bot reported a failure");
  if (run.exitStatus != 0)
    run.figures.problems.push_back("the game ended with status " + std::to_string(run.exitStatus));
  return run;
}

// Uses the ordered JSON type so that keys are written in the order they are set here, rather than
// sorted by name.
std::string FiguresJson(const std::vector<Run>& runs) {
  // Made an array explicitly, so that no runs gives "[]" and not "null"; the same holds for the
  // levels and maps of a run without any.
  ordered_json out = ordered_json::array();
  for (const Run& r : runs) {
    const RunFigures& f = r.figures;
    ordered_json run;
    run["label"] = r.label;
    run["skill"] = r.skill;
    run["skillSpec"] = r.skillSpec;
    run["content"] = r.content;
    // This is the number from run.json, not the one in the bot's summary line.
    run["levelsAsked"] = r.levelsAsked;
    run["wins"] = f.wins;
    run["losses"] = f.losses;
    run["unfinished"] = f.unfinished;
    ordered_json levels = ordered_json::array();
    for (const LevelFigures& l : f.levels)
      levels.push_back({{"index", l.index},
                        {"level", l.level},
                        {"map", l.map},
                        {"won", l.won},
                        {"caged", l.caged},
                        {"humans", l.humans},
                        {"turnsUsed", l.turnsUsed},
                        {"budget", l.budget},
                        {"secondChances", l.secondChances},
                        {"retries", l.retries},
                        {"hints", l.hints},
                        {"hintVideos", l.hintVideos},
                        {"offersTaken", l.offersTaken},
                        {"multiplierAsked", l.multiplierAsked},
                        {"coins", l.coins},
                        {"reward", l.reward},
                        {"multiplier", l.multiplier},
                        {"balance", l.balance},
                        {"seconds", l.seconds}});
    run["levels"] = levels;
    ordered_json maps = ordered_json::array();
    for (const MapFigures& m : f.maps)
      maps.push_back({{"map", m.map},
                      {"plays", m.plays},
                      {"wins", m.wins},
                      {"winRate", m.WinRate()},
                      {"turnsUsed", m.turnsUsed},
                      {"budget", m.budget},
                      {"budgetMin", m.budgetMin},
                      {"budgetMax", m.budgetMax},
                      {"retries", m.retries},
                      {"secondChances", m.secondChances},
                      {"seconds", m.seconds}});
    run["maps"] = maps;
    const CoinFlow& c = f.coins;
    run["coins"] = {
        {"start", f.startBalance},
        {"end", f.endBalance},
        {"in",
         {{"wins", c.wins},
          {"multipliers", c.multipliers},
          {"losses", c.losses},
          {"daily", c.daily},
          {"other", c.otherIn}}},
        {"out",
         {{"paints", c.paints}, {"stickers", c.stickers}, {"hands", c.hands}, {"edits", c.edits}}},
        {"dailyClaims", c.dailyClaims},
        {"paintsBought", c.paintsBought},
        {"stickersBought", c.stickersBought},
        {"handsBought", c.handsBought}};
    const AskedFigures& a = f.asked;
    ordered_json purposes;
    // The purposes are keyed by name, so changing a text in kVideoPurposes also changes the keys
    // in the output.
    for (int p = 0; p < kVideoPurposeCount; ++p)
      purposes[kVideoPurposes[p]] = a.byPurpose[p];
    run["asked"] = {{"hints", a.hints},      {"hintVideos", a.hintVideos},
                    {"videos", a.videos},    {"videosShown", a.videosShown},
                    {"videosFor", purposes}, {"interstitials", a.interstitials}};
    run["problems"] = f.problems;
    out.push_back(run);
  }
  return out.dump(2);
}

}  // namespace App::Balance
