#!/usr/bin/env python3
"""Lays out the demo island scene (content/scenes/island.json) from a seed.

The scene is ordinary content: run this once to place trees, rocks, bushes
and loose items without overlaps, then edit the JSON by hand as you like.
Re-running overwrites the file (same seed, same island).
"""
import json
import math
import random
import sys
from pathlib import Path

SEED = 7
ISLAND_RADIUS = 56.0          # walkable grass
LAKE = (20.0, 16.0, 12.0, 8.0)  # centre x, z and half sizes of the lake
START = (0.0, -8.0)           # where the player stands at the start
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"

rng = random.Random(SEED)
taken = []  # (x, z, radius) of everything placed


def uid():
    return "".join(rng.choice(ALPHABET) for _ in range(12))


def in_lake(x, z, margin):
    cx, cz, hx, hz = LAKE
    return ((x - cx) / (hx + margin)) ** 2 + ((z - cz) / (hz + margin)) ** 2 < 1.0


def free(x, z, r):
    if math.hypot(x, z) > ISLAND_RADIUS - 3 - r or in_lake(x, z, 2 + r):
        return False
    if math.hypot(x - START[0], z - START[1]) < 4 + r:
        return False
    # Keep the view from the starting camera clear.
    if abs(x - START[0]) < 7 + r and START[1] - 16 < z < START[1] + 1:
        return False
    return all(math.hypot(x - ox, z - oz) > r + orad for ox, oz, orad in taken)


def place(r, near=None, spread=0.0):
    for _ in range(4000):
        if near:
            x = near[0] + rng.uniform(-spread, spread)
            z = near[1] + rng.uniform(-spread, spread)
        else:
            a = rng.uniform(0, 2 * math.pi)
            d = math.sqrt(rng.uniform(0.02, 1.0)) * ISLAND_RADIUS
            x, z = math.cos(a) * d, math.sin(a) * d
        if free(x, z, r):
            taken.append((x, z, r))
            return round(x, 2), round(z, 2)
    raise SystemExit("island too crowded")


def spot_near(cx, cz, r):
    """The first free spot on rings of half a metre around a point."""
    for ring in range(1, 40):
        for step in range(12):
            a = 2 * math.pi * step / 12
            x, z = cx + math.cos(a) * ring * 0.5, cz + math.sin(a) * ring * 0.5
            if free(x, z, r):
                taken.append((x, z, r))
                return round(x, 2), round(z, 2)
    raise SystemExit("no room for " + str((cx, cz)))


def instance(template, name, x, z, y=0.0, yaw=None, scale=None, overrides=None):
    node = {"template": template, "name": name, "position": [x, y, z]}
    if yaw is not None:
        node["rotation"] = [0, round(yaw), 0]
    if scale is not None:
        node["scale"] = round(scale, 2)
    o = {"": {"UniqueID": {"unique_id": uid()}}}
    for path, patch in (overrides or {}).items():
        o.setdefault(path, {}).update(patch)
    node["overrides"] = o
    return node


def add_camp_constructions(objects):
    """A campfire by the start with a short wooden windbreak on the grid beside it."""
    camp = {"name": "Camp", "children": []}
    x, z = place(1.2, near=(START[0] - 6.0, START[1] + 3.0), spread=1.5)
    camp["children"].append(instance("campfire", "Campfire01", x, z,
                                     overrides={"": {"Construction": {"data": "campfire"}}}))
    cx, cz = round(x), round(z)
    # Three cells in a row behind, west or east of the fire, whichever is clear.
    rows = [([(cx + d, cz + 2) for d in (-1, 0, 1)], 0), ([(cx - 2, cz + d) for d in (-1, 0, 1)], 90),
            ([(cx + 2, cz + d) for d in (-1, 0, 1)], 90)]
    for cells, yaw in rows:
        if all(free(wx, wz, 0.6) for wx, wz in cells):
            for i, (wx, wz) in enumerate(cells):
                taken.append((wx, wz, 0.6))
                camp["children"].append(instance("wooden_wall", "Wall%02d" % (i + 1), float(wx), float(wz), yaw=yaw,
                                                 overrides={"": {"Construction": {"data": "wooden_wall"}}}))
            break
    objects.append(camp)

def box(name, x, y, z, sx, sy, sz, layer, yaw=0):
    return {"name": name, "layer": layer, "position": [round(x, 2), y, round(z, 2)], "rotation": [0, round(yaw, 1), 0],
            "components": [{"type": "BoxCollider", "size": [sx, sy, sz]}]}


