"""The page's file list: every file of the pack, the voices under lang/<code>/ included, in the
order the game needs them, with the title's files first."""
import importlib.util
import json
import os
import shutil
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "pack_list", os.path.join(HERE, "..", "..", "web", "pack_list.py"))
pack_list = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pack_list)

# name -> scene in the generator's index (None: a file the index does not list)
FILES = {
    "title.png": "MainScreen",
    "Font.ttf": None,
    "map.png": "LevelScreen",
    "level1.png": "Phase1",
    "level7.png": "Phase7",
    "title_voice.mp3": "MainScreen",
    "lang/de/title_voice.mp3": "MainScreen",
    "lang/de/level1_voice.mp3": "Phase1",
    "lang/ja/level7_voice.mp3": "Phase7",
    "lang/fr/stray.mp3": None,
}


class PackList(unittest.TestCase):
    def make_pack(self, with_index=True):
        pack = tempfile.mkdtemp(prefix="tw-pack-")
        self.addCleanup(shutil.rmtree, pack, ignore_errors=True)
        for name in FILES:
            os.makedirs(os.path.dirname(os.path.join(pack, name)), exist_ok=True)
            with open(os.path.join(pack, name), "wb") as f:
                f.write(b"x" * len(name))
        os.makedirs(os.path.join(pack, ".stamps"))
        with open(os.path.join(pack, ".stamps", "title.png.json"), "w") as f:
            f.write("{}")
        if with_index:
            assets = [{"name": n, "scene": s, "files": [n]} for n, s in FILES.items() if s]
            with open(os.path.join(pack, ".index.json"), "w") as f:
                json.dump({"assets": assets}, f)
        return pack

    def test_every_file_once_with_its_size_and_no_hidden_folder(self):
        out = pack_list.ordered_list(self.make_pack())
        names = [n for n, _ in out["files"]]
        self.assertEqual(sorted(names), sorted(list(FILES) + [".index.json"]))
        for name, size in out["files"]:
            if name in FILES:
                self.assertEqual(size, len(name), name)

    def test_order_title_then_its_other_voices_then_scene_by_scene(self):
        out = pack_list.ordered_list(self.make_pack())
        names = [n for n, _ in out["files"]]
        first = set(names[:out["first"]])
        self.assertEqual(first, {"title.png", "Font.ttf", "title_voice.mp3", ".index.json"})
        rest = names[out["first"]:]
        cases = [  # (earlier, later) in the rest of the list
            ("lang/de/title_voice.mp3", "map.png"),
            ("map.png", "level1.png"),
            ("lang/de/level1_voice.mp3", "level7.png"),
            ("lang/de/level1_voice.mp3", "lang/ja/level7_voice.mp3"),
            ("lang/ja/level7_voice.mp3", "lang/fr/stray.mp3"),
        ]
        for earlier, later in cases:
            with self.subTest(earlier=earlier, later=later):
                self.assertLess(rest.index(earlier), rest.index(later))

    def test_without_an_index_the_page_waits_for_everything(self):
        out = pack_list.ordered_list(self.make_pack(with_index=False))
        self.assertEqual(out["first"], len(out["files"]))
        self.assertIn("lang/de/title_voice.mp3", [n for n, _ in out["files"]])


if __name__ == "__main__":
    unittest.main()
