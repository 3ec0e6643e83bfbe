/*
 * Stores the current step and its clamped progress, then passes both to whichever of the bar and
 * label is set.
 */
#include "worldgen/WorldGenProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(WorldGenProgress)

void WorldGenProgress::Set(const std::string& step_name, float amount) {
  step = step_name;
  progress = std::clamp(amount, 0.f, 1.f);
  if (engine::Image* f = fill.get()) f->fill_amount = progress;
  // Rounded to the nearest whole percent: 0.426 shows as 43.
  if (engine::Text* t = label.get())
    t->text = "Making the island: " + step + "  " + std::to_string(static_cast<int>(std::lround(progress * 100.f))) + " %";
}

}  // namespace Kestrin::WorldGen
