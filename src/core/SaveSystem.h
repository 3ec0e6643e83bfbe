#pragma once
// Save files: one saved state per name, as "<name>.kestrin" in the data
// folder, and the name saved last in the stored settings.
//
// A file is a small header (magic, format version, CRC-32, payload size and
// the record's name) followed by the record as CBOR. Saving never destroys
// the previous save: the bytes go to a temporary file that is flushed and
// renamed over the old one, and the old one, when it checks out, is kept as
// "<name>.kestrin.bak". A file that cannot be read for any reason (damaged,
// truncated, of a newer format, not a file) is logged with "Error Loading
// Data ", moved aside to "<name>.kestrin.damaged" (".newer" for a newer
// format; ".2", ".3"... when one is there already), and the backup is loaded
// (and put back in place) when it is good, also when the main file is gone.
// Nothing kept aside is ever overwritten.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Cbor.h"
#include "engine/core/Log.h"

namespace Kestrin {

struct SaveLoadNote {
  bool main_unusable = false;  // the main file existed and could not be read
  bool from_backup = false;    // the backup was loaded instead
  std::string reason;          // why the main file could not be read
  std::string kept_as;         // where the unreadable file went ("" when it stayed)
};

class SaveSystem {
 public:
  // What reading one file found.
  enum class Check { Good, Damaged, OtherKind, Unsupported, Unreadable };

  static constexpr const char* kExtension = ".kestrin";
  static constexpr const char* kBackupExtension = ".kestrin.bak";
  static constexpr const char* kDamagedExtension = ".kestrin.damaged";
  static constexpr const char* kNewerExtension = ".kestrin.newer";
  static constexpr const char* kLastSaveKey = "last_save_kestrin";
  static constexpr uint32_t kFormatVersion = 1;
  // Longest file name the file system takes, in bytes.
  static constexpr size_t kMaxFileNameBytes = 255;
  // Longer names leave no room for the longest file made from one,
  // "<name>.kestrin.damaged.999".
  static constexpr size_t kMaxNameBytes = kMaxFileNameBytes - 20;
  // A save file larger than this is refused rather than read into memory.
  static constexpr uint64_t kMaxFileBytes = 256ull << 20;

  // Not empty or blank; UTF-8 without ".", "/", "\\" or control characters;
  // short enough that every file made from it fits the file system.
  static bool IsValidFilename(const std::string& filename);
  // Why a name cannot be a save's ("" when it can).
  static std::string FilenameProblem(const std::string& filename);
  // Why the last SaveFile wrote nothing ("" after one that wrote its file).
  static const std::string& LastSaveError() { return last_save_error_; }

  // T is a record with a Fields list and a kRecordName. False (and a log
  // line "Error Saving Data ...") when nothing could be written.
  template <class T>
  static bool SaveFile(const std::string& filename, const T& data) {
    last_save_error_ = FilenameProblem(filename);
    if (!last_save_error_.empty()) return false;
    std::string bytes;
    try {
      // Saves of one game grow slowly: room for the last size spares the copies.
      static size_t last_size = 0;
      bytes.reserve(last_size + last_size / 8);
      BeginFile(bytes, T::kRecordName);
      engine::AppendCbor(data, bytes);
      last_size = bytes.size();
    } catch (const std::exception& e) {
      last_save_error_ = e.what();
      engine::Log::Error(std::string("Error Saving Data ") + e.what());
      return false;
    }
    return WriteFile(filename, bytes);
  }

  // None when the name is invalid, neither the file nor its backup exists,
  // or neither can be read.
  template <class T>
  static std::unique_ptr<T> LoadFile(const std::string& filename) {
    std::unique_ptr<T> out;
    ReadFile(filename, T::kRecordName, [&](std::string_view payload) {
      auto v = std::make_unique<T>();
      Decode(payload, *v);
      out = std::move(v);
    });
    return out;
  }

  // A whole file's bytes to a record: header and checksum checked, then the
  // payload decoded. Throws nothing; Good or why not.
  template <class T>
  static Check DecodeFile(std::string_view bytes, T& out, std::string& reason);
  // The payload alone (CBOR), as LoadFile decodes it; throws engine::CborError.
  // No saved number is NaN or infinite: such a value keeps the field's default.
  template <class T>
  static void Decode(std::string_view payload, T& out) {
    engine::FromCbor(payload, out, true);
  }

  // What the last LoadFile found besides a good main file, for the message
  // that tells the player which copy was loaded.
  using LoadNote = SaveLoadNote;
  static const LoadNote& LastLoadNote() { return last_load_note_; }

  // A save (main file or backup) of that name exists.
  static bool DoesFileExist(const std::string& filename);
  // The save written last, going by the files alone: the most recently
  // changed "*.kestrin" that holds a good record of that kind; "" when none.
  static std::string FindMostRecentSave(std::string_view record_name);
  // Deletes the save and its backup (a damaged copy kept aside stays).
  static void DeleteFile(const std::string& filename);
  static void SetLastSave(const std::string& filename);
  static std::string GetLastSave();
  // Names of the "*.kestrin" files of the data folder, in listing order.
  static std::vector<std::string> GetAllSave();

  static std::filesystem::path GetPath(const std::string& filename);
  static std::filesystem::path GetBackupPath(const std::string& filename);
  static std::filesystem::path GetDamagedPath(const std::string& filename);

  // The file format, for tools and tests.
  // Reserves and fills the header in front of a payload still to be appended.
  static void BeginFile(std::string& bytes, std::string_view record_name);
  // Fills in the payload size and checksum once the payload is appended.
  static void FinishFile(std::string& bytes);
  // Checks a whole file: its header, size and checksum (any record kind).
  static Check CheckIntegrity(std::string_view bytes, std::string& reason);
  // The same, and the record kind; on Good, payload views the CBOR inside.
  static Check CheckFile(std::string_view bytes, std::string_view record_name, std::string_view& payload,
                         std::string& reason);

 private:
  static bool WriteFile(const std::string& filename, std::string& bytes);
  static bool ReadFile(const std::string& filename, std::string_view record_name,
                       const std::function<void(std::string_view)>& decode);

  static inline std::string last_save_error_;
  static inline LoadNote last_load_note_;
};

template <class T>
SaveSystem::Check SaveSystem::DecodeFile(std::string_view bytes, T& out, std::string& reason) {
  std::string_view payload;
  Check check = CheckFile(bytes, T::kRecordName, payload, reason);
  if (check != Check::Good) return check;
  try {
    Decode(payload, out);
  } catch (const std::exception& e) {
    reason = e.what();
    return Check::Damaged;
  }
  return Check::Good;
}

}  // namespace Kestrin
