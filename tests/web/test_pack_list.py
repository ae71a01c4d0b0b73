"""The page's file list: every file of the pack, the voices under lang/<code>/ included, in the
order the game needs them, with the title's files first, and the folders of the languages' voices
(the page fetches only the one the game speaks from)."""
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
    "lang/voices.txt": None,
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

    def test_order_title_with_every_language_s_title_voices_then_scene_by_scene(self):
        out = pack_list.ordered_list(self.make_pack())
        names = [n for n, _ in out["files"]]
        first = set(names[:out["first"]])
        # The page keeps of these the ones outside the voice folders and those of the chosen
        # language: German on the title for a child who chose German.
        self.assertEqual(first, {"title.png", "Font.ttf", "title_voice.mp3", ".index.json", "lang/voices.txt",
                                 "lang/de/title_voice.mp3"})
        rest = names[out["first"]:]
        cases = [  # (earlier, later) in the rest of the list
            ("map.png", "level1.png"),
            ("lang/de/level1_voice.mp3", "level7.png"),
            ("lang/de/level1_voice.mp3", "lang/ja/level7_voice.mp3"),
            ("lang/ja/level7_voice.mp3", "lang/fr/stray.mp3"),
        ]
        for earlier, later in cases:
            with self.subTest(earlier=earlier, later=later):
                self.assertLess(rest.index(earlier), rest.index(later))

    def test_the_voice_folders_are_the_languages_not_the_list_beside_them(self):
        for with_index in (True, False):
            with self.subTest(with_index=with_index):
                out = pack_list.ordered_list(self.make_pack(with_index))
                self.assertEqual(out["voices"], ["lang/de", "lang/fr", "lang/ja"])
        cases = [("lang/de/x.mp3", "lang/de"), ("lang/de/a/b.mp3", "lang/de"), ("lang/voices.txt", ""),
                 ("x.mp3", ""), ("language/de/x.mp3", ""), ("other/lang/de/x.mp3", "")]
        for name, folder in cases:
            with self.subTest(name=name):
                self.assertEqual(pack_list.voice_folder(name), folder)

    def test_without_an_index_the_page_waits_for_everything(self):
        out = pack_list.ordered_list(self.make_pack(with_index=False))
        self.assertEqual(out["first"], len(out["files"]))
        self.assertIn("lang/de/title_voice.mp3", [n for n, _ in out["files"]])


if __name__ == "__main__":
    unittest.main()
