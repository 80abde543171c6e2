// A fresh engine world per test, with its own temporary data directory and no tweens left over.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"

namespace TestSupport {

// A directory under the system's temporary directory, removed when the holder goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hg-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path_ = made != nullptr ? made : tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Application::SetPersistentDataPath(dir_.Path());
    Engine::Prefs::Reload();
    Engine::Application::ResetQuit();
    Engine::Tweens::Reset();
    world_ = std::make_unique<Engine::World>();
  }
  void TearDown() override {
    world_.reset();
    Engine::Tweens::Reset();
    Engine::Prefs::Reload();
  }
  Engine::World& World() { return *world_; }
  void Frames(int n, float fps = 60.0f) { world_->RunFrames(n, fps); }
  void Seconds(float s, float fps = 60.0f) { world_->RunSeconds(s, fps); }

  TempDir dir_;
  std::unique_ptr<Engine::World> world_;
};

}  // namespace TestSupport
