#include "core/SaveSystem.h"

#include <cstring>

#include "engine/core/Checksum.h"
#include "engine/core/Files.h"
#include "engine/core/Strings.h"
#include "engine/platform/StoredSettings.h"

namespace Kestrin {

namespace fs = std::filesystem;

namespace {
// Layout: magic, u32 format version, u32 CRC-32 of every other byte of the
// file, u64 payload size, u16 record-name size, the name, the payload.
// Numbers are little-endian.
constexpr char kMagic[8] = {'K', 'S', 'T', 'R', 'S', 'A', 'V', 'E'};
constexpr size_t kVersionAt = 8;
constexpr size_t kCrcAt = 12;
constexpr size_t kSizeAt = 16;
constexpr size_t kNameSizeAt = 24;
constexpr size_t kFixedHeader = 26;

// The longest name derived from a save name: "<name>.kestrin.damaged" and the
// temporary "<name>.kestrin.bak.tmp".
constexpr size_t kLongestSuffix = 16;

void PutLE(std::string& bytes, size_t at, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint64_t GetLE(std::string_view bytes, size_t at, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}
uint32_t FileCrc(std::string_view bytes) {
  uint32_t crc = engine::Crc32(bytes.substr(0, kCrcAt));
  return engine::Crc32(bytes.substr(kSizeAt), crc);
}

void LogLoadError(const fs::path& path, const std::string& reason) {
  engine::Log::Error("Error Loading Data " + path.filename().string() + ": " + reason);
}

// Reads and checks one file; decode runs on a good payload and may throw.
SaveSystem::Check ReadAndDecode(const fs::path& path, std::string_view record_name,
                                const std::function<void(std::string_view)>& decode, std::string& bytes,
                                std::string& reason) {
  std::string error;
  if (!engine::files::ReadFile(path, bytes, &error)) {
    reason = error;
    return SaveSystem::Check::Unreadable;
  }
  std::string_view payload;
  SaveSystem::Check check = SaveSystem::CheckFile(bytes, record_name, payload, reason);
  if (check != SaveSystem::Check::Good) return check;
  try {
    decode(payload);
  } catch (const std::exception& e) {
    reason = e.what();
    return SaveSystem::Check::Damaged;
  }
  return check;
}
}  // namespace

bool SaveSystem::IsValidFilename(const std::string& filename) { return FilenameProblem(filename).empty(); }

std::string SaveSystem::FilenameProblem(const std::string& filename) {
  if (filename.empty()) return "a save needs a name";
  if (filename.size() + kLongestSuffix > kMaxFileNameBytes) return "the name is too long";
  bool blank = true;
  for (char ch : filename) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '.') return "a save name cannot contain \".\"";
    if (c == '/' || c == '\\') return "a save name cannot contain \"/\" or \"\\\"";
    if (c < 0x20 || c == 0x7F) return "a save name cannot contain control characters";
    if (c != ' ') blank = false;
  }
  return blank ? "a save needs a name" : "";
}

fs::path SaveSystem::GetPath(const std::string& filename) { return engine::DataFolder() / (filename + kExtension); }
fs::path SaveSystem::GetBackupPath(const std::string& filename) {
  return engine::DataFolder() / (filename + kBackupExtension);
}
fs::path SaveSystem::GetDamagedPath(const std::string& filename) {
  return engine::DataFolder() / (filename + kDamagedExtension);
}

void SaveSystem::BeginFile(std::string& bytes, std::string_view record_name) {
  bytes.assign(kMagic, sizeof kMagic);
  bytes.resize(kFixedHeader, '\0');
  PutLE(bytes, kVersionAt, kFormatVersion, 4);
  const size_t name_size = std::min<size_t>(record_name.size(), 0xFFFF);
  PutLE(bytes, kNameSizeAt, name_size, 2);
  bytes.append(record_name.data(), name_size);
}

void SaveSystem::FinishFile(std::string& bytes) {
  const size_t header = kFixedHeader + static_cast<size_t>(GetLE(bytes, kNameSizeAt, 2));
  PutLE(bytes, kSizeAt, bytes.size() - header, 8);
  PutLE(bytes, kCrcAt, FileCrc(bytes), 4);
}

SaveSystem::Check SaveSystem::CheckIntegrity(std::string_view bytes, std::string& reason) {
  if (bytes.size() < kFixedHeader) {
    reason = "truncated (" + std::to_string(bytes.size()) + " bytes)";
    return Check::Damaged;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    reason = "not a save file";
    return Check::Damaged;
  }
  const size_t name_size = static_cast<size_t>(GetLE(bytes, kNameSizeAt, 2));
  const uint64_t payload_size = GetLE(bytes, kSizeAt, 8);
  const uint64_t expected = kFixedHeader + name_size + payload_size;
  if (bytes.size() < expected) {
    reason = "truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)";
    return Check::Damaged;
  }
  if (bytes.size() > expected) {
    reason = "size mismatch (" + std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) + " expected)";
    return Check::Damaged;
  }
  if (FileCrc(bytes) != static_cast<uint32_t>(GetLE(bytes, kCrcAt, 4))) {
    reason = "checksum mismatch";
    return Check::Damaged;
  }
  const uint64_t version = GetLE(bytes, kVersionAt, 4);
  if (version != kFormatVersion) {
    reason = "save format version " + std::to_string(version) + " is not supported";
    return Check::Unsupported;
  }
  return Check::Good;
}