objects = [
    {"name": "Game", "components": [
        {"type": "TheGame"}, {"type": "TheData", "data": "game", "assets": "assets"},
        # Walkable floor (9), with trees and rocks (0) and the water blockers (14) cut out.
        {"type": "NavMeshSurface", "layer_mask": (1 << 0) | (1 << 9) | (1 << 14)}]},
    # The sky, the fog and the light's colours follow the clock (SkyCycle on Render).
    {"name": "Environment", "components": [
        {"type": "Environment", "ambient_light": "#3c4654", "fog": True, "fog_color": "#bfe3f5",
         "fog_start_distance": 40, "fog_end_distance": 120, "shadow_distance": 45, "sky": True}]},
    {"name": "Sun", "rotation": [48, -35, 0], "components": [
        {"type": "Light", "light_type": "Directional", "color": "#fff0d6", "intensity": 1.0, "shadows": "Soft"}]},
    # The sea: a ring of moving water from the beach out, foaming at the shore.
    {"name": "Sea", "layer": 4, "position": [0, -0.3, 0], "components": [
        {"type": "MeshFilter", "mesh": "sea_water"}, {"type": "MeshRenderer", "materials": ["kit_water"], "cast_shadows": False}]},
    {"name": "Sea Floor", "position": [0, -1.6, 0], "scale": [600, 1, 600], "components": [
        {"type": "MeshFilter", "mesh": "ground_plane"}, {"type": "MeshRenderer", "materials": ["sea_floor"], "cast_shadows": False}]},
    # Grass in patches, a sandy rim and a beach sloping under the sea (island_ground);
    # the floor collider stays the flat box it always was.
    {"name": "Ground", "layer": 9, "components": [
        {"type": "MeshFilter", "mesh": "island_ground"}, {"type": "MeshRenderer", "materials": ["kit"], "cast_shadows": False},
        {"type": "BoxCollider", "center": [0, -1, 0], "size": [round(1.2 * (2 * ISLAND_RADIUS + 2), 2), 2,
                                                              round(1.2 * (2 * ISLAND_RADIUS + 2), 2)]}]},
]

cx, cz, hx, hz = LAKE
objects.append({"name": "Lake", "layer": 4, "position": [cx, 0.03, cz], "scale": [2 * hx, 0.06, 2 * hz], "components": [
    {"type": "MeshFilter", "mesh": "lake_water"}, {"type": "MeshRenderer", "materials": ["kit_water"], "cast_shadows": False},
    {"type": "BoxCollider", "size": [0.72, 1, 0.72]}]})

# Water blockers (layer 14): around the shore and inside the lake, so the
# player stops at the water's edge.
blockers = {"name": "Water Blockers", "children": []}
ring = 28
for i in range(ring):
    a = 2 * math.pi * i / ring
    r = ISLAND_RADIUS + 1.5
    blockers["children"].append(box("Shore %02d" % i, math.cos(a) * r, 1, math.sin(a) * r,
                                    1, 3, 2 * math.pi * r / ring + 1, 14, -math.degrees(a)))
for i, (sx, sz) in enumerate([(2 * hx * 0.92, 2 * hz * 0.55), (2 * hx * 0.55, 2 * hz * 0.92), (2 * hx * 0.8, 2 * hz * 0.8)]):
    blockers["children"].append(box("Lake %d" % i, cx, 1, cz, round(sx, 2), 3, round(sz, 2), 14))
objects.append(blockers)

# The first tree stands in front of the start, for the first minutes of play.
hand_chop = {"": {"Destructible": {"required_item": None}}}
trees = {"name": "Trees", "children": []}
taken.append((START[0] + 1.5, START[1] + 5.0, 1.2))
trees["children"].append(instance("tree", "Tree01", START[0] + 1.5, START[1] + 5.0, yaw=20, overrides=hand_chop))
for i in range(2, 47):
    x, z = place(1.6)
    trees["children"].append(instance("tree", "Tree%02d" % i, x, z, yaw=rng.uniform(0, 360),
                                      scale=rng.uniform(0.85, 1.35), overrides=hand_chop))
objects.append(trees)

rocks = {"name": "Rocks", "children": []}
for i in range(1, 15):
    x, z = place(1.4)
    rocks["children"].append(instance("rock", "Rock%02d" % i, x, z, yaw=rng.uniform(0, 360), scale=rng.uniform(0.8, 1.4)))
objects.append(rocks)

bushes = {"name": "Bushes", "children": []}
# A bush a few steps from the first tree.
taken.append((START[0] - 2.0, START[1] + 5.5, 1.0))
bushes["children"].append(instance("berry_bush", "Bush01", START[0] - 2.0, START[1] + 5.5))
for i in range(2, 11):
    x, z = place(1.1)
    bushes["children"].append(instance("berry_bush", "Bush%02d" % i, x, z, yaw=rng.uniform(0, 360)))
