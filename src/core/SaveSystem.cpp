/*
 * Builds, checks, writes and reads save files. A save goes through BeginFile, a payload appended
 * by the caller, FinishFile and an atomic write; the file it replaces is checked first and either
 * becomes the backup or is moved aside. A load tries the main file and then the backup, hands the
 * payload to a decode callback, and writes a good backup to the main path. CheckIntegrity judges
 * files in both directions, while last_save_error_ and last_load_note_ are shared static results
 * that a later save or load overwrites.
 */
#include "core/SaveSystem.h"

#include <cstring>

#include "engine/core/Checksum.h"
#include "engine/core/Files.h"
#include "engine/core/Strings.h"
#include "engine/platform/Notices.h"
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


// Writes the n low bytes of v, lowest first, over bytes that must already be there: 0x0102 with n
// = 2 is stored as 02 01.
void PutLE(std::string& bytes, size_t at, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint64_t GetLE(std::string_view bytes, size_t at, size_t n) {
  uint64_t v = 0;
  // The cast through unsigned char matters where char is signed: a stored 0xFF would otherwise
  // widen to all ones and spoil the higher bytes.
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}
// Runs the CRC over bytes 0 to 11 and carries it on from byte 16, skipping the four bytes that
// hold the result. The input must reach at least to kSizeAt, or substr throws.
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
  if (!engine::files::ReadFile(path, bytes, &error, SaveSystem::kMaxFileBytes)) {
    reason = error;
    return SaveSystem::Check::Unreadable;
  }
  std::string_view payload;
  SaveSystem::Check check = SaveSystem::CheckFile(bytes, record_name, payload, reason);
  if (check != SaveSystem::Check::Good) return check;
  // A payload with a good checksum can still fail to decode; turning the exception into Damaged
  // lets ReadFile fall back to the backup.
  try {
    decode(payload);
  } catch (const std::exception& e) {
    reason = e.what();
    return SaveSystem::Check::Damaged;
  }
  return check;
}

// A file of a newer format goes beside the save under its own name, so that a
// newer build finds it again; anything else unreadable is "damaged".
fs::path KeepAside(const fs::path& path, bool newer, std::string& error) {
  return engine::files::KeepAside(path, newer ? "newer" : "damaged", &error);
}

// Looks at the magic and version alone, since a later format may lay out the rest differently and
// come back from CheckIntegrity as Damaged. The size test keeps the reads inside bytes.
bool IsNewerFormat(std::string_view bytes) {
  return bytes.size() >= kFixedHeader && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0 &&
         GetLE(bytes, kVersionAt, 4) > SaveSystem::kFormatVersion;
}

// A false result has two meanings: error is left untouched when the path is absent and filled when
// it could not be examined, so callers pass an empty error and test it afterwards. symlink_status
// does not follow links, so a dangling link counts as present.
bool PathExists(const fs::path& path, std::string& error) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) {
    error = "cannot reach " + path.string() + ": " + ec.message();
    return false;
  }
  return st.type() != fs::file_type::not_found;
}
}  // namespace

std::string SaveSystem::FilenameProblem(const std::string& filename) {
  if (filename.empty()) return "the name is empty";
  if (filename.size() > kMaxNameBytes)
    return "the name is too long (" + std::to_string(filename.size()) + " bytes, at most " +
           std::to_string(kMaxNameBytes) + ")";
  if (!engine::IsValidUtf8(filename)) return "the name is not valid UTF-8";
  bool blank = true;
  for (char ch : filename) {
    // Without the cast, the bytes of non-ASCII UTF-8 characters could be negative and pass for
    // control characters.
    const auto c = static_cast<unsigned char>(ch);
    // Barring dots also lets GetAllSave cut a file name at its first dot and get the whole save
    // name back.
    if (c == '.' || c == '/' || c == '\\') return std::string("the name may not hold \"") + ch + "\"";
    if (c < 0x20 || c == 0x7F) return "the name may not hold control characters";
    if (c != ' ') blank = false;
  }
  return blank ? "the name is only spaces" : "";
}

bool SaveSystem::IsValidFilename(const std::string& filename) { return FilenameProblem(filename).empty(); }

fs::path SaveSystem::GetPath(const std::string& filename) { return engine::DataFolder() / (filename + kExtension); }
fs::path SaveSystem::GetBackupPath(const std::string& filename) {
  return engine::DataFolder() / (filename + kBackupExtension);
}
fs::path SaveSystem::GetDamagedPath(const std::string& filename) {
  return engine::DataFolder() / (filename + kDamagedExtension);
}

