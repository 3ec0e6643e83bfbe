/*
 * Runs the real executable through `test::RunKestrin` and judges it from outside, by its exit
 * code, its printed text and the files it leaves. Tests that need a folder make a temporary one,
 * pass it on the command line and remove it as their last step. A failing `ASSERT_` or a skip
 * returns before that step, so the folder then stays on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestUtil.h"
#include "engine/render/PixelImage.h"
#include <nlohmann/json.hpp>
#include <set>

namespace fs = std::filesystem;

namespace {
using test::RunResult;

RunResult Kestrin(const std::string& args) { return test::RunKestrin(args); }

// Counts newline characters, not pieces of text: "a\nb" gives 1, so a one-line message passes only
// if it ends its line.
int Lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// Goes up two levels from the fixtures path, then into "content": /r/tests/fixtures gives
// /r/content. A trailing slash would use up one of the two steps.
fs::path ContentDir() { return fs::path(KESTRIN_TEST_FIXTURES).parent_path().parent_path() / "content"; }
}  // namespace

TEST(Cli, HeadlessFramesExitCleanly) {
  fs::path data = test::MakeTempFolder("cli");
  RunResult r = Kestrin("--headless --frames 10 --data-dir " + data.string());
  EXPECT_EQ(r.code, 0) << r.out;
  fs::remove_all(data);
}

TEST(Cli, BadInputGivesOneLineAndNonZeroExit) {
  struct Case {
    std::string args;
    std::string says;
  };
  for (const Case& c : {Case{"--headless --scene nope", "no scene named \"nope\""},
                        Case{"--bogus", "unknown flag \"--bogus\""}, Case{"--frames x", "--frames"},
                        Case{"--width 0", "--width needs a whole number of pixels"},
                        Case{"--height 99999", "--height needs"}, Case{"--screenshot", "--screenshot needs a value"},
                        Case{"", "no display"}}) {
    RunResult r = Kestrin(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_EQ(Lines(r.out), 1) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
}

TEST(Cli, ValidateChecksContent) {
  RunResult ok = Kestrin("tool validate " + ContentDir().string());
  EXPECT_EQ(ok.code, 0) << ok.out;

  fs::path copy = test::MakeTempFolder("validate");
  fs::copy(ContentDir(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The layer is text where a number belongs, in the first object, hence index 0 in the expected
  // /objects/0/layer.
  test::WriteText(copy / "scenes" / "default.json",
                  R"({"kind": "Scene", "name": "default", "objects": [{"name": "A", "layer": "floor"}]})");
  RunResult bad = Kestrin("tool validate " + copy.string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("scenes/default.json: /objects/0/layer: expected a whole number"), std::string::npos)
      << bad.out;
  fs::remove_all(copy);
}

TEST(Cli, ScreenshotWithoutADisplayWritesThePictureOfTheScene) {
  fs::path data = test::MakeTempFolder("shot");
  fs::path shot = data / "shot.png";
  RunResult r = Kestrin("--frames 3 --width 320 --height 200 --screenshot " + shot.string() + " --data-dir " +
                        data.string());
  // Only a failed run whose output mentions OpenGL or SDL is skipped; other failures reach the
  // assertion below.
  if (r.code != 0 && (r.out.find("OpenGL") != std::string::npos || r.out.find("SDL") != std::string::npos))
    GTEST_SKIP() << "no OpenGL context: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  engine::PixelImage img;
  ASSERT_TRUE(engine::ReadPng(shot, img));
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 200);
  // Sky, ground and lit models: many colours, not one flat fill.
  std::set<uint32_t> colours;
  // Steps four bytes per pixel and packs the first three into one key, ignoring the fourth: 1, 2,
  // 3 becomes 0x010203.
  for (size_t i = 0; i < img.pixels.size(); i += 4)
    colours.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 200u);
  fs::remove_all(data);
}

TEST(Cli, HeadlessRunsDrawWithTheNullRenderer) {
  fs::path data = test::MakeTempFolder("state");
  RunResult r = Kestrin("--headless --scene default --frames 2 --print-state --data-dir " + data.string());
  ASSERT_EQ(r.code, 0) << r.out;
  // Parsing starts at the first brace, so text printed ahead of the state is dropped; that text
  // must hold no brace itself.
  auto state = nlohmann::json::parse(r.out.substr(r.out.find('{')));
  EXPECT_EQ(state["render"]["renderer"], "null");
  EXPECT_EQ(state["render"]["cameras"], 1);
  EXPECT_GT(state["render"]["visible_renderers"].get<int>(), 5);
  fs::remove_all(data);
}