objects.append(bushes)

loose = {"name": "Loose Items", "children": []}
for i in range(1, 13):
    x, z = place(0.5)
    loose["children"].append(instance("stick_item", "Stick%02d" % i, x, z, yaw=rng.uniform(0, 360)))
for i in range(1, 13):
    x, z = place(0.5)
    loose["children"].append(instance("stone_item", "Stone%02d" % i, x, z, yaw=rng.uniform(0, 360)))
objects.append(loose)
add_camp_constructions(objects)

objects.append({"template": "player", "name": "Player", "position": [START[0], 0.05, START[1]]})
# Authored where the follow offset puts it, so the first frame already frames the player.
# 13.4 m from the player at 45 degrees, as the art direction frames it.
objects.append({"template": "player_camera", "name": "Camera", "position": [START[0], 9.5, START[1] - 9.5], "overrides": {"": {
    "rotation": [45, 0, 0], "TheCamera": {"follow_offset": [0, 9.5, -9.5]},
    "Camera": {"field_of_view": 48, "far_clip_plane": 400, "background_color": "#bfe3f5", "culling_mask": 2147483647}}}})
objects.append({"template": "joystick_mobile", "name": "Touch Joystick"})


def add_lighting(objects):
    """The day/night light controller, and trees that fade while they stand
    between the camera and the player, with their bars above their crowns."""
    objects.append({"name": "Render", "components": [{"type": "TheRender"}]})
    for group in objects:
        if group.get("name") != "Trees":
            continue
        for tree in group["children"]:
            # Only trees on the line of sight fade, and they keep their shadows (twins on
            # layer 31, which the camera does not draw).
            tree.setdefault("components", []).append({"type": "TransparentBehindFX", "opacity": 0.35, "distance": 9,
                                                      "width": 2.2, "shadow_layer": 31})
            # The bar goes above the crown: inside it, the crown would hide it.
            root = tree["overrides"].setdefault("", {})
            root["Destructible"] = dict(root.get("Destructible", {}), hp_bar="hp_bar_tree")


def add_plants_and_spawners(objects):
    """Felled island trees grow back as island trees; two berry saplings by
    the start; spawners that keep a few sticks and stones lying around.
    Draws from a generator of its own, so the rest of the island stays put."""
    prng = random.Random(SEED + 35)

    def own_uid():
        return "".join(prng.choice(ALPHABET) for _ in range(12))

    for group in objects:
        if group.get("name") == "Trees":
            for tree in group["children"]:
                tree["overrides"].setdefault("", {})["Spawnable"] = {"data": "island_tree"}

    plants = {"name": "Plants", "children": []}
    for i, (dx, dz) in enumerate([(8.5, 2.0), (9.5, 3.5)]):
        x, z = spot_near(START[0] + dx, START[1] + dz, 0.5)
        plants["children"].append({"template": "berry_plant_0", "name": "BerrySapling%02d" % (i + 1),
                                   "position": [x, 0.0, z], "rotation": [0, round(prng.uniform(0, 360)), 0],
                                   "overrides": {"": {"UniqueID": {"unique_id": own_uid()}}}})
    objects.append(plants)

    spawners = {"name": "Spawners", "children": []}
    for i, (cx, cz) in enumerate([(START[0] + 9.0, START[1] - 4.0), (-24.0, 18.0)]):
        x, z = spot_near(cx, cz, 0.3)
        spawners["children"].append({"name": "LooseItemSpawner%02d" % (i + 1), "position": [x, 0.0, z], "components": [
            {"type": "UniqueID", "unique_id": own_uid()},
            {"type": "Spawner", "spawn_interval": 6, "spawn_radius": 7, "spawn_max": 4, "spawn_max_radius": 9,
             "spawn_data": ["stick", "stone"]}]})
    objects.append(spawners)


add_lighting(objects)
add_plants_and_spawners(objects)


def add_stations_and_weather(objects):
    """A supply chest by the camp, filled on its first opening, and the daily
    weather (clear, cloudy or rain) that also dims the light."""
    camp = next(o for o in objects if o.get("name") == "Camp")
    fire = camp["children"][0]["position"]
    x, z = place(0.8, near=(fire[0] + 1.5, fire[2] - 1.5), spread=1.0)
    camp["children"].append(instance("storage_box", "SupplyChest", x, z, yaw=180, overrides={"": {
        "Construction": {"data": "storage_box"},
        "Storage": {"starting_items": ["empty_bottle", "loot_chest_fiber", "loot_chest_berry"]}}}))
    objects.append({"name": "Weather", "components": [{
        "type": "WeatherSystem", "default_weather": "weather_clear", "group": "island", "weather_change_time": 6,
        "weathers": ["weather_clear", "weather_cloudy", "weather_rain"]}]})


