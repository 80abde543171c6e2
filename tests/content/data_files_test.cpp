// The content's data tables: built in, and replaced from a directory when one is given.
#include "content/data_files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/world_fixture.hpp"

namespace {

class DataFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { Content::Data::SetOverrideDirectory(""); }
  TestSupport::TempDir dir_;
};

TEST_F(DataFilesTest, EveryBuiltInTableIsThereAndIsJson) {
  const auto names = Content::Data::Names();
  for (const char* expected : {"ads.json", "analytics.json", "remote_config_defaults.json"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const auto& name : names) {
    auto text = Content::Data::BuiltIn(name);
    ASSERT_TRUE(text) << name;
    EXPECT_FALSE(nlohmann::json::parse(*text, nullptr, false).is_discarded()) << name;
  }
  EXPECT_FALSE(Content::Data::Text("nothing.json"));
}

TEST_F(DataFilesTest, AReplacementInTheOverrideDirectoryWinsAndTheRestStayBuiltIn) {
  std::ofstream(dir_.File("ads.json")) << R"({"mediation": "device"})";
  Content::Data::SetOverrideDirectory(dir_.Path());
  EXPECT_EQ(Content::Data::Text("ads.json"), R"({"mediation": "device"})");
  EXPECT_EQ(Content::Data::Text("analytics.json"),
            std::string(*Content::Data::BuiltIn("analytics.json")));
  Content::Data::SetOverrideDirectory("");
  EXPECT_NE(Content::Data::Text("ads.json"), R"({"mediation": "device"})");
}

}  // namespace
