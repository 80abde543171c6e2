// Savable variables kept in the key-value file "data.dat".
#include "framework/variables/game_data_store.hpp"

#include <gtest/gtest.h>

#include "framework/storage/data_storage.hpp"
#include "framework/variables/variables.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Variables;
using Quillmoor::DataStorage::GameData;

namespace {

class GameDataStoreTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Clear();
    SavableStore::Use(&GameDataStore::Instance());
  }
  void TearDown() override {
    SavableStore::Use(nullptr);
    GameData::Clear();
    WorldTest::TearDown();
  }
  static IntegerVariable* Savable(const char* id, int32_t initial) {
    return Engine::Assets::CreateAuthored<IntegerVariable>(id, [&](IntegerVariable& v) {
      v.id = id;
      v.isSavable = true;
      v.initializeValue = initial;
    });
  }
};

TEST_F(GameDataStoreTest, ASavableIntegerSurvivesASaveAndAReloadOfTheStore) {
  IntegerVariable* score = Savable("best_score", 5);
  EXPECT_EQ(score->Value(), 5) << "no entry yet";
  score->SetValue(7);
  EXPECT_EQ(GameData::Get<int32_t>("best_score", 0), 7);
  ASSERT_TRUE(GameData::Save());

  GameData::Clear();  // As after a restart: the file is read again.
  EXPECT_EQ(score->Value(), 7);
  EXPECT_EQ(Savable("best_score", 5)->Value(), 7) << "a new load of the asset finds it too";

  score->SetValue(9);
  GameData::Clear();
  EXPECT_EQ(score->Value(), 7) << "unsaved changes do not reach the file";
}

TEST_F(GameDataStoreTest, AStoredValueOfAnotherKindFailsWithTheVariablesConversionError) {
  GameData::Set("best_score", std::string("many"));
  EXPECT_THROW(Savable("best_score", 5)->Value(), ConversionError);
  GameData::Set("volume", std::string("0.5"));
  auto* volume = Engine::Assets::CreateAuthored<FloatVariable>("volume", [](FloatVariable& v) {
    v.id = "volume";
    v.isSavable = true;
  });
  EXPECT_FLOAT_EQ(volume->Value(), 0.5f) << "texts that read as numbers convert";
}

}  // namespace
