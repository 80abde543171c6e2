// The application: data directory, frame rate, screen, sleep, touch and reachability settings.
#pragma once

#include <functional>
#include <string>

#include "engine/math/math.hpp"

namespace Engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

// The engine's value for "never sleep".
inline constexpr int kSleepTimeoutNeverSleep = -1;

class Application {
 public:
  // The persistent-data directory; created when set. Defaults to the XDG data directory.
  static const std::string& PersistentDataPath();
  // Returns false (and logs) when the directory cannot be created.
  static bool SetPersistentDataPath(const std::string& path);
  static std::string DefaultDataPath();

  // -1 means the platform default.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // Asks the frame loop to stop after this frame; behaviours get OnApplicationQuit first.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested();
  static int ExitCode();
  static void ResetQuit();

  static bool IsHeadless();
  static void SetHeadless(bool headless);

  // Opens an http or https address in the platform's browser (another address is refused and
  // logged); false when it could not be opened. The platform layer installs the opener; without
  // one the address is only logged.
  static bool OpenURL(const std::string& url);
  using UrlOpener = std::function<bool(const std::string& url)>;
  static void SetUrlOpener(UrlOpener opener);
};

struct Resolution {
  int width = 1080;
  int height = 1920;
  int refreshRate = 60;
};

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static Resolution CurrentResolution();
  static void SetRefreshRate(int hz);
  // In pixels, origin at the bottom left: the whole screen less the insets, or the rectangle set.
  static Rect SafeArea();
  // A fixed rectangle, kept until reset or until insets are set.
  static void SetSafeArea(const Rect& area);
  // Pixels kept clear at each edge (a notch, rounded corners, the home indicator); they follow
  // size changes.
  static void SetSafeAreaInsets(float left, float top, float right, float bottom);
  // The whole screen again.
  static void ResetSafeArea();
  static int SleepTimeout();
  static void SetSleepTimeout(int value);
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace Engine
