// The balance report's page: index.html with its tables, figures.json, and the pictures, drawn
// by gnuplot from scripts written beside them (plots/*.gp, which can be edited and run again).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/balance_report.hpp"

// Turns the runs into an output directory. Arrange pairs them by skill into one Page, from which
// both the pictures and the HTML tables are laid out. Pictures describes each plot as settings
// plus a function giving one side's data and plot command, Script sets those into a multiplot
// grid, and RunGnuplot draws it. WritePage drives this in a fixed order, with index.html last, and
// stops at the first failure. Page holds pointers into the caller's runs, so that vector must not
// change or go away meanwhile.
extern char** environ;

namespace App::Balance {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The runs by skill setting, each with its run before and after the change.

struct Pair {
  // Both come from the first run met with this skill; a later run of the pair adds only its
  // pointer.
  std::string skill, spec;
  // Not owned. Null when the skill has no run on that side, which every reader has to allow for.
  const Run* before = nullptr;
  const Run* after = nullptr;
};

struct Page {
  // In the order the skills first appear in the input. The index also gives a skill its colour,
  // its data column and its place on the x axis.
  std::vector<Pair> pairs;
  // True once one run is labelled "after". It decides between one panel and two, and whether table
  // cells compare.
  bool hasAfter = false;
  std::string beforeContent, afterContent;
  std::vector<int> maps;  // Every map any run played.
  int levels = 0;         // The most levels a run was asked for.

