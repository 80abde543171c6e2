// File helpers over POSIX calls, so writes can be flushed to disk before a rename.
#include "engine/core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Engine::Files {

namespace {

std::atomic<ChangeHook> g_changeHook{nullptr};

void Changed(const std::string& path) {
  if (ChangeHook hook = g_changeHook.load(std::memory_order_acquire)) hook(path);
}

void SetError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> ReadAll(const std::string& path, std::string* error) {
  return ReadAtMost(path, std::string().max_size(), error);
}

// stdio rather than streams: the browser build then links none of the locale machinery.
std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes,
                                      std::string* error) {
  std::FILE* in = std::fopen(path.c_str(), "rbe");
  if (in == nullptr) {
    SetError(error, ErrnoText("Cannot open", path));
    return std::nullopt;
  }
  std::string out;
  char buf[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    if (n > maxBytes - out.size()) {
      std::fclose(in);
      SetError(error, "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
    out.append(buf, n);
  }
  const bool bad = std::ferror(in) != 0;
  std::fclose(in);
  if (bad) {
    SetError(error, ErrnoText("Cannot read", path));
    return std::nullopt;
  }
  return out;
}

bool WriteAndSync(const std::string& path, std::string_view data, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText("Cannot create", path));
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, ErrnoText("Cannot write", path));
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    SetError(error, ErrnoText("Cannot flush", path));
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, ErrnoText("Cannot close", path));
    return false;
  }
  Changed(path);
  return true;
}

bool WriteAtomically(const std::string& path, std::string_view data, std::string* error) {
  // A file that already holds these bytes is left as it is: saves repeated with nothing changed
  // (a start-up saves the same record several times) cost two flushes to disk each otherwise.
  if (auto old = ReadAtMost(path, data.size()); old && *old == data) return true;
  std::string tmp = path + ".tmp";
  if (!WriteAndSync(tmp, data, error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (!Rename(tmp, path, error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return SyncDirectory(DirectoryOf(path), error);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !IsDirectory(path)) {
    SetError(error, "Cannot create directory '" + path + "': " + ec.message());
    return false;
  }
  Changed(path);
  return true;
}

bool Rename(const std::string& from, const std::string& to, std::string* error) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    SetError(error, ErrnoText("Cannot rename '" + from + "' to", to));
    return false;
  }
  Changed(to);
  return true;
}

bool Remove(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    SetError(error, ErrnoText("Cannot delete", path));
    return false;
  }
  Changed(path);
  return true;
}

std::string Join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SetChangeHook(ChangeHook hook) {
  g_changeHook.store(hook, std::memory_order_release);
}

bool SyncDirectory(const std::string& dir, std::string* error) {
#ifdef __EMSCRIPTEN__
  // The browser's files live in memory until web_storage copies them out; there is no disk.
  (void)dir;
  (void)error;
  return true;
#else
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, ErrnoText("Cannot open the directory", dir));
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) SetError(error, ErrnoText("Cannot flush the directory", dir));
  ::close(fd);
  return ok;
#endif
}

std::optional<std::string> KeepAside(const std::string& path, int keep, std::string* error) {
  const std::string bad = path + ".bad";
  auto nth = [&](int n) { return n == 0 ? bad : bad + "." + std::to_string(n); };
  keep = std::max(keep, 1);
  Remove(nth(keep - 1));
  for (int n = keep - 2; n >= 0; --n)
    if (Exists(nth(n)) && !Rename(nth(n), nth(n + 1), error)) return std::nullopt;
  // A second name for the same bytes costs nothing and survives the replacement of `path`;
  // where links are not to be had (the browser's files), the bytes are copied.
  if (::link(path.c_str(), bad.c_str()) == 0) {
    Changed(bad);
  } else {
    auto bytes = ReadAll(path, error);
    if (!bytes || !WriteAndSync(bad, *bytes, error)) return std::nullopt;
  }
  if (!SyncDirectory(DirectoryOf(bad), error)) return std::nullopt;
  return bad;
}

}  // namespace Engine::Files