SaveSystem::Check SaveSystem::CheckFile(std::string_view bytes, std::string_view record_name,
                                        std::string_view& payload, std::string& reason) {
  Check check = CheckIntegrity(bytes, reason);
  if (check != Check::Good) return check;
  const size_t name_size = static_cast<size_t>(GetLE(bytes, kNameSizeAt, 2));
  std::string_view name = bytes.substr(kFixedHeader, name_size);
  if (name != record_name) {
    reason = "the file holds a " + std::string(name) + ", not a " + std::string(record_name);
    return Check::OtherKind;
  }
  payload = bytes.substr(kFixedHeader + name_size);
  return Check::Good;
}

bool SaveSystem::WriteFile(const std::string& filename, std::string& bytes) {
  FinishFile(bytes);
  std::string error;
  if (!engine::files::EnsureFolder(engine::DataFolder(), &error)) {
    engine::Log::Error("Error Saving Data " + error);
    return false;
  }
  const fs::path path = GetPath(filename);
  // The file being replaced becomes the backup only when it checks out; a
  // damaged one is kept aside and the older backup stays.
  fs::path backup;
  std::string old, reason;
  if (engine::files::ReadFile(path, old)) {
    if (CheckIntegrity(old, reason) == Check::Damaged) {
      engine::Log::Warning(path.filename().string() + " was damaged (" + reason + "); kept as " +
                           GetDamagedPath(filename).filename().string());
      engine::files::Rename(path, GetDamagedPath(filename));
    } else {
      backup = GetBackupPath(filename);
    }
  } else if (engine::files::Exists(path)) {
    backup = GetBackupPath(filename);  // unreadable to us now: keep it all the same
  }
  if (!engine::files::WriteFileAtomic(path, bytes, &error, backup)) {
    engine::Log::Error("Error Saving Data " + error);
    return false;
  }
  return true;
}

bool SaveSystem::ReadFile(const std::string& filename, std::string_view record_name,
                          const std::function<void(std::string_view)>& decode) {
  if (!IsValidFilename(filename)) return false;
  const fs::path path = GetPath(filename);
  if (!engine::files::Exists(path)) return false;
  std::string bytes, reason;
  Check check = ReadAndDecode(path, record_name, decode, bytes, reason);
  if (check == Check::Good) return true;
  LogLoadError(path, reason);
  if (check != Check::Damaged) return false;

  engine::files::Rename(path, GetDamagedPath(filename));
  const fs::path backup = GetBackupPath(filename);
  if (!engine::files::Exists(backup)) return false;
  check = ReadAndDecode(backup, record_name, decode, bytes, reason);
  if (check != Check::Good) {
    LogLoadError(backup, reason);
    return false;
  }
  engine::Log::Warning("Loaded the backup of " + path.filename().string() + " (" + backup.filename().string() +
                       "); the damaged file is kept as " + GetDamagedPath(filename).filename().string());
  // Put the good copy back so the save is found again under its own name.
  std::string error;
  if (!engine::files::WriteFileAtomic(path, bytes, &error))
    engine::Log::Error("Error Saving Data " + error);
  return true;
}

bool SaveSystem::DoesFileExist(const std::string& filename) {
  return IsValidFilename(filename) && engine::files::Exists(GetPath(filename));
}

void SaveSystem::DeleteFile(const std::string& filename) {
  // A name that could not have been saved could point outside the folder.
  if (!IsValidFilename(filename)) return;
  engine::files::Remove(GetPath(filename));
  engine::files::Remove(GetBackupPath(filename));
  engine::files::Remove(engine::files::TempPathFor(GetPath(filename)));
}

void SaveSystem::SetLastSave(const std::string& filename) {
  if (IsValidFilename(filename)) engine::StoredSettings::SetString(kLastSaveKey, filename);
}

std::string SaveSystem::GetLastSave() { return engine::StoredSettings::GetString(kLastSaveKey, ""); }

std::vector<std::string> SaveSystem::GetAllSave() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(engine::DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    if (!it->is_regular_file(kind_ec)) continue;
    const std::string file = it->path().filename().string();
    if (!engine::EndsWith(file, kExtension)) continue;
    std::string name = file.substr(0, file.find('.'));
    if (name.empty()) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace Kestrin
