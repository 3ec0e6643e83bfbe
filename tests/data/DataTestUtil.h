#pragma once
// Loads definitions written inline into the main asset database and fills
// the registries, as TheData does when a scene starts.

#include <map>
#include <string>

#include "engine/content/LoadReport.h"

namespace test {

// file name -> JSON text; files are read in sorted name order.
using ContentFiles = std::map<std::string, std::string>;

engine::LoadReport LoadDefinitions(const ContentFiles& files, const std::string& registry_folder = "");

}  // namespace test
