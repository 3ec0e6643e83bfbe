#pragma once
// File helpers. Writes that must survive a crash go through WriteFileAtomic:
// the bytes reach a temporary file in the same folder, are flushed to disk,
// and only then replace the old file with one rename.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

namespace fs = std::filesystem;

namespace files {

// A folder or anything larger than max_bytes is refused with a reason.
bool ReadFile(const fs::path& path, std::string& out, std::string* error = nullptr,
              uintmax_t max_bytes = UINTMAX_MAX);

// Writes and fsyncs `path` itself (no rename). The building block of the
// atomic write; tests use it to leave a half-finished save behind.
bool WriteFileDurable(const fs::path& path, std::string_view data, std::string* error = nullptr);

// Temp file, fsync, rename over `path`, fsync the folder. When `backup` is not
// empty and `path` exists, the old file is kept there first (a hard link, so
// `path` never disappears even for an instant).
bool WriteFileAtomic(const fs::path& path, std::string_view data, std::string* error = nullptr,
                     const fs::path& backup = {});

std::string TempPathFor(const fs::path& path);  // the temporary name WriteFileAtomic uses
bool Exists(const fs::path& path);
bool Remove(const fs::path& path);
bool Rename(const fs::path& from, const fs::path& to, std::string* error = nullptr);
bool EnsureFolder(const fs::path& folder, std::string* error = nullptr);
// Moves a file that cannot be used out of the way without losing an earlier
// one: "<path>.<tag>", then "<path>.<tag>.2", ".3"... up to kMaxKeptAside.
// The new path, or empty (and error) when it could not be moved.
inline constexpr int kMaxKeptAside = 999;
fs::path KeepAside(const fs::path& path, const std::string& tag, std::string* error = nullptr);

}  // namespace files

// The application's persistent data folder: $XDG_DATA_HOME/kestrin, else
// ~/.local/share/kestrin, unless overridden (the --data-dir flag, tests).
fs::path DataFolder();
void SetDataFolder(const fs::path& folder);
void ResetDataFolder();

}  // namespace engine
