#pragma once
// Panels of one kind are found by their player's id: the first registered
// panel whose player exists and has that id, or none.

#include "engine/scene/Registry.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

template <class Panel>
Panel* FindPlayerPanel(int player_id) {
  return engine::OrderedRegistry<Panel>::Find([player_id](const Panel* p) {
    const PlayerCharacter* player = p->GetPlayer();
    return player && player->player_id == player_id;
  });
}

}  // namespace Kestrin
