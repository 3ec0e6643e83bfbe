#pragma once
// The shell's gold: the first player's gold through its HUD, which banks it
// under "MoneyBank"; in a scene without a player (a menu of its own) the
// bank itself.

class MyGold {
 public:
  static constexpr const char* kBankKey = "MoneyBank";
  static int Return();
  // Takes `amount` away (a negative amount adds) and banks the rest.
  static void Deduct(int amount);
};