add_stations_and_weather(objects)


def add_lake_water(objects):
    """The lake as a water surface: a click drinks at the clicked point and an
    empty bottle used on it fills."""
    lake = next(o for o in objects if o.get("name") == "Lake")
    lake["components"].append({"type": "Selectable", "selectable_type": "InteractSurface", "use_range": 2,
                               "groups": ["group_water"], "actions": ["action_drink_water"]})


add_lake_water(objects)


def add_creatures(objects):
    """The animals, in one group: a rabbit near the start and one by the
    snare and bait in the east, one more in the south-west, deer in the
    south-east meadow, a boar in the north, the wolf's den in the western
    woods, and birds about the camp. Draws from a generator of its own."""
    crng = random.Random(SEED + 41)

    def own_uid():
        return "".join(crng.choice(ALPHABET) for _ in range(12))

    group = {"name": "Creatures", "children": []}
    for template, name, (cx, cz), extra in [
            ("rabbit", "Rabbit01", (7.5, -1.5), None),
            ("rabbit", "Rabbit02", (-18.0, -24.0), None),
            ("rabbit", "Rabbit03", (23.0, -7.0), None),
            ("deer", "Deer01", (28.0, -30.0), None),
            ("deer", "Deer02", (33.0, -22.0), None),
            ("boar", "Boar01", (-19.0, 30.0), None),
            ("wolf", "Wolf01", (-38.0, 24.0), None),
            ("bird", "Bird01", (-9.5, -11.0), None),
            ("bird", "Bird02", (12.0, -16.0), None),
            ("bird", "Bird03", (-21.0, 3.0), None),
            ("snare_trap", "Snare01", (20.5, -5.5), {"Construction": {"data": "snare_trap"}}),
            ("bait_pile", "Bait01", (25.0, -9.5), {"Construction": {"data": "bait_pile"}})]:
        if free(cx, cz, 0.5):
            x, z = cx, cz
            taken.append((x, z, 0.5))
        else:
            x, z = spot_near(cx, cz, 0.5)
        overrides = {"UniqueID": {"unique_id": own_uid()}}
        overrides.update(extra or {})
        group["children"].append({"template": template, "name": name, "position": [x, 0.0, z],
                                  "overrides": {"": overrides}})
    objects.append(group)


add_creatures(objects)


def sky_key(hour, horizon, zenith, sun_color, sun, ambient, fog_start, fog_end, stars):
    return {"hour": hour, "horizon": horizon, "zenith": zenith, "sun_color": sun_color, "sun": sun,
            "ambient": ambient, "fog_start": fog_start, "fog_end": fog_end, "stars": stars}


