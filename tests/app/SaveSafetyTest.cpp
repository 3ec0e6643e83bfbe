// The real executable: killed at any moment while it saves, a loadable save
// of the last or the previous state is always left; and two runs of one
// script with the same seed and frame time write the same save.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/content/Serialize.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;
using namespace Kestrin;

namespace {

pid_t Start(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", "", 1);
  const int null = ::open("/dev/null", O_WRONLY);
  dup2(null, 1);
  dup2(null, 2);
  std::vector<char*> argv{const_cast<char*>(KESTRIN_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(KESTRIN_BINARY, argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The saved state without what the wall clock puts in it.
nlohmann::json Comparable(const fs::path& dir, const std::string& name) {
  engine::SetDataFolder(dir);
  std::unique_ptr<PlayerData> d = SaveSystem::LoadFile<PlayerData>(name);
  if (!d) return nullptr;
  nlohmann::json j = engine::ToJson(*d);
  j.erase("last_save");
  return j;
}

class SaveSafetyTest : public test::EngineTest {};
}  // namespace

TEST_F(SaveSafetyTest, KilledAtRandomMomentsWhileSavingALoadableSaveRemains) {
  std::string script;
  for (int i = 0; i < 300; ++i) script += "wait 0.05\nsave crash\n";
  script += "quit\n";
  const fs::path bot = data_dir.parent_path() / (data_dir.filename().string() + "-bot.txt");
  test::WriteText(bot, script);
  const std::vector<std::string> args{"--headless", "--scene", "default", "--data-dir", data_dir.string(),
                                      "--autoplay", bot.string()};

  // A first run that finishes, so that there is a save to keep.
  ASSERT_TRUE(WIFEXITED(Wait(Start(args))));
  std::unique_ptr<PlayerData> first = SaveSystem::LoadFile<PlayerData>("crash");
  ASSERT_NE(first, nullptr);
  float last_play_time = first->play_time;

  std::mt19937 rng(20);
  std::uniform_int_distribution<int> delay_ms(30, 700);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const pid_t pid = Start(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
    kill(pid, SIGKILL);
    Wait(pid);
    std::unique_ptr<PlayerData> back = SaveSystem::LoadFile<PlayerData>("crash");
    ASSERT_NE(back, nullptr) << "no loadable save left";
    // Each run goes on from the save before it: never back past the state seen.
    EXPECT_GE(back->play_time, last_play_time);
    last_play_time = back->play_time;
  }
  fs::remove(bot);
}

TEST_F(SaveSafetyTest, TheSameSeedAndFrameTimeWriteTheSameSave) {
  const fs::path two_days = data_dir / "two_days.txt";
  test::WriteText(two_days, "wait 3600\nwait 3600\nsave days\nquit\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* save;
    int min_day;
  };
  const Case cases[] = {
      {"the first loop",
       {"--seed", "7", "--fixed-dt", "0.02", "--autoplay", test::AutoplayScript("first_loop.txt").string()},
       "autoplay", 1},
      {"two game days",
       {"--scene", "default", "--seed", "7", "--fixed-dt", "0.25", "--autoplay", two_days.string()},
       "days", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both runs at once: a separate process and data folder each.
    fs::path dirs[2];
    pid_t pids[2];
    for (int run = 0; run < 2; ++run) {
      dirs[run] = data_dir / (std::string("run") + std::to_string(run) + c.save);
      fs::create_directories(dirs[run]);
      std::vector<std::string> args{"--headless", "--data-dir", dirs[run].string()};
      args.insert(args.end(), c.args.begin(), c.args.end());
      pids[run] = Start(args);
    }
    nlohmann::json saves[2];
    for (int run = 0; run < 2; ++run) {
      const int status = Wait(pids[run]);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      saves[run] = Comparable(dirs[run], c.save);
      ASSERT_FALSE(saves[run].is_null());
    }
    EXPECT_GE(saves[0]["day"].get<int>(), c.min_day);
    EXPECT_EQ(saves[0], saves[1]) << saves[0].dump().substr(0, 400);
  }
  engine::SetDataFolder(data_dir);
}
