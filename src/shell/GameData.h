#pragma once
// One game of the cross-promotion list, as the remote settings name it.
// (Not the framework's Kestrin::GameData, the global game settings.)

#include <string>

class GameData {
 public:
  std::string GameName;
  std::string GameUrl;
  std::string GameIconUrl;

  template <class V>
  void Fields(V& v) {
    v("GameName", GameName);
    v("GameUrl", GameUrl);
    v("GameIconUrl", GameIconUrl);
  }
};