  // The runs of one side ("before" or "after"), one per skill setting, in the pairs' order;
  // a skill without a run on that side has none.
  std::vector<const Run*> Side(bool after) const {
    // Nulls are kept, so index i means the same skill here as in pairs; colours, titles and data
    // columns depend on that.
    std::vector<const Run*> side;
    for (const Pair& p : pairs)
      side.push_back(after ? p.after : p.before);
    return side;
  }
};

// One pass over the runs, finding or adding each one's pair by skill. A second run with the same
// skill and label replaces the first one's pointer and adds no pair. The page points into runs, so
// it must not outlive them.
Page Arrange(const std::vector<Run>& runs) {
  Page page;
  std::set<int> maps;
  for (const Run& r : runs) {
    auto it = std::find_if(page.pairs.begin(), page.pairs.end(),
                           [&](const Pair& p) { return p.skill == r.skill; });
    if (it == page.pairs.end()) {
      page.pairs.push_back({r.skill, r.skillSpec});
      // Adding a pair may move the whole vector and leave the old iterator dangling, so it is
      // taken afresh.
      it = page.pairs.end() - 1;
    }
    // Any other label counts as before.
    const bool after = r.label == "after";
    (after ? it->after : it->before) = &r;
    (after ? page.afterContent : page.beforeContent) = r.content;
    page.hasAfter = page.hasAfter || after;
    page.levels = std::max(page.levels, r.levelsAsked);
    for (const MapFigures& m : r.figures.maps)
      maps.insert(m.map);
  }
  // The set has sorted the maps and dropped repeats, so rows and bars come in rising map order.
  page.maps.assign(maps.begin(), maps.end());
  return page;
}

const MapFigures* MapOf(const Run* run, int map) {
  // A skill without a run and a run that never played the map both give null, so callers need a
  // single check.
  if (run == nullptr) return nullptr;
  for (const MapFigures& m : run->figures.maps)
    if (m.map == map) return &m;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Texts.

std::string Html(std::string_view text) {
  // The ampersand is escaped too, so text that already holds an entity would show it literally.
  // Ready-made pieces such as &ndash; must therefore not pass through here.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A gnuplot single-quoted string: nothing is special in it but the quote, written twice.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // A line break would cut the gnuplot command short in the middle of the string.
    if (c == '\n' || c == '\r') c = ' ';
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Rounds first and then drops the zeros at the end: 2.5 at two decimals is printed as 2.50 and
// returned as 2.5. NaN becomes the very word that Script declares as missing data.
std::string Number(double v, int decimals = 1) {
  if (std::isnan(v)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string s = text;
  // 12.0 reads as 12.
  if (s.find('.') != std::string::npos) {
    // Runs only when there is a decimal point, so the zeros of a whole number such as 100 stay.
    // The point itself also stops the loop.
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.04 at one decimal prints as -0.0 and is cut to -0, which is shown
  // without its sign.
  return s == "-0" ? "0" : s;
}

// Takes a share of 1, not of 100: 0.256 gives 26%.
std::string Percent(double share) {
  return Number(100.0 * share, 0) + "%";
}

const char* const kSkillColours[] = {"#1f77b4", "#d62728", "#2ca02c",
                                     "#9467bd", "#ff7f0e", "#17becf"};

const char* SkillColour(size_t i) {
  // Wraps round after the six colours, so a seventh skill gets the first one's again.
  return kSkillColours[i % (sizeof kSkillColours / sizeof kSkillColours[0])];
}

std::string SideTitle(const Page& page, bool after) {
  // With nothing to compare, the panel is headed by the content alone, without a side's name.
  if (!page.hasAfter) return page.beforeContent;
  return std::string(after ? "after: " : "before: ") +
         (after ? page.afterContent : page.beforeContent);
}

// ---------------------------------------------------------------------------------------------
// Pictures: one gnuplot script each, a panel per side (before | after) on shared scales.

struct Picture {
  // The name is the stem of the .gp and .png files, and PageHtml's Image calls use the same word;
  // change them together.
  std::string name, title;
  // Rows of panels on each side. The text from panel needs one "#ROW" line fewer than this.
  int rows = 1;
  // Pixels for the whole image, all its rows together.
  int height = 440;
  std::string setup;  // Settings shared by every panel.
  // One side's panels (rows split by "#ROW"): their data and plots.
  std::function<std::string(bool)> panel;
  int keyRows = 1;  // Rows of the key under the panels.
};

// The order matters to gnuplot: terminal and output, then the shared settings, then multiplot, and
// inside it a title and a plot for each panel. WritePage passes an absolute out, so the script can
// be run again from another directory.
std::string Script(const Page& page, const Picture& p, const fs::path& out) {
  const int columns = page.hasAfter ? 2 : 1;
  std::ostringstream s;
  s << "# " << p.title << " (written by balance_report; run again with gnuplot " << p.name
    << ".gp)\n";
  // Two panels get nearly twice the width of one. With noenhanced, underscores and carets in names
  // are drawn as they are instead of setting subscripts and superscripts.
  s << "set terminal pngcairo size " << (columns == 2 ? 1200 : 680) << "," << p.height
    << " noenhanced font 'DejaVu Sans,10'\n";
  s << "set output " << Quoted((out / (p.name + ".png")).string()) << "\n";
  // Number and the filler rows write this word, so a map that a skill did not play gets no bar.
  s << "set datafile missing 'NaN'\n";
  s << "set grid ytics lc rgb '#dddddd'\n";
  s << "set border 3\nset xtics nomirror\nset ytics nomirror\n";
  // The margin has to grow with the key, or the key would run into the axis label: one key row
  // gives 6 lines, three give 8.
  s << "set key outside bottom center horizontal\nset bmargin " << 5 + p.keyRows << "\n";
  s << p.setup;
  s << "set multiplot layout " << p.rows << "," << columns << " title " << Quoted(p.title)
    << " font ',12'\n";
  // The panel function gives every row of a side; the layout fills row by row.
  std::vector<std::vector<std::string>> sides;
  // Column 0 is before and column 1 after. Without an after run the panel function is asked for
  // the before side only.
  for (int c = 0; c < columns; ++c) {
    std::string text = p.panel(c == 1);
    std::vector<std::string> rows;
    size_t at = 0;
    for (int r = 0; r < p.rows; ++r) {
      // Each row ends where the next marker begins, and the last row takes all that is left, so no
      // marker is looked for there.
      const size_t next = r + 1 < p.rows ? text.find("#ROW\n", at) : std::string::npos;
      rows.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
      // Steps over the marker's five characters, newline included. If a marker was not found, the
      // position goes to the end of the text and later rows come out empty, where a position
      // beyond it would make substr throw.
      at = next == std::string::npos ? text.size() : next + 5;
    }
    sides.push_back(rows);
  }
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < columns; ++c) {
      s << "set title " << Quoted(SideTitle(page, c == 1)) << "\n";
      s << sides[c][r];
    }
  s << "unset multiplot\n";
  return s.str();
}

// A block of rows as gnuplot inline data.
std::string DataBlock(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
  // Values are parted by blanks and the block ends at EOD, so a value may hold neither a blank nor
  // a line break.
  std::string s = "$" + name + " << EOD\n";
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i)
      s += (i ? " " : "") + row[i];
    s += "\n";
  }
  return s + "EOD\n";
}

// Clustered bars per map, one bar a skill; `budget` adds the mean budget as points.
std::string MapBars(const Page& page, bool after, const std::string& block,
                    const std::function<double(const MapFigures&)>& value, bool budget) {
  const std::vector<const Run*> side = page.Side(after);
  std::vector<std::vector<std::string>> rows;
  for (int map : page.maps) {
    // The columns are the map, one for each skill, and the mean budget if asked for. With two
    // skills the bars are in columns 2 and 3 and the budget in 4.
    std::vector<std::string> row = {std::to_string(map)};
    double budgetSum = 0.0;
    int budgetCount = 0;
    for (const Run* run : side) {
      const MapFigures* m = MapOf(run, map);
      row.push_back(m != nullptr ? Number(value(*m), 3) : "NaN");
      if (m != nullptr) {
        // Each skill that played the map counts once, however many plays it had: budgets of 10 and
        // 12 put the point at 11.
        budgetSum += m->budget;
        ++budgetCount;
      }
    }
    // NaN also guards the division when no run on this side played the map.
    if (budget) row.push_back(budgetCount > 0 ? Number(budgetSum / budgetCount, 3) : "NaN");
    rows.push_back(row);
  }
  std::ostringstream s;
  s << DataBlock(block, rows);
  s << "plot ";
  // Skill i is in column i + 2, behind the map. The map labels are attached to the first clause
  // alone, since all clauses share the axis.
  for (size_t i = 0; i < page.pairs.size(); ++i)
    s << (i ? ", " : "") << "$" << block << " using " << i + 2 << (i == 0 ? ":xtic(1)" : "")
      << " title " << Quoted(page.pairs[i].skill) << " lc rgb '" << SkillColour(i) << "'";
  // Clusters stand at x = 0, 1, 2 and so on, so the row number, gnuplot's column 0, sets the point
  // on its own map's cluster.
  if (budget)
    s << ", $" << block << " using 0:" << page.pairs.size() + 2
      << " with points pt 7 ps 1.4 lc rgb 'black' title 'budget'";
  s << "\n";
  return s.str();
}

// The top must be above 0 for the range to have any height; the computed ones count at least 1 for
// each run.
std::string Histograms(double top) {
  std::ostringstream s;
  s << "set style data histograms\nset style histogram clustered gap 1\n"
       "set style fill solid 0.85 border -1\nset boxwidth 0.9\nset xlabel 'map'\n"
    << "set yrange [0:" << Number(top, 2) << "]\n";
  return s.str();
}

// Stacked boxes, one stack per skill at x = its index (plus `shift`), in the given parts;
// positive parts stack up from 0 and negative ones down.
struct Part {
  std::string name, colour;
  // The sign chooses the direction, so callers negate what was spent to have it drawn below the
  // axis.
  std::function<double(const Run&)> value;
};

// Kept apart so that two sets of stacks can share one plot command: all data blocks have to be
// defined before it, and the caller writes the word "plot".
struct Layers {
  std::string data, plot;  // The data blocks, and the plot's clauses drawing them.
};

// Each part becomes one data block with a row for each skill, and its boxes begin where the
// earlier parts of the same sign ended. The prefix must differ between stacks of one plot, as
// before_h and before_v do, or their blocks would overwrite each other.
Layers Stacks(const Page& page, bool after, const std::string& prefix,
              const std::vector<Part>& parts, double shift, double width) {
  const std::vector<const Run*> side = page.Side(after);
  // Each stack's top and bottom so far.
  std::vector<std::pair<double, double>> ends(side.size());
  std::ostringstream data, plot;
  for (size_t p = 0; p < parts.size(); ++p) {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < side.size(); ++i) {
      // The others do not close up, because x comes from i and not from the number of rows.
      if (side[i] == nullptr) continue;
      const double v = parts[p].value(*side[i]);
      // Values of 50, 20 and -30 give boxes from 0 to 50, from 50 to 70 and from -30 to 0.
      double& base = v >= 0 ? ends[i].first : ends[i].second;
      const double low = std::min(base, base + v), high = std::max(base, base + v);
      // This moves the stack's own end, since base is a reference, so low and high have to be
      // worked out before it.
      base += v;
      rows.push_back({Number(static_cast<double>(i) + shift, 2), Number(low, 2), Number(high, 2)});
    }
    // Happens when the side has no runs at all; the block is then still not empty and the part
    // keeps its clause.
    if (rows.empty()) rows.push_back({"NaN", "NaN", "NaN"});
    const std::string block = prefix + std::to_string(p);
    data << DataBlock(block, rows);
    // The columns for boxxyerror are x, y, x low, x high, y low, y high. A box of width 0.6 at x =
    // 1 runs from 0.7 to 1.3.
    plot << (p ? ", " : "") << "$" << block << " using 1:(($2+$3)/2):($1-" << Number(width / 2, 3)
         << "):($1+" << Number(width / 2, 3) << "):2:3 with boxxyerror fs solid 0.9 noborder"
         << " lc rgb '" << parts[p].colour << "' title " << Quoted(parts[p].name);
  }
  return {data.str(), plot.str()};
}

std::string SkillTics(const Page& page) {
  std::ostringstream s;
  s << "set xtics (";
  for (size_t i = 0; i < page.pairs.size(); ++i)
    s << (i ? ", " : "") << Quoted(page.pairs[i].skill) << " " << i;
  // Leaves 0.6 beyond the outer stacks on either side: three skills stand at 0, 1 and 2, and the
  // range ends at 2.6.
  s << ")\nset xrange [-0.6:" << Number(page.pairs.size() - 0.4, 2) << "]\n";
  return s.str();
}

// Lines over the run's levels, one a skill; `start` adds the value before the first level.
std::string LevelLines(const Page& page, bool after, const std::string& prefix,
                       const std::function<double(const RunFigures&, size_t)>& value,
                       const std::function<double(const Run&)>& start) {
  const std::vector<const Run*> side = page.Side(after);
  std::ostringstream data, plot;
  bool any = false;
  for (size_t i = 0; i < side.size(); ++i) {
    std::vector<std::vector<std::string>> rows;
    if (side[i] != nullptr) {
      // An empty function, which is what the nullptr from the time picture becomes, leaves out the
      // point at level 0.
      if (start) rows.push_back({"0", Number(start(*side[i]), 2)});
      const RunFigures& f = side[i]->figures;
      for (size_t l = 0; l < f.levels.size(); ++l)
        rows.push_back({std::to_string(f.levels[l].index), Number(value(f, l), 2)});
    }
    // A skill without a run, or with no levels and no start, still gets a block and a key entry,
    // so both sides list the same skills in the same colours.
    if (rows.empty()) rows.push_back({"NaN", "NaN"});
    const std::string block = prefix + std::to_string(i);
    data << DataBlock(block, rows);
    // Only the first clause opens the command; the others follow it after a comma.
    plot << (any ? ", " : "plot ") << "$" << block
         << " using 1:2 with linespoints pt 7 ps 0.6 lw 2 lc rgb '" << SkillColour(i) << "' title "
         << Quoted(page.pairs[i].skill);
    any = true;
  }
  return data.str() + plot.str() + "\n";
}

// Callers pass the runs of both sides together, which is what puts the before and after panels on
// one scale. The search begins at 0, so negative values do not count and an empty list gives 0.
template <class F>
double MaxOver(const std::vector<Run>& runs, F value) {
  double top = 0.0;
  for (const Run& r : runs)
    top = std::max(top, value(r));
  return top;
}

// The panel functions hold page by reference and run later, from Script, so page must live as long
// as the returned list. The scales are worked out here, once for both sides.
std::vector<Picture> Pictures(const Page& page, const std::vector<Run>& runs) {
  std::vector<Picture> pictures;
  // A range from 0 to 0 would have no width.
  const int levels = std::max(page.levels, 1);
  const std::string levelAxis =
      "set xlabel 'level of the run'\nset xrange [0:" + std::to_string(levels) + "]\n";

  // The scale goes to 105 so that a bar of 100% does not touch the top.
  pictures.push_back({"win_rate", "Levels won per map", 1, 440,
                      Histograms(105) + "set ylabel 'levels won (%)'\n", [&page](bool after) {
                        return MapBars(
                            page, after, after ? "after" : "before",
                            [](const MapFigures& m) { return 100.0 * m.WinRate(); }, false);
                      }});

  // Both the bars and the budget points count, so neither is cut off. The factor adds headroom: a
  // largest value of 20 gives a scale up to 23.
  const double turnsTop = 1.15 * MaxOver(runs, [](const Run& r) {
                            double t = 1.0;
                            for (const MapFigures& m : r.figures.maps)
                              t = std::max({t, m.turnsUsed, m.budget});
                            return t;
                          });
  pictures.push_back({"turns", "Turns used per map against the budget", 1, 440,
                      Histograms(turnsTop) + "set ylabel 'turns (mean of the plays)'\n",
                      [&page](bool after) {
                        return MapBars(
                            page, after, after ? "after" : "before",
                            [](const MapFigures& m) { return m.turnsUsed; }, true);
                      }});

  const double againTop = 1.2 * MaxOver(runs, [](const Run& r) {
                            double t = 1.0;
                            // The factor 1.0 makes the counts doubles, as the list given to
                            // std::max must be of a single type.
                            for (const MapFigures& m : r.figures.maps)
                              t = std::max({t, 1.0 * m.retries, 1.0 * m.secondChances});
                            return t;
                          });
  pictures.push_back({"retries", "Retries and second chances taken per map", 2, 720,
                      Histograms(againTop) + "set ytics 1\n", [&page](bool after) {
                        // The block names carry the row as well as the side, so the four panels
                        // keep separate data.
                        const std::string side = after ? "after" : "before";
                        return "set ylabel 'retries'\n" +
                               MapBars(
                                   page, after, side + "_retries",
                                   [](const MapFigures& m) { return 1.0 * m.retries; }, false) +
                               "#ROW\nset ylabel 'second chances'\n" +
                               MapBars(
                                   page, after, side + "_chances",
                                   [](const MapFigures& m) { return 1.0 * m.secondChances; },
                                   false);
                      }});

  const double balanceTop =
      1.1 * MaxOver(runs, [](const Run& r) {
        // The start and the end are plotted beside the levels' own balances, so they count for the
        // scale too.
        double t = std::max({1.0, r.figures.startBalance, r.figures.endBalance});
        for (const LevelFigures& l : r.figures.levels)
          t = std::max(t, l.balance);
        return t;
      });
  pictures.push_back({"balance", "Coin balance over the levels", 1, 440,
                      levelAxis + "set ylabel 'coins after the level and home'\nset yrange [0:" +
                          Number(balanceTop, 0) + "]\n",
                      [&page](bool after) {
                        // What home added after a level counts with it: the next level's start,
                        // and after the last the end.
                        return LevelLines(
                            page, after, after ? "after_" : "before_",
                            [](const RunFigures& f, size_t l) {
                              // If a level ended at 100 coins and the next at 150 after paying 30,
                              // the first is plotted at 120: home added 20 in between.
                              return l + 1 < f.levels.size()
                                         ? f.levels[l + 1].balance - f.levels[l + 1].coins
                                         : f.endBalance;
                            },
                            [](const Run& r) { return r.figures.startBalance; });
                      }});

  // The list's order is the order of stacking outwards from the axis and the order in the key.
  // Income is positive and spending negated, so the two never share a stack end.
  const std::vector<Part> flow = {
      {"wins", "#2ca02c", [](const Run& r) { return r.figures.coins.wins; }},
      {"multipliers", "#98df8a", [](const Run& r) { return r.figures.coins.multipliers; }},
      {"losses", "#bcbd22", [](const Run& r) { return r.figures.coins.losses; }},
      {"daily reward", "#17becf", [](const Run& r) { return r.figures.coins.daily; }},
      {"other", "#c7c7c7", [](const Run& r) { return r.figures.coins.otherIn; }},
      {"paints", "#d62728", [](const Run& r) { return -r.figures.coins.paints; }},
      {"stickers", "#ff9896", [](const Run& r) { return -r.figures.coins.stickers; }},
      {"hands", "#9467bd", [](const Run& r) { return -r.figures.coins.hands; }},
      {"edits", "#8c564b", [](const Run& r) { return -r.figures.coins.edits; }},
  };
  const double flowTop =
      1.1 * MaxOver(runs, [](const Run& r) { return std::max(1.0, r.figures.coins.In()); });
  // The range below uses at least a twentieth of the top, so there is some room under the axis
  // even when nothing was spent: a top of 1000 then reaches down to -50.
  const double flowBottom = 1.1 * MaxOver(runs, [](const Run& r) { return r.figures.coins.Out(); });
  pictures.push_back({"coin_flow", "Where coins came from (up) and went (down)", 1, 440,
                      SkillTics(page) + "set ylabel 'coins over the run'\nset yrange [" +
                          Number(-std::max(flowBottom, 0.05 * flowTop), 0) + ":" +
                          Number(flowTop, 0) + "]\nset xzeroaxis lt -1\nset key maxrows 3\n",
                      [&page, flow](bool after) {
                        // The parts were captured by value, because the local list is gone by the
                        // time Script calls this.
                        const Layers l =
                            Stacks(page, after, after ? "after_" : "before_", flow, 0.0, 0.6);
                        return l.data + "plot " + l.plot + "\n";
                      }});
  // Matches "set key maxrows 3" in the setup; the nine parts need more than the single key row
  // that is the default.
  pictures.back().keyRows = 3;

  // Hints for a video are counted among the hints, so the free ones are the difference and the
  // bar's full height is all hints: 5 with 2 for a video stack as 3 and 2.
  std::vector<Part> hints = {
      {"free hints", "#ffdd57",
       [](const Run& r) { return 1.0 * (r.figures.asked.hints - r.figures.asked.hintVideos); }},
      {"hints for a video", "#ff9f1c",
       [](const Run& r) { return 1.0 * r.figures.asked.hintVideos; }},
  };
  // In the order of kVideoPurposes. A purpose added there needs a colour here, as the array would
  // otherwise end in a null pointer.
  const char* const purposeColours[kVideoPurposeCount] = {"#98df8a", "#1f77b4", "#ff9f1c",
                                                          "#17becf", "#9467bd", "#c7c7c7"};
  std::vector<Part> videos;
  // Each function copies p, since the loop variable no longer exists when the picture is drawn.
  for (int p = 0; p < kVideoPurposeCount; ++p)
    videos.push_back({std::string("videos: ") + kVideoPurposes[p], purposeColours[p],
                      [p](const Run& r) { return 1.0 * r.figures.asked.byPurpose[p]; }});
  // The scale follows the two totals, because each bar is a whole stack and not a single part.
  const double askedTop =
      1.15 * MaxOver(runs, [](const Run& r) {
        return std::max({1.0, 1.0 * r.figures.asked.hints, 1.0 * r.figures.asked.videos});
      });
  pictures.push_back({"asked", "Hints (left bar) and rewarded videos (right bar) asked for", 1, 480,
                      SkillTics(page) + "set ylabel 'asked for over the run'\nset yrange [0:" +
                          Number(askedTop, 1) + "]\nset key maxrows 3\n",
                      [&page, hints, videos](bool after) {
                        const std::string side = after ? "after_" : "before_";
                        // Bars 0.36 wide, centred 0.2 to either side of the skill's place, leave a
                        // gap of 0.04 between them.
                        const Layers h = Stacks(page, after, side + "h", hints, -0.2, 0.36);
                        const Layers v = Stacks(page, after, side + "v", videos, 0.2, 0.36);
                        return h.data + v.data + "plot " + h.plot + ", " + v.plot + "\n";
                      }});
  pictures.back().keyRows = 3;

  const double timeTop = 1.1 * MaxOver(runs, [](const Run& r) {
                           double t = 1.0;
                           for (const LevelFigures& l : r.figures.levels)
                             t = std::max(t, l.seconds);
                           return t;
                         });
  pictures.push_back(
      {"time", "Time per level (game seconds, the result popup included)", 1, 440,
       levelAxis + "set ylabel 'seconds'\nset yrange [0:" + Number(timeTop, 0) + "]\n",
       [&page](bool after) {
         return LevelLines(
             page, after, after ? "after_" : "before_",
             [](const RunFigures& f, size_t l) { return f.levels[l].seconds; }, nullptr);
       }});
  return pictures;
}

// Finds gnuplot on the PATH and waits for it to end, so the pictures are drawn one at a time and
// the PNG is finished on return. posix_spawnp returns its error number, which is why that goes to
// strerror and not errno.
bool RunGnuplot(const fs::path& script, std::string* error) {
  const std::string path = script.string();
  char program[] = "gnuplot";
  // The argument list takes pointers to non-const char, so the path is copied into a buffer of its
  // own, with the closing null added by hand.
  std::vector<char> argument(path.begin(), path.end());
  argument.push_back('\0');
  // The program's name comes first by convention, and the null pointer marks the end of the list.
  // The buffers must stay in place until the spawn call returns.
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  // No shell: the script's path goes to gnuplot as it stands.
  if (const int e = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ); e != 0) {
    *error =
        "cannot run gnuplot (" + std::string(std::strerror(e)) + "); scripts/deps.sh installs it";
    return false;
  }
  int status = 0;
  // Only a normal exit with status 0 counts as success; an end by signal does not. The order
  // matters, as status has no meaning if waitpid failed.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "gnuplot failed on " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The page.

// "a", or "a → b" when the change is shown and differs, marked so it stands out.
std::string Cell(const std::string& before, const std::optional<std::string>& after) {
  // Both texts go in as HTML, so whoever calls this must already have escaped anything that needs
  // it.
  if (!after) return "<td>" + before + "</td>";
  // The comparison is between the texts as shown, not the figures behind them: 12.01 and 12.04
  // both read 12 at one decimal and are not marked.
  if (*after == before) return "<td>" + before + "</td>";
  return "<td class=\"changed\">" + before + " &rarr; " + *after + "</td>";
}

// Tells two kinds of absence apart. With no after run in the whole report the cell holds one
// value; in a comparison, a side without this figure shows a dash, so 5 becomes "5 → –" and is
// marked as changed.
template <class T, class F>
std::string Cell(const Page& page, const T* before, const T* after, F text) {
  const std::string b = before != nullptr ? text(*before) : "&ndash;";
  if (!page.hasAfter) return Cell(b, std::nullopt);
  return Cell(b, after != nullptr ? text(*after) : "&ndash;");
}

// The source is relative, as the PNG files are written beside index.html.
std::string Image(const std::string& name, const std::string& alt) {
  return "<p><img src=\"" + name + ".png\" alt=\"" + Html(alt) + "\"></p>\n";
}

// Builds the whole page in memory, in reading order. Without pictures the image tags are left out,
// so the page does not point at files that were not drawn.
std::string PageHtml(const Page& page, bool pictures) {
  std::ostringstream h;
  h << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       "<title>Balance report</title>\n<style>\n"
       "body { font-family: 'DejaVu Sans', sans-serif; margin: 2em; max-width: 1240px; }\n"
       "table { border-collapse: collapse; margin: 0.6em 0 1.4em; }\n"
       "th, td { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: right; }\n"
       "th { background: #f3f3f3; } td:first-child, th:first-child { text-align: left; }\n"
       "td.changed { background: #fff3c4; font-weight: bold; }\n"
       "img { max-width: 100%; } .problem { color: #b00; }\n"
       "</style>\n</head>\n<body>\n";
  h << "<h1>Balance report</h1>\n";
  // This is the largest number of levels asked of any run; the Runs table near the end gives each
  // run's own.
  h << "<p>" << page.levels << " levels from a fresh start, played by the autoplay bot at "
    << page.pairs.size() << " skill setting" << (page.pairs.size() == 1 ? "" : "s") << ", with "
    << Html(page.beforeContent);
  if (page.hasAfter)
    h << " (before) and with " << Html(page.afterContent)
      << " (after), side by side; a changed figure reads before &rarr; after";
  h << ".</p>\n";

  h << "<h2>Skill settings</h2>\n<table>\n<tr><th>skill</th><th>its aim off</th>"
       "<th>by</th><th>offers taken</th><th>seed</th></tr>\n";
  for (const Pair& p : page.pairs) {
    // "off=0.25,error=6,offers=0.5,seed=7" shown key by key.
    std::map<std::string, std::string> keys;
    std::istringstream items(p.spec);
    std::string item;
    // Items without "=" are dropped, and of a repeated key the last value stays.
    while (std::getline(items, item, ','))
      if (const size_t eq = item.find('='); eq != std::string::npos)
        keys[item.substr(0, eq)] = item.substr(eq + 1);
    auto share = [&](const std::string& key, const std::string& otherwise) {
      // Looked up with count first, because keys[key] would insert an empty entry for a missing
      // key.
      if (!keys.count(key)) return otherwise;
      // The value is a share, so 0.25 reads 25%. Text that does not start with a number is read by
      // atof as 0.
      return Percent(std::atof(keys[key].c_str()));
    };
    h << "<tr><td>" << Html(p.skill) << "</td><td>" << share("off", "0%") << " of shots</td><td>"
      << (keys.count("error") ? Html(keys["error"]) + "&deg;" : "&ndash;") << "</td><td>"
      << share("offers", "every other level") << "</td><td>"
      << Html(keys.count("seed") ? keys["seed"] : "1") << "</td></tr>\n";
  }
  h << "</table>\n";

  h << "<h2>Levels by map</h2>\n";
  if (pictures)
    h << Image("win_rate", "Levels won per map") << Image("turns", "Turns used per map")
      << Image("retries", "Retries and second chances per map");
  for (const Pair& p : page.pairs) {
    h << "<h3>" << Html(p.skill)
      << "</h3>\n<table>\n<tr><th>map</th><th>plays</th><th>won</th>"
         "<th>win rate</th><th>turns used</th><th>budget</th><th>retries</th>"
         "<th>second chances</th><th>seconds</th></tr>\n";
    for (int map : page.maps) {
      // A map this skill never played still has its row. Its cells are plain dashes, since equal
      // texts are not marked as changed.
      const MapFigures* b = MapOf(p.before, map);
      const MapFigures* a = MapOf(p.after, map);
      h << "<tr><td>" << map << "</td>"
        << Cell(page, b, a, [](const MapFigures& m) { return std::to_string(m.plays); })
        << Cell(page, b, a, [](const MapFigures& m) { return std::to_string(m.wins); })
        << Cell(page, b, a, [](const MapFigures& m) { return Percent(m.WinRate()); })
        << Cell(page, b, a, [](const MapFigures& m) { return Number(m.turnsUsed); })
        << Cell(page, b, a,
                [](const MapFigures& m) {
                  // Levels past the bonus play the same map with fewer turns.
                  return m.budgetMin == m.budgetMax ? std::to_string(m.budgetMin)
                                                    : std::to_string(m.budgetMin) + "&ndash;" +
                                                          std::to_string(m.budgetMax);
                })
        << Cell(page, b, a, [](const MapFigures& m) { return std::to_string(m.retries); })
        << Cell(page, b, a, [](const MapFigures& m) { return std::to_string(m.secondChances); })
        << Cell(page, b, a, [](const MapFigures& m) { return Number(m.seconds); }) << "</tr>\n";
    }
    h << "</table>\n";
  }

  h << "<h2>Coins</h2>\n";
  if (pictures)
    h << Image("balance", "Coin balance over the levels")
      << Image("coin_flow", "Where coins came from and went");
  // Also used for the hints and time tables. The name and the text are put in unescaped, so both
  // must be valid HTML.
  struct CoinRow {
    std::string name;
    std::function<std::string(const Run&)> text;
  };
  const auto coins = [](double v) { return Number(v, 0); };
  // These functions refer to the local coins, so the rows must not leave this function.
  const std::vector<CoinRow> coinRows = {
      {"balance at the start", [&](const Run& r) { return coins(r.figures.startBalance); }},
      {"balance at the end", [&](const Run& r) { return coins(r.figures.endBalance); }},
      {"in: wins", [&](const Run& r) { return coins(r.figures.coins.wins); }},
      {"in: multipliers", [&](const Run& r) { return coins(r.figures.coins.multipliers); }},
      {"in: losses", [&](const Run& r) { return coins(r.figures.coins.losses); }},
      {"in: daily reward", [&](const Run& r) { return coins(r.figures.coins.daily); }},
      {"in: other", [&](const Run& r) { return coins(r.figures.coins.otherIn); }},
      {"out: paints", [&](const Run& r) { return coins(r.figures.coins.paints); }},
      {"out: stickers", [&](const Run& r) { return coins(r.figures.coins.stickers); }},
      {"out: hands", [&](const Run& r) { return coins(r.figures.coins.hands); }},
      {"out: edits and other", [&](const Run& r) { return coins(r.figures.coins.edits); }},
      {"daily rewards claimed",
       [](const Run& r) { return std::to_string(r.figures.coins.dailyClaims); }},
      {"paints bought", [](const Run& r) { return std::to_string(r.figures.coins.paintsBought); }},
      {"stickers bought",
       [](const Run& r) { return std::to_string(r.figures.coins.stickersBought); }},
      {"hands bought", [](const Run& r) { return std::to_string(r.figures.coins.handsBought); }},
  };
  // Writes straight into h, so the place of each call fixes the place of its table on the page.
  // There is one column for each skill, with both sides in the same cell.
  const auto runTable = [&](const auto& rows) {
    h << "<table>\n<tr><th></th>";
    for (const Pair& p : page.pairs)
      h << "<th>" << Html(p.skill) << "</th>";
    h << "</tr>\n";
    for (const auto& row : rows) {
      h << "<tr><td>" << row.name << "</td>";
      for (const Pair& p : page.pairs)
        h << Cell(page, p.before, p.after, row.text);
      h << "</tr>\n";
    }
    h << "</table>\n";
  };
  runTable(coinRows);

  h << "<h2>Hints and videos asked for</h2>\n";
  if (pictures) h << Image("asked", "Hints and rewarded videos asked for");
  std::vector<CoinRow> askedRows = {
      {"hints", [](const Run& r) { return std::to_string(r.figures.asked.hints); }},
      {"hints for a video",
       [](const Run& r) { return std::to_string(r.figures.asked.hintVideos); }},
      {"rewarded videos asked for",
       [](const Run& r) { return std::to_string(r.figures.asked.videos); }},
      {"rewarded videos shown",
       [](const Run& r) { return std::to_string(r.figures.asked.videosShown); }},
  };
  // The table grows with the purposes, and the interstitials are added afterwards so that they
  // stay last.
  for (int p = 0; p < kVideoPurposeCount; ++p)
    askedRows.push_back({std::string("videos for: ") + kVideoPurposes[p], [p](const Run& r) {
                           return std::to_string(r.figures.asked.byPurpose[p]);
                         }});
  askedRows.push_back({"interstitials asked for",
                       [](const Run& r) { return std::to_string(r.figures.asked.interstitials); }});
  runTable(askedRows);

  h << "<h2>Time per level</h2>\n";
  if (pictures) h << Image("time", "Time per level");
  const std::vector<CoinRow> timeRows = {
      {"mean seconds a level",
       [](const Run& r) {
         double sum = 0.0;
         for (const LevelFigures& l : r.figures.levels)
           sum += l.seconds;
         // With no levels the mean would be 0 / 0, which Number writes as NaN; a dash is shown
         // instead.
         return r.figures.levels.empty() ? std::string("&ndash;")
                                         : Number(sum / r.figures.levels.size());
       }},
      {"game minutes in all",
       [](const Run& r) {
         double sum = 0.0;
         for (const LevelFigures& l : r.figures.levels)
           sum += l.seconds;
         return Number(sum / 60.0);
       }},
  };
  runTable(timeRows);

  h << "<h2>Runs</h2>\n<table>\n<tr><th>skill</th><th>tables</th><th>levels asked</th>"
       "<th>played</th><th>won</th><th>lost</th><th>unfinished</th><th>data</th></tr>\n";
  // Gathered while the table is being written and listed after it, as a list cannot stand between
  // table rows. Skill and label go in front because one list serves all runs.
  std::vector<std::string> problems;
  for (const Pair& p : page.pairs)
    for (const Run* r : {p.before, p.after}) {
      if (r == nullptr) continue;
      const RunFigures& f = r->figures;
      h << "<tr><td>" << Html(p.skill) << "</td><td>" << Html(r->content) << "</td><td>"
        << r->levelsAsked << "</td><td>" << f.levels.size() << "</td><td>" << f.wins << "</td><td>"
        << f.losses << "</td><td>" << f.unfinished << "</td><td>" << Html(r->dir) << "</td></tr>\n";
      for (const std::string& problem : f.problems)
        problems.push_back(p.skill + " (" + r->label + "): " + problem);
    }
  h << "</table>\n";
  if (!problems.empty()) {
    h << "<ul>\n";
    for (const std::string& problem : problems)
      h << "<li class=\"problem\">" << Html(problem) << "</li>\n";
    h << "</ul>\n";
  }

  // The rates, turns and prices come from the constants and follow any change to them. The rules
  // around them are fixed wording that has to be kept in step by hand.
  h << "<h2>How the figures are made</h2>\n<p>Everything comes from the bot's lines (each "
       "level's map, humans caged, turns used and given, coins and seconds, and the save's "
       "coins at the end) and the analytics journal (results, retries, second chances, "
       "multipliers, hints, videos, daily claims and purchases), joined result by result in "
       "order. A level pays "
    << Number(kWinCoinsPerHuman) << " coins a caged human on a win and "
    << Number(kLossCoinsPerHuman)
    << " on a loss; what a level paid beyond that after a multiplier was asked for is the "
       "multiplier's. A second chance gives "
    << kSecondChanceTurns
    << " turns, taken out of the budget. At home a paint and a sticker bought with coins cost "
    << Number(kPaintPrice) << ", a hand from the shop " << Number(kHandPrice)
    << " (none when it came for a video); what is left of the balance's change at home is the "
       "daily reward when one was claimed, and otherwise spending that raises no event "
       "(inventory edits and copies, stencils), shown as edits. Hints cost no coins: they are "
       "free or for a video.</p>\n";
  h << "<p>The figures as data: <a href=\"figures.json\">figures.json</a>.</p>\n";
  h << "</body>\n</html>\n";
  return h.str();
}

// Replaces a file that is already there. Binary mode keeps line ends as they are in the text.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test, so that a failure to write out the last buffered bytes, as on a full
  // disk, is noticed. The stream remembers failures, so one test covers opening, writing and
  // closing.
  out.close();
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

// The error pointer is written through on every failure, so it must not be null. Files written
// before a failure stay, and if a picture fails, an index.html from an earlier run is left as it
// was.
bool WritePage(const std::vector<Run>& runs, const std::string& outDir, bool pictures,
               std::string* error) {
  const fs::path out(outDir);
  std::error_code ec;
  // Makes outDir itself as well, and directories that already exist are no error.
  fs::create_directories(out / "plots", ec);
  if (ec) {
    *error = "cannot make " + (out / "plots").string() + " (" + ec.message() + ")";
    return false;
  }
  const Page page = Arrange(runs);
  // Comes before the pictures, so the figures are there even when gnuplot cannot run.
  if (!WriteText(out / "figures.json", FiguresJson(runs) + "\n", error)) return false;
  if (pictures) {
    // The list is a temporary that lives until the loop ends, and page outlives it, as the panel
    // functions need.
    for (const Picture& p : Pictures(page, runs)) {
      // The script has to be on disk before gnuplot is started on it, and it stays there
      // afterwards.
      const fs::path script = out / "plots" / (p.name + ".gp");
      if (!WriteText(script, Script(page, p, fs::absolute(out)), error)) return false;
      if (!RunGnuplot(script, error)) return false;
    }
  }
  return WriteText(out / "index.html", PageHtml(page, pictures), error);
}

}  // namespace App::Balance
