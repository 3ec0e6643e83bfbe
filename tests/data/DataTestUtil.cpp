/*
 * Reads every file before resolving references, so files may name each other's definitions, then
 * fills the registries from the database, which keeps earlier calls' content.
 */
#include "data/DataTestUtil.h"

#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"

namespace test {

engine::LoadReport LoadDefinitions(const ContentFiles& files, const std::string& registry_folder) {
  engine::LoadReport report;
  auto& db = engine::AssetDatabase::Main();
  for (const auto& [file, text] : files) db.LoadJsonText(text, file, report);
  db.Resolve(report);
  Kestrin::TheData::LoadRegistries(registry_folder);
  return report;
}

}  // namespace test