def add_look(objects):
    """The colours of the day (the art direction's table as SkyCycle keys),
    and, in one group of its own, grass and small plants over the ground and
    two torches by the camp. Draws from a generator of its own."""
    render = next(o for o in objects if o.get("name") == "Render")
    render["components"].append({"type": "SkyCycle", "ambient_sky_tint": 0.2, "keys": [
        sky_key(4, "#1b2440", "#0a0f24", "#8ea6d9", 0.25, 0.18, 25, 80, 1),
        sky_key(5, "#f6b28a", "#6c8fc7", "#ffb070", 0.0, 0.35, 30, 90, 0.3),
        sky_key(7, "#f6b28a", "#6c8fc7", "#ffb070", 0.7, 0.7, 35, 105, 0),
        sky_key(10, "#bfe3f5", "#4a90d9", "#fff4e0", 1.0, 1.0, 40, 120, 0),
        sky_key(15, "#bfe3f5", "#4a90d9", "#fff4e0", 1.0, 1.0, 40, 120, 0),
        sky_key(17.5, "#f28c5a", "#5a5a9e", "#ffb070", 0.7, 0.7, 35, 105, 0),
        sky_key(19.5, "#f28c5a", "#5a5a9e", "#ffb070", 0.0, 0.3, 30, 90, 0.3),
        sky_key(21, "#1b2440", "#0a0f24", "#8ea6d9", 0.25, 0.18, 25, 80, 1)]})

    lrng = random.Random(SEED + 77)

    def spot(margin):
        for _ in range(200):
            a = lrng.uniform(0, 2 * math.pi)
            d = math.sqrt(lrng.uniform(0.0, 1.0)) * (ISLAND_RADIUS - margin)
            x, z = math.cos(a) * d, math.sin(a) * d
            if not in_lake(x, z, margin):
                return round(x, 2), round(z, 2)
        raise SystemExit("no room for the ground cover")

    def decor(name, mesh, x, z, material="kit", shadows=True, scale=None):
        node = {"name": name, "position": [x, 0.0, z], "rotation": [0, round(lrng.uniform(0, 360)), 0],
                "components": [{"type": "MeshFilter", "mesh": mesh},
                               {"type": "MeshRenderer", "materials": [material], "cast_shadows": shadows}]}
        if scale:
            node["scale"] = scale
        return node

    look = {"name": "Look", "children": []}
    # Patches of grass near the start first, so the first view is not bare.
    near_start = [(START[0] + dx, START[1] + dz) for dx, dz in [(-4, 2), (4.5, 1), (0, 8), (-7, -3), (6, -5), (-2, -6)]]
    for i in range(34):
        x, z = near_start[i] if i < len(near_start) else spot(3)
        look["children"].append(decor("Grass%02d" % (i + 1), "grass_patch", round(x, 2), round(z, 2), shadows=False))
    for i in range(12):
        x, z = spot(3)
        look["children"].append(decor("DryGrass%02d" % (i + 1), "grass_patch_dry", x, z, shadows=False))
    for i in range(14):
        x, z = spot(4)
        if free(x, z, 0.6):
            taken.append((x, z, 0.6))
            look["children"].append(decor("Shrub%02d" % (i + 1), "bush_small", x, z,
                                          scale=round(lrng.uniform(0.8, 1.3), 2)))
    for i in range(16):
        x, z = spot(2)
        look["children"].append(decor("Pebble%02d" % (i + 1), "pebble", x, z, scale=round(lrng.uniform(0.8, 1.8), 2)))
    # Two torches by the camp, so it is lit at night.
    camp = next(o for o in objects if o.get("name") == "Camp")
    fire = camp["children"][0]["position"]
    for i, (dx, dz) in enumerate([(-1.7, 1.2), (1.9, 0.9)]):
        look["children"].append({"template": "torch", "name": "Torch%02d" % (i + 1),
                                 "position": [round(fire[0] + dx, 2), 0.0, round(fire[2] + dz, 2)],
                                 "overrides": {"": {"UniqueID": {"unique_id": "".join(lrng.choice(ALPHABET) for _ in range(12))},
                                                    "Construction": {"data": "torch"}}}})
    objects.append(look)


add_look(objects)

# Areas filled at every start by a BiomeGenerator from the world seed
# (content/island/biomes.json): name, centre x and z, width and depth,
# authored seed, biome.
BIOME_AREAS = [("Forest", -24.0, 28.0, 22.0, 16.0, 101, "island_forest"),
               ("Meadow", 26.0, -26.0, 16.0, 16.0, 202, "island_meadow")]


def add_biome_areas(objects):
    """A forest and a meadow grown from the world seed; the hand-placed
    objects standing in them (or at their rims) make room."""
    def inside(node):
        x, z = node["position"][0], node["position"][2]
        return any(abs(x - cx) <= w / 2 + 1.5 and abs(z - cz) <= d / 2 + 1.5 for _, cx, cz, w, d, _, _ in BIOME_AREAS)

    for group in objects:
        if group.get("name") in ("Trees", "Rocks", "Bushes", "Loose Items"):
            group["children"] = [c for c in group["children"] if not inside(c)]
    areas = []
    for name, cx, cz, w, d, seed, biome in BIOME_AREAS:
        areas.append({"name": name, "position": [cx, 0, cz], "components": [
            {"type": "BiomeGenerator", "mode": "Runtime", "seed": seed, "iterations": 800, "data": biome,
             "zone": "Biomes/%s/Area" % name}],
            "children": [{"name": "Area", "components": [
                {"type": "BoxCollider", "is_trigger": True, "size": [w, 4, d]}]}]})
    objects.append({"name": "Biomes",
                    "//": "A forest to the north-west and a meadow to the south-east, filled at every start from the world seed (content/island/biomes.json).",
                    "children": areas})


add_biome_areas(objects)

scene = {"kind": "Scene", "name": "island",
         "//": "The demo island. Laid out by scripts/make_island.py; edit freely.",
         "objects": objects}
out = Path(__file__).resolve().parent.parent / "content" / "scenes" / "island.json"
if len(sys.argv) > 1:
    out = Path(sys.argv[1])
out.write_text(json.dumps(scene, indent=1) + "\n")
print("wrote", out)
