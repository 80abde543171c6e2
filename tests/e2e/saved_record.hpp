// Reads the save record a game run left in its data directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/core.hpp"
#include "game/save/game_data.hpp"

namespace TestSupport {

// Writes `record` where a game run with `dataDir` reads it.
inline void WriteRecord(const std::string& dataDir, const DataLocal::GameDataLocal& record) {
  std::filesystem::create_directories(dataDir + "/data/Velora");
  ASSERT_TRUE(Engine::Files::WriteAtomically(
      dataDir + "/data/Velora/Pinwhistle.txt",
      DataLocal::JsonCodec<DataLocal::GameDataLocal>::Write(record)));
}

inline DataLocal::GameDataLocal SavedRecord(const std::string& dataDir) {
  auto text = Engine::Files::ReadAll(dataDir + "/data/Velora/Pinwhistle.txt");
  EXPECT_TRUE(text.has_value()) << "no save record under " << dataDir;
  auto record = DataLocal::JsonCodec<DataLocal::GameDataLocal>::Read(text.value_or(""), nullptr);
  EXPECT_TRUE(record.has_value());
  return record.value_or(DataLocal::GameDataLocal{});
}

}  // namespace TestSupport
