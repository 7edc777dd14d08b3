#!/usr/bin/env python3
"""Writes the game's scene and prefab files (assets/scenes, assets/prefabs) from the layouts in this
folder. Run from anywhere: `python3 tools/scenegen/make_scenes.py`; commit what it writes."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from frontend import admanager_prefab, adoverlay_prefab, loading_scene, placeholder_menu, splash_scene  # noqa: E402
from gameplay import gameplay_scene  # noqa: E402
from propstest import props_files  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def write(rel, data):
    path = os.path.join(ROOT, "assets", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", "assets/" + rel)


def main():
    write("scenes/Game_Theme_1.json", gameplay_scene())
    write("scenes/Splash.json", splash_scene())
    write("scenes/LoadScene.json", loading_scene())
    write("scenes/MenuScene.json", placeholder_menu("MenuScene", "Pick a level"))
    write("scenes/CarSelection.json", placeholder_menu("CarSelection", "Car store coming soon — pick a level"))
    write("scenes/LevelSelection.json", placeholder_menu("LevelSelection", "Pick the next level"))
    write("prefabs/AdManager.json", admanager_prefab())
    write("prefabs/AdOverlay.json", adoverlay_prefab())
    for rel, data in props_files():
        write(rel, data)


if __name__ == "__main__":
    main()
