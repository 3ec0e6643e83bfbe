/*
 * Feeds raw bytes to the game's parsers and aborts when a result breaks a rule. Input that a
 * parser rejects is normal and mostly just ends the run. Accepted input goes further, through the
 * steps that follow a load or through a write and a second read that must agree. The content and
 * autoplay targets compare nothing, so they fail only if the code they call does.
 */
#include "fuzz/FuzzTargets.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "Autoplay.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/SceneUIDs.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/PixelImage.h"
#include "shell/GameData.h"
#include "shell/JsonHelper.h"

namespace kestrin_fuzz {

namespace {
// A view onto the caller's buffer, not a copy and with no terminating zero, so it is good only
// while that buffer lives.
std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// What the game does with a state it read: ready it, describe it, save it.
void Use(Kestrin::PlayerData& d) {
  // Both repairs come before the save, so the check at the end covers the repaired state, not the
  // raw input.
  d.FixData();
  d.DropUnusableRecords();
  // The text is thrown away. Without the replace handler, dump would throw on strings that are not
  // valid UTF-8.
  d.Summary().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string bytes;
  Kestrin::SaveSystem::BeginFile(bytes, Kestrin::PlayerData::kRecordName);
  engine::AppendCbor(d, bytes);
  Kestrin::SaveSystem::FinishFile(bytes);
  Kestrin::PlayerData again;
  std::string reason;
  // What was written must read back.
  if (Kestrin::SaveSystem::DecodeFile(bytes, again, reason) != Kestrin::SaveSystem::Check::Good) std::abort();
}
}  // namespace

void SaveFile(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  Kestrin::PlayerData d;
  std::string reason;
  if (Kestrin::SaveSystem::DecodeFile(Bytes(data, size), d, reason) == Kestrin::SaveSystem::Check::Good) Use(d);
}

void SavePayload(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  std::string bytes;
  Kestrin::SaveSystem::BeginFile(bytes, Kestrin::PlayerData::kRecordName);
  bytes.append(reinterpret_cast<const char*>(data), size);
  // Must follow the append, so that the file is finished around the complete payload.
  Kestrin::SaveSystem::FinishFile(bytes);
  Kestrin::PlayerData d;
  std::string reason;
  if (Kestrin::SaveSystem::DecodeFile(bytes, d, reason) == Kestrin::SaveSystem::Check::Good) Use(d);
}

void ContentDocument(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  engine::SceneAsset::validate_on_load = true;
  engine::AssetDatabase db;
  engine::LoadReport report;
  db.LoadJsonText(std::string(Bytes(data, size)), "fuzz.json", report);
  db.Resolve(report);
  for (engine::SceneAsset* scene : db.GetAll<engine::SceneAsset>()) Kestrin::ReportSceneUIDs(*scene, db, report);
  // The text is built only to run the formatting over each problem.
  for (const engine::LoadProblem& p : report.problems()) p.ToString();
}

void StoredSettings(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  nlohmann::json values;
  std::string reason;
  if (!engine::StoredSettings::Parse(Bytes(data, size), values, reason)) return;
  // What was read writes back, and reads again as the same.
  nlohmann::json again;
  if (!engine::StoredSettings::Parse(engine::StoredSettings::Format(values), again, reason) || again != values)
    std::abort();
}

void AutoplayScript(const uint8_t* data, size_t size) {
  std::vector<kestrin_app::Autoplay::Command> commands;
  std::string error;
  if (!kestrin_app::Autoplay::Parse(std::string(Bytes(data, size)), commands, error)) return;
  kestrin_app::Autoplay bot;
  bot.SetCommands(std::move(commands));
}

void CrossPromotionList(const uint8_t* data, size_t size) {
  std::vector<GameData> games;
  std::string error;
  // The result is not checked: whatever the list holds after a failed read must still survive the
  // round trip.
  JsonHelper::FromJson(std::string(Bytes(data, size)), games, error);
  // What was read writes back, and reads again as the same.
  std::vector<GameData> again;
  // Sizes are compared here first, which keeps again[i] below in range.
  if (!JsonHelper::FromJson(JsonHelper::ToJson(games), again, error) || again.size() != games.size()) std::abort();
  for (size_t i = 0; i < games.size(); ++i)
    if (again[i].GameName != games[i].GameName || again[i].GameUrl != games[i].GameUrl ||
        again[i].GameIconUrl != games[i].GameIconUrl)
      std::abort();
}

void IconImage(const uint8_t* data, size_t size) {
  engine::PixelImage image;
  std::string error;
  // The cap holds for each side: 512 x 512 may pass, 513 x 1 must not come out.
  if (!engine::DecodeImage(Bytes(data, size), image, &error, 512)) return;
  if (image.width > 512 || image.height > 512) std::abort();
  // The icon cache keeps it as PNG; that must give the same pixels back.
  std::string png;
  engine::PixelImage again;
  // Stops at the first step that fails, so pixels are compared only once both have succeeded.
  if (!engine::EncodePng(image, png, &error) || !engine::DecodeImage(png, again, &error, 512) ||
      again.pixels != image.pixels)
    std::abort();
}

}  // namespace kestrin_fuzz
