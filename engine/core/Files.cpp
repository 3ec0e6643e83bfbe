/*
 * Reads, writes, replaces and sets aside files, reporting failure through the return value and an
 * optional error text. WriteFileAtomic builds on WriteFileDurable: the new bytes are flushed under
 * a temporary name, the old file is linked to the backup name if one is given, and a rename then
 * swaps the new file in. A failed step returns early, so path keeps its old content until that
 * rename. The data folder is looked up on demand from one shared override and the environment.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
// Reads errno, so it must run before any other call, such as close, that can change it.
std::string Errno(const std::string& what, const fs::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}
bool FsyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
std::optional<fs::path> g_data_folder;
}  // namespace

namespace files {

bool ReadFile(const fs::path& path, std::string& out, std::string* error, uintmax_t max_bytes) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st)) {
    SetError(error, path.string() + " is a folder, not a file");
    return false;
  }
  if (max_bytes != UINTMAX_MAX && fs::is_regular_file(st)) {
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > max_bytes) {
      SetError(error, path.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                          std::to_string(max_bytes) + ")");
      return false;
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, Errno("cannot open", path));
    return false;
  }
  // A regular file is read in one piece into its final place; anything else
  // (a pipe) through the stream, as it comes.
  out.clear();
  if (fs::is_regular_file(st)) {
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec) {
      out.resize(static_cast<size_t>(size));
      in.read(out.data(), static_cast<std::streamsize>(size));
      if (in.bad()) {
        SetError(error, "cannot read " + path.string());
        return false;
      }
      // Shrunk or grown since it was measured: what there is.
      out.resize(static_cast<size_t>(in.gcount()));
      // An exact read does not set eof, so peek looks for more. If 100 bytes were measured and the
      // file now has 120, the last 20 are appended by the stream code below.
      if (in.eof() || in.peek() == std::char_traits<char>::eof()) return true;
    }
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    SetError(error, "cannot read " + path.string());
    return false;
  }
  out += std::move(ss).str();
  return true;
}

bool WriteFileDurable(const fs::path& path, std::string_view data, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, Errno("cannot create", path));
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // An interrupted write stored nothing, so the same bytes are tried again; a short write just
      // moves p forward.
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot write", path));
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Without this flush a crash after the later rename could leave the new name on missing data.
  if (::fsync(fd) != 0) {
    SetError(error, Errno("cannot flush", path));
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, Errno("cannot close", path));
    return false;
  }
  return true;
}

std::string TempPathFor(const fs::path& path) { return path.string() + ".tmp"; }

bool WriteFileAtomic(const fs::path& path, std::string_view data, std::string* error,
                     const fs::path& backup) {
  const fs::path tmp = TempPathFor(path);
  if (!WriteFileDurable(tmp, data, error)) {
    Remove(tmp);
    return false;
  }
  std::error_code ec;
  if (!backup.empty() && fs::exists(path, ec)) {
    // Link the old file under a temporary backup name, then rename it into
    // place: the previous backup is replaced atomically too.
    const fs::path backup_tmp = TempPathFor(backup);
    // Linking fails if the name is taken, so a leftover from a broken-off save goes first.
    fs::remove(backup_tmp, ec);
    fs::create_hard_link(path, backup_tmp, ec);
    // Some file systems have no hard links; a copy serves instead.
    if (ec) {
      ec.clear();
      fs::copy_file(path, backup_tmp, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) fs::rename(backup_tmp, backup, ec);
    if (ec) {
      SetError(error, "cannot keep backup " + backup.string() + ": " + ec.message());
      Remove(tmp);
      return false;
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    SetError(error, Errno("cannot replace", path));
    Remove(tmp);
    return false;
  }
  // The rename lives in the folder's own data, so the folder is flushed too.
  FsyncFolder(path.parent_path());
  return true;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Remove(const fs::path& path) {
  std::error_code ec;
  // False also when there was nothing to remove.
  return fs::remove(path, ec);
}

bool Rename(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) SetError(error, "cannot rename " + from.string() + ": " + ec.message());
  return !ec;
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // The return value is false for a folder that already exists, so ec decides.
  fs::create_directories(folder, ec);
  if (ec) SetError(error, "cannot create folder " + folder.string() + ": " + ec.message());
  return !ec;
}

fs::path KeepAside(const fs::path& path, const std::string& tag, std::string* error) {
  std::error_code ec;
  for (int n = 1; n <= kMaxKeptAside; ++n) {
    fs::path aside = path.string() + "." + tag + (n == 1 ? std::string() : "." + std::to_string(n));
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    if (Rename(path, aside, error)) return aside;
    return {};
  }
  SetError(error, "too many copies of " + path.string() + " are kept aside already");
  return {};
}

}  // namespace files

fs::path DataFolder() {
  // The override wins; an environment variable that is set but empty counts as unset.
  if (g_data_folder) return *g_data_folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kestrin";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "kestrin";
  return fs::path(".") / "kestrin-data";
}

void SetDataFolder(const fs::path& folder) { g_data_folder = folder; }
void ResetDataFolder() { g_data_folder.reset(); }

}  // namespace engine
