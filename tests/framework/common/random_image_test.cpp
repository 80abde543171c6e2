// The random placeholder picture against a local HTTP server, a refused connection, and bad
// addresses and answers.
#include "framework/common/random_image.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/render/texture.hpp"
#include "engine/services/services.hpp"
#include "tests/engine/services/http_test_server.hpp"
#include "tests/support/world_fixture.hpp"

using Quillmoor::Common::RandomImage;

namespace {

std::string Png(int w, int h) {
  return Engine::Texture2D(w, h, Engine::Color32(10, 200, 30, 255)).EncodePNG();
}

class RandomImageTest : public TestSupport::WorldTest {
 protected:
  void TearDown() override {
    Engine::Services::ResetAll();
    WorldTest::TearDown();
  }
  // A disabled 300 x 200 picture asking `url`.
  RandomImage* Make(const std::string& url) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Image");
    go->SetActive(false);
    static_cast<Engine::RectTransform*>(go->GetTransform())->SetSizeDelta({300.0f, 200.0f});
    raw_ = go->AddComponent<Engine::RawImage>();
    auto* image = go->AddComponent<RandomImage>();
    image->Url = url;
    return image;
  }
  // Frames until `done`, on the wall clock: downloads take real time.
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  bool White() const { return raw_->GetColor() == Engine::Color(1, 1, 1, 1); }
  bool Black() const { return raw_->GetColor() == Engine::Color(0, 0, 0, 1); }
  Engine::RawImage* raw_ = nullptr;
};

TEST_F(RandomImageTest, AnEnabledPictureWaitsBlackThenShowsTheDownloadedImageInWhite) {
  TestSupport::HttpTestServer server(Png(4, 3));
  RandomImage* image = Make(server.BaseUrl());
  Frames(3);
  image->GetGameObject()->SetActive(true);
  EXPECT_TRUE(Black());
  ASSERT_TRUE(WaitFor([&] { return White(); }, 5.0f));
  ASSERT_NE(raw_->GetTexture(), nullptr);
  EXPECT_EQ(raw_->GetTexture()->Width(), 4);
  EXPECT_EQ(raw_->GetTexture()->Height(), 3);
  std::string line = server.RequestLines().at(0);
  EXPECT_EQ(line.rfind("GET /seed/", 0), 0u) << line;
  EXPECT_NE(line.find("/300/200 HTTP/1.1"), std::string::npos) << line;
  // Each enabling asks anew, with another seed.
  image->GetGameObject()->SetActive(false);
  Frames(2);
  image->GetGameObject()->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return White() && server.RequestLines().size() == 2; }, 5.0f));
  EXPECT_NE(server.RequestLines()[0], server.RequestLines()[1]);
}

TEST_F(RandomImageTest, ARefusedConnectionOnlyLiftsTheTint) {
  RandomImage* image =
      Make("http://127.0.0.1:" + std::to_string(TestSupport::HttpTestServer::ClosedPort()) + "/");
  Engine::LogCapture capture;
  image->GetGameObject()->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return White(); }, 5.0f));
  EXPECT_EQ(raw_->GetTexture(), nullptr);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0) << "a failed download is not logged";
}

TEST_F(RandomImageTest, AnswersThatAreNotPicturesOrTooLargeLeaveTheTexture) {
  TestSupport::HttpTestServer notImage("<html>not a picture</html>", 200, "text/html");
  RandomImage* image = Make(notImage.BaseUrl());
  image->GetGameObject()->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return White(); }, 5.0f));
  EXPECT_EQ(raw_->GetTexture(), nullptr);

  TestSupport::HttpTestServer huge(std::string(RandomImage::kMaxBytes + 1, 'x'));
  RandomImage* big = Make(huge.BaseUrl());
  big->GetGameObject()->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return White(); }, 10.0f));
  EXPECT_EQ(raw_->GetTexture(), nullptr);
}

TEST_F(RandomImageTest, AnAddressThatIsNotHttpIsRefusedWithAnError) {
  TestSupport::HttpTestServer server(Png(2, 2));
  RandomImage* image = Make("file:///etc/");
  Engine::LogCapture capture;
  image->GetGameObject()->SetActive(true);
  EXPECT_TRUE(White());
  EXPECT_EQ(raw_->GetTexture(), nullptr);
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "is not http or https"));
  EXPECT_TRUE(server.RequestLines().empty());
}

}  // namespace
