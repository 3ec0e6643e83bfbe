// Every input kept for the fuzz targets (the seeds, and each input a fuzzer
// once crashed on) goes through its target again, in the normal and the
// sanitizer builds alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestUtil.h"
#include "engine/core/Files.h"
#include "engine/platform/StoredSettings.h"
#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {
// The name picks the corpus folder and also becomes the test's suffix, so it must match the folder
// and hold only letters, digits and underscores, as GoogleTest asks.
struct Target {
  const char* name;
  void (*run)(const uint8_t*, size_t);
};

class FuzzCorpusTest : public test::EngineTest, public ::testing::WithParamInterface<Target> {};
}  // namespace

TEST_P(FuzzCorpusTest, EveryKeptInputRunsThrough) {
  const fs::path dir = fs::path(KESTRIN_TEST_FIXTURES).parent_path() / "fuzz" / "corpus" / GetParam().name;
  // Ends the test on a missing folder, where the iterator below would throw.
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int inputs = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Subfolders are skipped, not searched.
    if (!e.is_regular_file()) continue;
    std::string bytes;
    ASSERT_TRUE(engine::files::ReadFile(e.path(), bytes));
    SCOPED_TRACE(e.path().filename().string());
    // A target returns nothing: it fails by crashing or aborting, which ends the whole test
    // program, so reaching the next input is the pass. An empty file is run too, with size 0.
    GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  // Without this an empty folder would pass having run nothing.
  EXPECT_GT(inputs, 0) << "no seed inputs in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest,
                         ::testing::Values(Target{"SaveFile", kestrin_fuzz::SaveFile},
                                           Target{"SavePayload", kestrin_fuzz::SavePayload},
                                           Target{"ContentDocument", kestrin_fuzz::ContentDocument},
                                           Target{"StoredSettings", kestrin_fuzz::StoredSettings},
                                           Target{"AutoplayScript", kestrin_fuzz::AutoplayScript},
                                           Target{"CrossPromotionList", kestrin_fuzz::CrossPromotionList},
                                           Target{"IconImage", kestrin_fuzz::IconImage}),
                         [](const auto& info) { return std::string(info.param.name); });
