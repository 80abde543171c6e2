// The platform's in-app review: asking for a review flow, then launching it, each an operation that
// completes later on the main thread; and the local stand-in, which shows a short thank-you over
// the screen and reports success.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine::Services {

enum class ReviewErrorCode {
  NoError,
  ErrorRequestingFlow,  // The platform could not prepare a flow.
  InvalidRequest,       // A launch without information from a successful request, or used twice.
  ErrorLaunchingFlow,
};

const char* ReviewErrorName(ReviewErrorCode error);

// One flow prepared by a request; a launch uses it up.
struct ReviewInfo {
  uint64_t id = 0;
  bool used = false;
};

// An asynchronous call of the review service. Main thread only.
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  ReviewErrorCode GetError() const { return error_; }
  // The flow prepared by a successful request; null for a failed request and for a launch.
  const std::shared_ptr<ReviewInfo>& GetResult() const { return result_; }

  // For services: ends the operation once; later calls change nothing.
  void Complete(ReviewErrorCode error, std::shared_ptr<ReviewInfo> result = nullptr);

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> result_;
};

class IInAppReview {
 public:
  virtual ~IInAppReview() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<ReviewInfo>& info) = 0;
};

class LocalInAppReview : public IInAppReview {
 public:
  struct Settings {
    // Real seconds the thank-you stays on screen before the launch completes.
    float thanksSeconds = 1.5f;
  };
  LocalInAppReview() = default;
  explicit LocalInAppReview(Settings settings) : settings_(settings) {}

  // Completes at the start of the next frame with a new flow.
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  // Shows the thank-you (an object "InAppReviewThanks" kept across scene loads) and completes
  // when it goes; information that is missing or already used completes at once as an invalid
  // request.
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<ReviewInfo>& info) override;

 private:
  Settings settings_;
  uint64_t nextId_ = 1;
};

// The review service in use: the local stand-in unless another was set. Main thread only.
std::shared_ptr<IInAppReview> InAppReview();
// Null goes back to the local stand-in, made on the next use.
void SetInAppReview(std::shared_ptr<IInAppReview> service);

}  // namespace Engine::Services