void SaveSystem::BeginFile(std::string& bytes, std::string_view record_name) {
  bytes.assign(kMagic, sizeof kMagic);
  // The size and checksum fields stay zero until FinishFile. With a 10-byte record name the
  // payload starts at 26 + 10 = 36.
  bytes.resize(kFixedHeader, '\0');
  PutLE(bytes, kVersionAt, kFormatVersion, 4);
  // The length field has two bytes, so a longer name is cut to 65535 bytes to keep the field and
  // the stored name in step.
  const size_t name_size = std::min<size_t>(record_name.size(), 0xFFFF);
  PutLE(bytes, kNameSizeAt, name_size, 2);
  bytes.append(record_name.data(), name_size);
}

void SaveSystem::FinishFile(std::string& bytes) {
  const size_t header = kFixedHeader + static_cast<size_t>(GetLE(bytes, kNameSizeAt, 2));
  // The size goes in before the checksum because the checksum covers the size field; a later
  // change to bytes needs FinishFile again.
  PutLE(bytes, kSizeAt, bytes.size() - header, 8);
  PutLE(bytes, kCrcAt, FileCrc(bytes), 4);
}

// The order of the tests matters: the length test makes the fixed-field reads valid, and the
// version comes last, so Unsupported means an intact file of another version rather than a
// corrupted version field.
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
  // Compared against what is there, so that no size in the header can wrap.
  const uint64_t header = kFixedHeader + name_size;
  // For example, 100 bytes with a 10-byte name leave 100 - 36 = 64 available, so a payload size of
  // 70 is truncated and one of 60 is a mismatch with 96 expected. A file shorter than its own
  // header gives 0 instead of wrapping around.
  const uint64_t available = bytes.size() < header ? 0 : bytes.size() - header;
  if (bytes.size() < header || payload_size > available) {
    // A huge payload_size could overflow header + payload_size, so past kMaxFileBytes only the
    // limit is printed.
    reason = "truncated (" + std::to_string(bytes.size()) + " bytes, the header asks for " +
             (payload_size > kMaxFileBytes ? "more than " + std::to_string(kMaxFileBytes)
                                           : std::to_string(header + payload_size)) +
             ")";
    return Check::Damaged;
  }
  if (payload_size < available) {
    reason = "size mismatch (" + std::to_string(bytes.size()) + " bytes, " + std::to_string(header + payload_size) +
             " expected)";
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
  // The payload points into the caller's bytes, so it is valid only while that buffer lives
  // unchanged; on a result other than Good it is left untouched.
  payload = bytes.substr(kFixedHeader + name_size);
  return Check::Good;
}

bool SaveSystem::WriteFile(const std::string& filename, std::string& bytes) {
  FinishFile(bytes);
  auto fail = [](const std::string& error) {
    last_save_error_ = error;
    engine::Log::Error("Error Saving Data " + error);
    return false;
  };
  std::string error;
  if (!engine::files::EnsureFolder(engine::DataFolder(), &error)) return fail(error);
  const fs::path path = GetPath(filename);
  // The file being replaced becomes the backup only when it checks out;
  // anything else is kept aside, and when that fails nothing is replaced.
  fs::path backup;
  if (!PathExists(path, error)) {
    if (!error.empty()) return fail(error);
  } else {
    std::string old, reason;
    if (!engine::files::ReadFile(path, old, &reason, kMaxFileBytes)) {
      // Checked below like a damaged file.
    } else if (CheckIntegrity(old, reason) == Check::Good) {
      backup = GetBackupPath(filename);
    }
    // The backup path is still empty when the old file was unreadable, damaged or of another
    // version. That file has to be moved away before the write below, which would otherwise
    // replace it.
    if (backup.empty()) {
      const fs::path aside = KeepAside(path, IsNewerFormat(old), error);
      if (aside.empty()) return fail(path.filename().string() + " cannot be read (" + reason + ") nor kept aside (" + error + ")");
      engine::Log::Warning(path.filename().string() + " could not be read (" + reason + "); kept as " +
                           aside.filename().string());
    }
  }
  if (!engine::files::WriteFileAtomic(path, bytes, &error, backup)) return fail(error);
  last_save_error_.clear();
  return true;
}

