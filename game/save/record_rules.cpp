// Mending the values of a loaded save record that lie outside what the game can run with.
#include "game/save/record_rules.hpp"

#include <algorithm>
#include <cmath>

#include "game/save/save_json.hpp"

namespace DataLocal {

namespace {

class Mender {
 public:
  Mender(const RecordRules& rules, std::vector<std::string>& notes)
      : rules_(rules), notes_(notes) {}

  void Within(const char* name, int& value, int low, int high, int fresh) {
    if (value >= low && value <= high) return;
    notes_.push_back(std::string(name) + " " + std::to_string(value) + " is outside " +
                     std::to_string(low) + ".." + std::to_string(high) + "; it is set to " +
                     std::to_string(fresh));
    value = fresh;
  }
  void Coins(float& value) {
    if (std::isfinite(value) && value >= 0.0f && value <= RecordRules::kMaxCoin) return;
    notes_.push_back("Coin " + Json::Single(value) + " is not a balance from 0 to " +
                     Json::Single(RecordRules::kMaxCoin) + "; it is set to 0.0");
    value = 0.0f;
  }
  bool HandExists(int id) const {
    return rules_.handIds.empty() || id == DefaultHand().Id ||
           std::find(rules_.handIds.begin(), rules_.handIds.end(), id) != rules_.handIds.end();
  }
  // Leaves out the entries of `list` whose hand type does not exist; `idOf` gives an entry's
  // type, or nothing for an entry to keep as it is.
  template <class T, class IdOf>
  void KnownHands(const char* name, std::vector<T>& list, IdOf idOf, size_t* index = nullptr) {
    std::vector<T> kept;
    for (size_t i = 0; i < list.size(); ++i) {
      std::optional<int> id = idOf(list[i]);
      if (!id || HandExists(*id)) {
        if (index != nullptr && *index == i) *index = kept.size();
        kept.push_back(std::move(list[i]));
        continue;
      }
      notes_.push_back(std::string(name) + "[" + std::to_string(i) + "] is of hand type " +
                       std::to_string(*id) + ", which does not exist; it is left out");
      if (index != nullptr && *index == i) *index = SIZE_MAX;
    }
    list = std::move(kept);
  }
  void Note(std::string note) { notes_.push_back(std::move(note)); }

 private:
  const RecordRules& rules_;
  std::vector<std::string>& notes_;
};

void RepairSlots(GameDataLocal& d, Mender& m) {
  // The selection follows its slot when slots before it are left out.
  size_t selected = d.IndexSlot >= 0 ? static_cast<size_t>(d.IndexSlot) : SIZE_MAX;
  const int indexBefore = d.IndexSlot;
  m.KnownHands(
      "SlotHands", d.SlotHands,
      [](const std::shared_ptr<DataSlotHand>& s) {
        return s ? std::optional<int>(s->Id) : std::nullopt;
      },
      &selected);
  const bool anySlot = std::any_of(d.SlotHands.begin(), d.SlotHands.end(),
                                   [](const auto& s) { return s != nullptr; });
  if (!anySlot) {
    m.Note("SlotHands holds no slot; it gets the starter slot");
    d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
    selected = 0;
  }
  if (selected >= d.SlotHands.size()) {
    m.Note("IndexSlot " + std::to_string(indexBefore) +
           " is not a slot of SlotHands; it is set to 0");
    selected = 0;
  }
  if (!d.SlotHands[selected]) {
    size_t k = selected;
    while (k > 0 && !d.SlotHands[k])
      --k;
    if (!d.SlotHands[k])
      while (!d.SlotHands[k])
        ++k;
    m.Note("IndexSlot " + std::to_string(selected) + " is an empty slot; it is set to " +
           std::to_string(k));
    selected = k;
  }
  d.IndexSlot = static_cast<int>(selected);
}

}  // namespace

std::vector<std::string> RepairRanges(GameDataLocal& d, const RecordRules& rules) {
  std::vector<std::string> notes;
  Mender m(rules, notes);
  const GameDataLocal fresh = FreshRecord();
  m.Within("CurrentLevel", d.CurrentLevel, 1, RecordRules::kMaxLevel, fresh.CurrentLevel);
  m.Within("CurrentLevelMap", d.CurrentLevelMap, 1,
           rules.maps > 0 ? rules.maps : RecordRules::kMaxLevel, fresh.CurrentLevelMap);
  m.Within("FirstPlayLevel", d.FirstPlayLevel, 0, RecordRules::kMaxLevel, fresh.FirstPlayLevel);
  m.Within("DayReward", d.DayReward, 0, INT32_MAX, fresh.DayReward);
  m.Coins(d.Coin);

  m.KnownHands("OwnHands", d.OwnHands, [](const DataHand& h) { return std::optional<int>(h.Id); });
  if (d.OwnHands.empty()) {
    m.Note("OwnHands holds no hand; it gets the default hand");
    d.OwnHands = {DefaultHand()};
  }
  m.KnownHands("UnLockHands", d.UnLockHands,
               [](const DataUnlockAdsHand& u) { return std::optional<int>(u.Id); });
  RepairSlots(d, m);
  return notes;
}

}  // namespace DataLocal
