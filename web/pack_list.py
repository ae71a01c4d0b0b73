#!/usr/bin/env python3
"""Writes <pack>/files.json for the page's loader: every file of the pack with its size, in the
order the game needs them: the title's files first (those the loader waits for, behind the
splash's progress bar), then the level map, the level frame and the levels one by one."""
import json
import os
import sys

FIRST_SCENES = ["Common", "Localization", "LanguageSelection", "MainScreen"]
NEXT_SCENES = ["LevelScreen", "LevelFrame", "Phase1"]


def main():
    pack = sys.argv[1]
    names = sorted(n for n in os.listdir(pack) if os.path.isfile(os.path.join(pack, n)) and n != "files.json")
    scene_of = {}
    try:
        with open(os.path.join(pack, ".index.json"), encoding="utf-8") as f:
            for entry in json.load(f).get("assets", []):
                for name in entry.get("files", []):
                    scene_of.setdefault(name, entry.get("scene", ""))
    except (OSError, ValueError) as e:
        print(f"pack_list: no usable .index.json ({e}); the loader waits for the whole pack", file=sys.stderr)

    def rank(name):
        scene = scene_of.get(name)
        if scene is None:   # not in the index: fonts, tables, the index itself: needed at once
            return (0, 0, name)
        if scene in FIRST_SCENES:
            return (0, 1, name)
        if scene in NEXT_SCENES:
            return (1, NEXT_SCENES.index(scene), name)
        return (2, 0, scene + "/" + name)

    ordered = sorted(names, key=rank)
    first = sum(1 for n in ordered if rank(n)[0] == 0) if scene_of else len(ordered)
    out = {
        "files": [[n, os.path.getsize(os.path.join(pack, n))] for n in ordered],
        "first": first,
    }
    with open(os.path.join(pack, "files.json"), "w", encoding="utf-8") as f:
        json.dump(out, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
