/*
 * Copies the day and hour of the current PlayerData into the texts and the dial on each update,
 * then brings the stored day counts up to date. Without player data nothing changes, and a text or
 * dial that isn't set is skipped.
 */
#include "ui/TimeClockUI.h"

#include <cmath>
#include <cstdio>

#include "core/PlayerData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TimeClockUI)

namespace {
constexpr int kMinutesPerDay = 24 * 60;
// The clock advances by tiny float steps: a time just short of a whole
// minute by rounding error shows that minute.
constexpr float kMinuteTolerance = 0.01f;
}  // namespace

std::string TimeClockUI::DayText(int day) { return "DAY " + std::to_string(day); }

std::string TimeClockUI::TimeText(float day_time) {
  // The tolerance goes in before rounding down: 7.9999 hours is 479.994 minutes, which becomes
  // 480.004 and shows 8:00, not 7:59.
  int minutes = static_cast<int>(std::floor(day_time * 60.f + kMinuteTolerance));
  // The second modulo handles negative times: -30 stays -30 after the first, then becomes 1410, or
  // 23:30. A full 1440 wraps to 0:00.
  minutes = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%d:%02d", minutes / 60, minutes % 60);
  return buf;
}

void TimeClockUI::Update() {
  const PlayerData* data = PlayerData::Get();
  if (!data) return;
  if (engine::Text* t = day_txt.get()) t->text = DayText(data->day);
  if (engine::Text* t = time_txt.get()) t->text = TimeText(data->day_time);
  if (engine::Image* fill = clock_fill.get()) {
    const bool morning = data->day_time <= 12.f;
    fill->fill_clockwise = morning;
    // Both halves meet at a full dial at 12; 6 and 18 hours each give 0.5, filled from opposite
    // directions.
    fill->fill_amount = morning ? data->day_time / 12.f : 1.f - (data->day_time - 12.f) / 12.f;
  }

  if (!isClaimed && data->day > kRewardDay) {
    isClaimed = true;
    engine::StoredSettings::SetInt("ClaimedReward0", 1);
  }
  curentDay = data->day;
  if (totalDays <= data->day) {
    engine::StoredSettings::SetInt("TotalDays", totalDays);
    totalDays += 1;
    engine::Log::Info("TotaDays : " + std::to_string(totalDays));
  }
}

}  // namespace Kestrin
