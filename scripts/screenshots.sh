#!/usr/bin/env bash
# Makes the README's screenshots in docs/ with the built game: the island at
# 08:00, 18:30 and 22:00 and in rain, the camp at night, chopping, the
# crafting menu, the touch layout and the main menu. Each run starts a new game in a fresh
# data folder with a fixed frame time, so the pictures come out the same.
#   scripts/screenshots.sh [BUILD]
set -euo pipefail
build=${1:-build}
game="./$build/kestrin"
out=docs
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() {
  local name=$1
  shift
  "$game" --data-dir "$data/$name" --fixed-dt 0.0166 --screenshot "$out/$name.png" "$@" >"$data/$name.log" 2>&1 ||
    { echo "screenshots: $name failed:"; cat "$data/$name.log"; exit 1; }
  echo "$out/$name.png"
}
shot screenshot --skip-menu --frames 90 --day-time 8 --weather clear
shot island_1830 --skip-menu --frames 90 --day-time 18.5 --weather clear
shot island_2200 --skip-menu --frames 90 --day-time 22 --weather clear
shot island_rain --skip-menu --frames 90 --day-time 11 --weather rain
shot camp_night --day-time 22 --weather clear --autoplay content/autoplay/look_camp_night.txt
shot chop --day-time 9 --weather clear --autoplay content/autoplay/look_chop.txt
shot craft_menu --day-time 10 --weather clear --autoplay content/autoplay/look_craft_menu.txt
shot mobile --skip-menu --frames 90 --day-time 8 --weather clear --mobile
shot main_menu --frames 30 --day-time 8 --weather clear
