#!/usr/bin/env python3
"""Writes <pack>/files.json for the page's loader: every file of the pack with its size, in the
order the game needs them: the title's files first (those the loader waits for, behind the
splash's progress bar), then the level map, the level frame and the levels one by one.

The voices of the other languages live in folders of their own, lang/<code>/ ("voices" lists
them). The page fetches the files outside them and those of the one folder the game speaks from;
a language's title voices are among the title's files, so a child who chose German hears German
on the title.

Names are relative to the pack with "/" between folders; hidden folders (the generator's .stamps)
are left out."""
import json
import os
import sys

FIRST_SCENES = ["Common", "Localization", "LanguageSelection", "MainScreen"]
NEXT_SCENES = ["LevelScreen", "LevelFrame", "Phase1"]
LANG_FOLDER = "lang"


def pack_files(pack):
    """Every file under the pack as a relative name with "/", but for hidden folders and files.json."""
    names = []
    for top, dirs, files in os.walk(pack):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        rel = os.path.relpath(top, pack)
        for f in files:
            name = f if rel == "." else rel.replace(os.sep, "/") + "/" + f
            if name != "files.json":
                names.append(name)
    return sorted(names)


def voice_folder(name):
    """"lang/de" for a file in a language's folder ("lang/de/x.mp3", "lang/de/a/b.mp3"), else ""."""
    parts = name.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 and parts[0] == LANG_FOLDER else ""


def read_scenes(pack):
    """File name -> scene from the generator's .index.json ({} when there is no usable index)."""
    scene_of = {}
    try:
        with open(os.path.join(pack, ".index.json"), encoding="utf-8") as f:
            for entry in json.load(f).get("assets", []):
                for name in entry.get("files", []):
                    scene_of.setdefault(name, entry.get("scene", ""))
    except (OSError, ValueError, AttributeError) as e:
        print(f"pack_list: no usable .index.json ({e}); the loader waits for the whole pack", file=sys.stderr)
        return None
    return scene_of


def ordered_list(pack):
    names = pack_files(pack)
    voices = sorted({voice_folder(n) for n in names} - {""})
    scene_of = read_scenes(pack)
    if scene_of is None:
        return {"files": [[n, os.path.getsize(os.path.join(pack, n))] for n in names], "first": len(names),
                "voices": voices}

    def rank(name):
        scene = scene_of.get(name)
        in_language = voice_folder(name) != ""
        if scene is None:
            # Not in the index: fonts, tables, the index itself: needed at once. An unlisted
            # voice of a language waits with the levels' files.
            return (2, 1, name) if in_language else (0, 0, name)
        if scene in FIRST_SCENES:
            return (0, 1, name)
        if scene in NEXT_SCENES:
            return (1, NEXT_SCENES.index(scene), name)
        return (2, 0, scene + "/" + name)

    ordered = sorted(names, key=rank)
    first = sum(1 for n in ordered if rank(n)[0] == 0)
    return {"files": [[n, os.path.getsize(os.path.join(pack, n))] for n in ordered], "first": first,
            "voices": voices}


def main():
    pack = sys.argv[1]
    out = ordered_list(pack)
    with open(os.path.join(pack, "files.json"), "w", encoding="utf-8") as f:
        json.dump(out, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
