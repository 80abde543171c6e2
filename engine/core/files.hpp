// Small file helpers: whole-file reads and writes, atomic replacement with a flush to disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// The whole file, or nothing when it cannot be read; `error` gets the reason.
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);
// The same, but nothing (with a reason) for a file larger than `maxBytes`; reads no further.
std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes,
                                      std::string* error = nullptr);
// Writes `data` to `path` (replacing it) and flushes it to disk before returning true.
bool WriteAndSync(const std::string& path, std::string_view data, std::string* error = nullptr);
// Replaces `path` so that a crash leaves the old or the new file, never a torn one: writes a
// temporary file in the same directory, flushes it, renames it over `path`, flushes the directory.
// False when any step fails, the directory flush included (the new file may then not last).
// A file that already holds `data` is not written again.
bool WriteAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
bool Remove(const std::string& path, std::string* error = nullptr);
// `dir` and `name` joined with one "/".
std::string Join(std::string_view dir, std::string_view name);
std::string DirectoryOf(const std::string& path);
// Flushes a directory's entries (after a rename) to disk; false with `error` when it fails.
bool SyncDirectory(const std::string& dir, std::string* error = nullptr);

// Keeps the bytes of `path`, which is about to be replaced, beside it as `path` + ".bad"; the
// copies kept before move on to ".bad.1", ".bad.2" ... and only the newest `keep` stay. The
// name the bytes are kept under, or nothing (with `error`) when they could not be kept.
std::optional<std::string> KeepAside(const std::string& path, int keep = 3,
                                     std::string* error = nullptr);

// Called with the path after every successful write, rename, removal or directory creation
// above, on the thread that made it; null (the default) calls nothing. The web build copies the
// data directory to the browser's storage from here, since its files live in memory.
using ChangeHook = void (*)(const std::string& path);
void SetChangeHook(ChangeHook hook);

}  // namespace Engine::Files
