// What the page (and its browser test) can read of the running game: `Module.hgStatus` holds
// the frame count, the milliseconds the last frame's work took (frameMs), the last log lines and
// whether the game has stopped.
#pragma once

namespace Engine::Platform {

// Starts copying log lines to the page (the last 200 are kept).
void InstallWebStatus();
// Called once per drawn frame, with the milliseconds its work took.
void PublishWebFrame(long long frameCount, double frameMs);
// The game has quit with this status.
void PublishWebStopped(int exitCode);

}  // namespace Engine::Platform
