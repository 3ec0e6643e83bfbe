#pragma once
// Save files: one saved state per name, as "<name>.kestrin" in the data
// folder, and the name saved last in the stored settings.
//
// A file is a small header (magic, format version, CRC-32, payload size and
// the record's name) followed by the record as CBOR. Saving never destroys
// the previous save: the bytes go to a temporary file that is flushed and
// renamed over the old one, and the old one, when it checks out, is kept as
// "<name>.kestrin.bak". A file that fails its checks is logged with
// "Error Loading Data ", moved aside to "<name>.kestrin.damaged", and the
// backup is loaded (and put back in place) when it is good.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Cbor.h"
#include "engine/core/Log.h"

namespace Kestrin {

class SaveSystem {
 public:
  static constexpr const char* kExtension = ".kestrin";
  static constexpr const char* kBackupExtension = ".kestrin.bak";
  static constexpr const char* kDamagedExtension = ".kestrin.damaged";
  static constexpr const char* kLastSaveKey = "last_save_kestrin";
  static constexpr uint32_t kFormatVersion = 1;
  // Longest file name the file system takes, in bytes.
  static constexpr size_t kMaxFileNameBytes = 255;

  // Not empty or blank; no ".", "/", "\\" or control characters; short
  // enough that every file made from it fits the file system.
  static bool IsValidFilename(const std::string& filename);
  // Why a name cannot be a save's ("" when it can), in words for the player.
  static std::string FilenameProblem(const std::string& filename);

  // T is a record with a Fields list and a kRecordName. False (and a log
  // line "Error Saving Data ...") when nothing could be written.
  template <class T>
  static bool SaveFile(const std::string& filename, const T& data) {
    if (!IsValidFilename(filename)) return false;
    std::string bytes;
    try {
      // Saves of one game grow slowly: room for the last size spares the copies.
      static size_t last_size = 0;
      bytes.reserve(last_size + last_size / 8);
      BeginFile(bytes, T::kRecordName);
      engine::AppendCbor(data, bytes);
      last_size = bytes.size();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Error Saving Data ") + e.what());
      return false;
    }
    return WriteFile(filename, bytes);
  }

  // None when the name is invalid, no file exists or neither the file nor
  // its backup can be read.
  template <class T>
  static std::unique_ptr<T> LoadFile(const std::string& filename) {
    std::unique_ptr<T> out;
    ReadFile(filename, T::kRecordName, [&](std::string_view payload) {
      auto v = std::make_unique<T>();
      engine::FromCbor(payload, *v);
      out = std::move(v);
    });
    return out;
  }

  static bool DoesFileExist(const std::string& filename);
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
  enum class Check { Good, Damaged, OtherKind, Unsupported, Unreadable };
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
};

}  // namespace Kestrin