bool SaveSystem::ReadFile(const std::string& filename, std::string_view record_name,
                          const std::function<void(std::string_view)>& decode) {
  // Cleared before the first return, so the note never describes an earlier load.
  last_load_note_ = LoadNote{};
  if (!IsValidFilename(filename)) return false;
  const fs::path path = GetPath(filename);
  const fs::path backup = GetBackupPath(filename);
  std::string reason;
  const bool has_main = PathExists(path, reason);
  if (!reason.empty()) {
    // The folder itself cannot be read: there is nothing to keep aside.
    LogLoadError(path, reason);
    last_load_note_.main_unusable = true;
    last_load_note_.reason = reason;
    return false;
  }
  const bool has_backup = PathExists(backup, reason);
  if (!has_main && !has_backup) return false;

  std::string bytes;
  if (has_main) {
    Check check = ReadAndDecode(path, record_name, decode, bytes, reason);
    if (check == Check::Good) return true;
    LogLoadError(path, reason);
    // Another kind of record is somebody else's file: leave it be.
    if (check == Check::OtherKind) return false;
    last_load_note_.main_unusable = true;
    last_load_note_.reason = reason;
    std::string error;
    // This has to come before the backup is read: the version in the main file's bytes picks the
    // suffix, and the backup read reuses the buffer.
    const fs::path aside = KeepAside(path, IsNewerFormat(bytes), error);
    if (aside.empty()) {
      engine::Log::Error("Error Loading Data " + path.filename().string() + " cannot be kept aside: " + error);
      return false;  // the backup cannot be put back in its place either
    }
    last_load_note_.kept_as = aside.filename().string();
  } else {
    reason = "the file is missing";
    last_load_note_.reason = reason;
  }
  if (!has_backup) return false;
  std::string backup_reason;
  if (ReadAndDecode(backup, record_name, decode, bytes, backup_reason) != Check::Good) {
    LogLoadError(backup, backup_reason);
    return false;
  }
  last_load_note_.from_backup = true;
  const std::string told =
      "Loaded the backup of " + path.filename().string() + " (" + backup.filename().string() + "); " +
      (last_load_note_.kept_as.empty() ? "the file itself was missing"
                                       : "the unreadable file is kept as " + last_load_note_.kept_as);
  engine::Log::Warning(told);
  engine::Notices::Post(told);
  // Put the good copy back so the save is found again under its own name.
  std::string error;
  // The buffer now holds the complete backup file, header included, so it is written as it is. A
  // failed write is only logged, because the record has already been decoded.
  if (!engine::files::WriteFileAtomic(path, bytes, &error)) engine::Log::Error("Error Saving Data " + error);
  return true;
}

bool SaveSystem::DoesFileExist(const std::string& filename) {
  return IsValidFilename(filename) &&
         (engine::files::Exists(GetPath(filename)) || engine::files::Exists(GetBackupPath(filename)));
}

std::string SaveSystem::FindMostRecentSave(std::string_view record_name) {
  std::string best;
  fs::file_time_type best_time;
  for (const std::string& name : GetAllSave()) {
    if (!IsValidFilename(name)) continue;
    const fs::path path = GetPath(name);
    std::string bytes, reason;
    std::string_view payload;
    // Each candidate is read and checked whole, so a more recent but damaged file cannot win. On
    // equal times the name listed first stays.
    if (!engine::files::ReadFile(path, bytes, nullptr, kMaxFileBytes) ||
        CheckFile(bytes, record_name, payload, reason) != Check::Good)
      continue;
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(path, ec);
    if (ec) continue;
    if (best.empty() || t > best_time) {
      best = name;
      best_time = t;
    }
  }
  return best;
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

std::string SaveSystem::GetLastSave() {
  // A name that could not have been saved (a hand-edited file) counts as none.
  std::string name = engine::StoredSettings::GetString(kLastSaveKey, "");
  return IsValidFilename(name) ? name : std::string();
}

std::vector<std::string> SaveSystem::GetAllSave() {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms report errors in ec instead of throwing: a folder that cannot be opened
  // gives an empty list, and an error midway ends the listing with the names found so far.
  for (fs::directory_iterator it(engine::DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    if (!it->is_regular_file(kind_ec)) continue;
    const std::string file = it->path().filename().string();
    if (!engine::EndsWith(file, kExtension)) continue;
    std::string name = file.substr(0, file.find('.'));
    if (name.empty()) continue;
    // Cutting at the first dot can give one name twice: a.kestrin and a.b.kestrin both yield a.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace Kestrin
