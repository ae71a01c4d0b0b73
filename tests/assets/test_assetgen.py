"""Unit tests of the asset pack generator and of the asset checker (run by ctest)."""
import base64
import contextlib
import gzip
import io
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'assetgen'))
sys.path.insert(0, HERE)

import cairo  # noqa: E402

from assetgen import audio, build, images, manifest, skeleton, strings, translations  # noqa: E402
import check_assets  # noqa: E402


def write_manifest(d, files):
    os.makedirs(d, exist_ok=True)
    for name, doc in files.items():
        with open(os.path.join(d, name), 'w', encoding='utf-8') as f:
            json.dump(doc, f)


def run_quiet(fn, *a, **kw):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        rc = fn(*a, **kw)
    return rc, out.getvalue(), err.getvalue()


class ManifestTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def load(self, *docs):
        d = os.path.join(self.tmp, 'm%d' % len(os.listdir(self.tmp)))
        write_manifest(d, {'f%d.json' % i: {'scene': 'S', 'assets': a} for i, a in enumerate(docs)})
        return manifest.load(d)

    def test_bad_entries_name_the_entry(self):
        cases = [
            ([{'kind': 'image', 'name': 'a.png'}], 'a.png'),
            ([{'kind': 'video', 'name': 'b.mp4'}], 'unknown kind'),
            ([{'kind': 'image', 'name': 'c.png', 'size': [0, 10]}], 'c.png'),
            ([{'kind': 'image', 'name': 'd_%d.png', 'size': [4, 4]}], 'range'),
            ([{'kind': 'image', 'name': 'e.png', 'range': [1, 2], 'size': [4, 4]}], 'e.png'),
            ([{'kind': 'image', 'name': 'f.png', 'shadow_of': 'nothing.png'}], 'nothing.png'),
            ([{'kind': 'image', 'name': 'g.jpg', 'size': [4, 4]}], 'g.jpg'),
            ([{'kind': 'image', 'name': '../h.png', 'size': [4, 4]}], 'plain name'),
            ([{'kind': 'voice', 'name': 'I SAY .mp3', 'duration': -1}], 'I SAY .mp3'),
            ([{'kind': 'sfx', 'name': 'pop.mp3'}], 'recipe'),
            ([{'kind': 'skeleton', 'name': 'Boy', 'size': [10, 10], 'animations': {}}], 'Boy'),
            ([{'name': 'k.png', 'size': [4, 4]}], 'unknown kind'),
        ]
        for assets, needle in cases:
            with self.subTest(needle=needle):
                with self.assertRaises(manifest.ManifestError) as cm:
                    self.load(assets)
                self.assertIn(needle, str(cm.exception))

    def test_a_name_made_twice_is_refused_across_files(self):
        with self.assertRaises(manifest.ManifestError) as cm:
            self.load([{'kind': 'image', 'name': 'same.png', 'size': [4, 4]}],
                      [{'kind': 'image', 'name': 'same.png', 'size': [8, 8]}])
        self.assertIn('same.png', str(cm.exception))

    def test_numbered_families_and_name_lists_expand(self):
        es = self.load([
            {'kind': 'image', 'name': 'Tool_%d.png', 'range': [2, 4], 'size': [4, 4], 'caption': 'tool %d',
             'per': {'3': {'size': [6, 6]}}},
            {'kind': 'voice', 'duration': 1.5, 'names': ['A .mp3', {'name': 'B .mp3', 'text': 'bee'}]},
        ])
        by = {e['name']: e for e in es}
        self.assertEqual(sorted(by), ['A .mp3', 'B .mp3', 'Tool_2.png', 'Tool_3.png', 'Tool_4.png'])
        self.assertEqual(by['Tool_4.png']['caption'], 'tool 4')
        self.assertEqual(by['Tool_3.png']['size'], [6, 6])
        self.assertEqual(by['Tool_2.png']['size'], [4, 4])
        self.assertEqual(by['B .mp3']['text'], 'bee')
        self.assertEqual(by['A .mp3']['duration'], 1.5)
        self.assertEqual(manifest.patterns(es), {'Tool_%d.png': {2, 3, 4}})

    def test_the_checked_in_manifest_is_valid(self):
        es = manifest.load(os.path.join(ROOT, 'tools', 'assetgen', 'manifest'))
        names = {n for e in es for n in manifest.outputs(e)}
        # a few names whose spelling the game depends on exactly
        for n in ('Phase_1_tool shadow.png', 'STIR IT WELL .mp3', 'STIR IT WELL.mp3', 'MultiLanguage.plist',
                  'MS_Title_0.png', 'MS_Title_54.png', 'Lock Pin Pull  Up.mp3', 'phase 10 ch.json',
                  'Iris_Mask.png', 'Cooper Std.ttf'):
            self.assertIn(n, names)


class ToolRunTest(unittest.TestCase):
    """A tool killed by a signal (out of memory) is run again; a failure says why."""

    def test_killed_tools_run_again_and_failures_name_the_signal(self):
        d = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, d)
        once = ['sh', '-c', 'if [ -e "$0/ran" ]; then exit 0; fi; touch "$0/ran"; kill -9 $$', d]
        always = ['sh', '-c', 'kill -9 $$']
        broken = ['sh', '-c', 'echo bad input >&2; exit 3']
        with mock.patch.object(audio.time, 'sleep') as pause:
            audio.run(once)
            self.assertEqual(pause.call_count, 1)
            with self.assertRaisesRegex(RuntimeError, 'killed by signal 9'):
                audio.run(always)
            pause.reset_mock()
            with self.assertRaisesRegex(RuntimeError, 'bad input'):
                audio.run(broken)
            pause.assert_not_called()      # a tool that fails on its input is not tried again


class SpokenTextTest(unittest.TestCase):
    def test_sentence_from_file_name(self):
        for name, text in [
            ('GOOD JOB .mp3', 'Good job'),
            ("LET'S MAKE TOOTH PASTE.mp3", "Let's make tooth paste"),
            ('AWW WRONG 1 .mp3', 'Aww wrong'),            # trailing take number is not spoken
            ('JUST 1 MORE TOOTH.mp3', 'Just 1 more tooth'),
            ('I LOVE THAT COLOR .mp3', 'I love that color'),
            ('WatchOut.mp3', 'WatchOut'),
        ]:
            with self.subTest(name=name):
                self.assertEqual(audio.spoken_text(name), text)


class GeneratorTest(unittest.TestCase):
    """A tiny manifest generated into a temporary pack."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.mdir = os.path.join(self.tmp, 'manifest')
        self.out = os.path.join(self.tmp, 'pack')
        self.art = os.path.join(self.tmp, 'art')
        os.makedirs(self.art)
        self.assets = [
            {'kind': 'image', 'name': 'Cup.png', 'size': [60, 80], 'draw': 'can', 'color': '#ff0000', 'caption': 'cup'},
            {'kind': 'image', 'name': 'Cup shadow.png', 'shadow_of': 'Cup.png'},
            {'kind': 'image', 'name': 'Star_%d.png', 'range': [1, 2], 'size': [32, 32], 'draw': 'star'},
            {'kind': 'particle', 'name': 'burst.plist', 'style': 'stars', 'color': '#ffff00'},
            {'kind': 'sfx', 'name': 'Tap button.mp3', 'recipe': 'tap'},
            {'kind': 'voice', 'name': 'ADD SOME SODA .mp3', 'duration': 1.36},
            {'kind': 'skeleton', 'name': 'Kid', 'character': 'girl', 'size': [100, 200],
             'bones': [{'name': 'bone8', 'parent': 'R_Arm', 'x': 0.2, 'y': 0.3}],
             'animations': {'Idle': 2.0, 'Tap': 1.2, 'Left': 1.5}},
            {'kind': 'strings', 'name': 'Lang.plist', 'strings': {'Hello': {'13': 'Hello', '19': 'Bonjour'}}},
        ]
        self.write()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self):
        write_manifest(self.mdir, {'test.json': {'scene': 'Test', 'assets': self.assets}})

    def gen(self):
        rc, out, err = run_quiet(build.generate, self.mdir, self.out, 2, self.art)
        made = int(out.split(' made')[0].split(',')[-1]) if ' made' in out else -1
        return rc, made, err

    def test_pack_is_made_once_and_remade_only_where_it_changed(self):
        rc, made, err = self.gen()
        self.assertEqual((rc, err), (0, ''))
        self.assertEqual(made, 9)
        for n in ('Cup.png', 'Cup shadow.png', 'Star_1.png', 'Star_2.png', 'burst.plist', 'Tap button.mp3',
                  'ADD SOME SODA .mp3', 'Kid.json', 'Kid.atlas', 'Kid.png', 'Lang.plist', '.index.json'):
            self.assertTrue(os.path.exists(os.path.join(self.out, n)), n)
        self.assertEqual(self.gen()[1], 0)
        self.assets[0]['color'] = '#00ff00'          # the cup and its shadow depend on it
        self.write()
        self.assertEqual(self.gen()[1], 2)
        os.remove(os.path.join(self.out, 'Star_2.png'))
        self.assertEqual(self.gen()[1], 1)

    def test_a_pack_made_again_is_the_same_bytes_also_with_few_voices_at_a_time(self):
        self.assertEqual(self.gen()[:1], (0,))
        first = self.out
        self.out = os.path.join(self.tmp, 'pack-low-memory')
        with mock.patch.object(build, 'voice_slots', return_value=1):
            rc, out, err = run_quiet(build.generate, self.mdir, self.out, 2, self.art)
        self.assertEqual((rc, err), (0, ''))
        self.assertIn('1 voices at a time', out)
        for n in sorted(os.listdir(first)):
            if os.path.isfile(os.path.join(first, n)):
                with open(os.path.join(first, n), 'rb') as a, open(os.path.join(self.out, n), 'rb') as b:
                    self.assertEqual(a.read(), b.read(), n)

    def test_voice_slots_follow_the_free_memory(self):
        gib = 1024 ** 3
        for jobs, free, want in ((15, 16 * gib, 15), (15, 2 * gib, 5), (15, 100 * 1024 ** 2, 1), (1, 16 * gib, 1)):
            self.assertEqual(build.voice_slots(jobs, free), want, (jobs, free))

    def test_override_wins_and_its_removal_restores_the_generated_file(self):
        self.gen()
        with open(os.path.join(self.out, 'Cup.png'), 'rb') as f:
            generated = f.read()
        shutil.copyfile(os.path.join(self.out, 'Star_1.png'), os.path.join(self.art, 'Cup.png'))
        self.gen()
        with open(os.path.join(self.out, 'Cup.png'), 'rb') as f:
            self.assertNotEqual(f.read(), generated)
        os.remove(os.path.join(self.art, 'Cup.png'))
        rc, made, _ = self.gen()
        self.assertEqual(made, 1)
        with open(os.path.join(self.out, 'Cup.png'), 'rb') as f:
            self.assertEqual(f.read(), generated)

    def test_a_file_dropped_from_the_manifest_leaves_the_pack(self):
        self.gen()
        self.assets = [a for a in self.assets if a['name'] != 'Tap button.mp3']
        self.write()
        self.gen()
        self.assertFalse(os.path.exists(os.path.join(self.out, 'Tap button.mp3')))
        self.assertTrue(os.path.exists(os.path.join(self.out, 'Cup.png')))

    def test_a_failing_entry_is_reported_by_name(self):
        self.assets.append({'kind': 'image', 'name': 'Odd.png', 'size': [8, 8], 'draw': 'no-such-painter'})
        self.write()
        rc, _, err = self.gen()
        self.assertEqual(rc, 1)
        self.assertIn('Odd.png', err)
        self.assertIn('no-such-painter', err)

    def test_outputs_follow_their_formats(self):
        self.gen()
        cup = cairo.ImageSurface.create_from_png(os.path.join(self.out, 'Cup.png'))
        sh = cairo.ImageSurface.create_from_png(os.path.join(self.out, 'Cup shadow.png'))
        self.assertEqual((cup.get_width(), cup.get_height()), (60, 80))
        self.assertEqual((sh.get_width(), sh.get_height()), (60, 80))
        # the shadow is grey exactly where the cup is drawn
        cd, sd, stride = bytes(cup.get_data()), bytes(sh.get_data()), cup.get_stride()
        for x, y in ((30, 40), (1, 1)):
            o = y * stride + x * 4
            self.assertEqual(cd[o + 3] > 0, sd[o + 3] > 0, (x, y))
            if sd[o + 3]:
                b, g, r = sd[o], sd[o + 1], sd[o + 2]
                self.assertLessEqual(max(r, g, b) - min(r, g, b), 12)
        with open(os.path.join(self.out, 'burst.plist'), 'rb') as f:
            p = plistlib.load(f)
        self.assertGreater(p['maxParticles'], 0)
        self.assertEqual(p['textureFileName'], 'particle_star.png')
        png = gzip.decompress(base64.b64decode(p['textureImageData']))
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        with open(os.path.join(self.out, 'Lang.plist'), 'rb') as f:
            lang = plistlib.load(f)
        self.assertEqual(len(lang['Hello']), 55)
        self.assertEqual((lang['Hello'][19], lang['Hello'][13], lang['Hello'][2]), ('Bonjour', 'Hello', 'Hello'))
        with open(os.path.join(self.out, 'Kid.json'), encoding='utf-8') as f:
            kid = json.load(f)
        self.assertTrue(isinstance(kid['skins'], dict) and 'default' in kid['skins'])
        bones = {b['name'] for b in kid['bones']}
        self.assertTrue({'root', 'bone8', 'L_Eye_Ball', 'R_Eye_Ball'} <= bones)
        for name, secs in (('Idle', 2.0), ('Tap', 1.2), ('Left', 1.5)):
            times = [k.get('time', 0) for tl in kid['animations'][name]['bones'].values() for keys in tl.values()
                     for k in keys]
            self.assertAlmostEqual(max(times), secs, places=3)
        # every attachment has a region of its size in the atlas
        with open(os.path.join(self.out, 'Kid.atlas'), encoding='utf-8') as f:
            atlas = f.read()
        for slot, atts in kid['skins']['default'].items():
            for key, a in atts.items():
                self.assertIn('\n%s\n' % key, atlas)
                self.assertIn('size: %d, %d' % (a['width'], a['height']), atlas)

    def test_spoken_sentence_lasts_its_given_time(self):
        self.gen()
        d = float(subprocess.check_output(['soxi', '-D', os.path.join(self.out, 'ADD SOME SODA .mp3')]).decode())
        self.assertLess(abs(d - 1.36), 0.15)

    def test_a_sentence_too_long_for_its_slot_still_ends_inside_it(self):
        # Even at the fastest natural pace this is far longer than its second: it is sped up
        # to fit, never cut off, so the file's last moments are the silence after the speech.
        path = os.path.join(self.tmp, 'long.mp3')
        text = ('Take the little blue brush, dip it in the water, then brush every tooth '
                'from the top to the bottom and rinse your mouth three times')
        audio.voice(text, path, duration=1.2, tmp=self.tmp)
        wav = os.path.join(self.tmp, 'long.wav')
        subprocess.check_call(['sox', path, '-b', '16', '-c', '1', wav])
        import array
        import wave
        with wave.open(wav, 'rb') as w:
            rate = w.getframerate()
            samples = array.array('h', w.readframes(w.getnframes()))
        self.assertLess(abs(len(samples) / rate - 1.2), 0.15)
        loud = [i for i, v in enumerate(samples) if abs(v) > 1000]
        self.assertTrue(loud)
        self.assertGreater((loud[-1] - loud[0]) / rate, 0.6)              # it speaks through the slot
        self.assertGreater((len(samples) - loud[-1]) / rate, 0.05)        # and is silent at its end


class RecordingContext(cairo.Context):
    """A cairo context that keeps every string drawn as text (shaped runs as "<glyphs>")."""
    drawn = []

    def show_text(self, s):
        RecordingContext.drawn.append(s)
        super().show_text(s)

    def text_path(self, s):
        RecordingContext.drawn.append(s)
        super().text_path(s)

    def show_glyphs(self, glyphs, *a):
        RecordingContext.drawn.append('<glyphs>')
        super().show_glyphs(glyphs, *a)

    def glyph_path(self, glyphs, *a):
        RecordingContext.drawn.append('<glyphs>')
        super().glyph_path(glyphs, *a)


def has_letters(s):
    return s == '<glyphs>' or any(unicodedata.category(c).startswith('L') for c in s)


class NoWordsInPicturesTest(unittest.TestCase):
    """A child who cannot read plays from the pictures: the pack's pictures and skeleton pages carry
    no letters (digits and signs are fine). Only entries that say why in "words" may hold text,
    and role captions appear only behind the debug switch."""

    def setUp(self):
        self.entries = manifest.load(os.path.join(ROOT, 'tools', 'assetgen', 'manifest'))
        self.images = {e['name']: e for e in self.entries if e['kind'] == 'image'}
        self._context = cairo.Context
        cairo.Context = RecordingContext
        self._env = os.environ.pop(images.CAPTIONS_ENV, None)

    def tearDown(self):
        cairo.Context = self._context
        if self._env is not None:
            os.environ[images.CAPTIONS_ENV] = self._env

    def drawn_by(self, make):
        RecordingContext.drawn = []
        make()
        return [s for s in RecordingContext.drawn if has_letters(s)]

    def test_no_game_picture_draws_words(self):
        found = {}
        for e in self.entries:
            if e.get('words'):
                continue
            if e['kind'] == 'image':
                words = self.drawn_by(lambda: images.render(e, self.images.get))
            elif e['kind'] == 'skeleton':
                words = self.drawn_by(lambda: skeleton.build(e))
            else:
                continue
            if words:
                found[e['name']] = words
        self.assertEqual(found, {}, 'pictures with words in them')

    def test_captions_only_behind_the_debug_switch(self):
        captioned = [e for e in self.images.values() if e.get('caption') and not e.get('words')]
        self.assertTrue(captioned)
        e = captioned[0]
        self.assertEqual(self.drawn_by(lambda: images.render(e, self.images.get)), [])
        os.environ[images.CAPTIONS_ENV] = '1'
        try:
            self.assertEqual(self.drawn_by(lambda: images.render(e, self.images.get)), [e['caption']])
            # a pack made with captions is stamped apart, so turning the switch off remakes it
            src = {k: build._source_hash(k) for k in build.SOURCES}
            on = build.entry_hash(e, src, self.images)
        finally:
            del os.environ[images.CAPTIONS_ENV]
        self.assertNotEqual(on, build.entry_hash(e, src, self.images))
@unittest.skipUnless(audio.festival_ok(), 'festival with its HTS voice is not installed')
class EnglishVoiceTest(unittest.TestCase):
    """English speaks with festival's voice, fitted to the same slots as before."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.path = os.path.join(self.tmp, 'v.mp3')

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def seconds(self):
        return float(subprocess.check_output(['soxi', '-D', self.path]).decode())

    def test_a_sentence_timed_by_its_own_file_keeps_its_length_in_either_voice(self):
        lengths = []
        for festival in (False, True):
            with mock.patch.object(audio, 'festival_ok', return_value=festival):
                audio.voice("Let's join all the numbers", self.path, None, self.tmp)
            lengths.append(self.seconds())
        self.assertAlmostEqual(lengths[0], lengths[1], places=3)

    def test_pace_is_calm_where_the_slot_leaves_room_and_fits_where_it_does_not(self):
        for text, slot, calm in (('Good job', 1.25, True), ("Let's give it to the fairy", 1.41, False),
                                 ('Thanks for your help, I am sure she will sleep well', 2.61, False)):
            with self.subTest(text=text):
                info = audio.voice(text, self.path, slot, self.tmp)
                self.assertEqual(info['voice'], audio.FESTIVAL_VOICE)
                self.assertLess(abs(self.seconds() - slot), 0.15)
                self.assertLessEqual(info['speech'], info['budget'] + 0.01)
                if calm:
                    self.assertLessEqual(info['wpm'], 170)


class LanguagesTest(unittest.TestCase):
    """Sentences in other languages: tables keyed by the English file name, fitted to its slot."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.mdir = os.path.join(self.tmp, 'manifest')
        self.tables = os.path.join(self.tmp, 'voices')
        self.out = os.path.join(self.tmp, 'pack')
        os.makedirs(self.tables)
        self.assets = [
            {'kind': 'voice', 'name': 'ADD SOME SODA .mp3', 'duration': 1.36},
            {'kind': 'voice', 'name': 'WELL DONE .mp3'},                     # timed by its own file
            {'kind': 'sfx', 'name': 'Tap button.mp3', 'recipe': 'tap'},
        ]
        write_manifest(self.mdir, {'test.json': {'scene': 'Test', 'assets': self.assets}})
        self.write('fr', {'ADD SOME SODA .mp3': 'Ajoute du soda', 'WELL DONE .mp3': 'Bien joué'})
        self.write('ja', {'ADD SOME SODA .mp3': 'ソーダを入れてね'})              # lacks one

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, code, table):
        with open(os.path.join(self.tables, code + '.json'), 'w', encoding='utf-8') as f:
            json.dump(table, f, ensure_ascii=False)

    def gen(self):
        rc, out, err = run_quiet(build.generate, self.mdir, self.out, 2, None, translations=self.tables)
        made = int(out.split(' made')[0].split(',')[-1]) if ' made' in out else -1
        return rc, made, out, err

    def seconds(self, name):
        return float(subprocess.check_output(['soxi', '-D', os.path.join(self.out, name)]).decode())

    def test_each_sentence_is_made_in_its_languages_fitted_to_the_english_slot(self):
        rc, made, out, err = self.gen()
        self.assertEqual((rc, err), (0, ''))
        self.assertEqual(made, 6)
        self.assertIn('Japanese has no sentence for 1 voices', out)
        self.assertIn('"WELL DONE .mp3"', out)
        self.assertFalse(os.path.exists(os.path.join(self.out, 'lang/ja/WELL DONE .mp3')))
        self.assertFalse(os.path.exists(os.path.join(self.out, 'lang/fr/Tap button.mp3')))
        with open(os.path.join(self.out, 'lang/voices.txt'), encoding='utf-8') as f:
            self.assertEqual(f.read(), 'ADD SOME SODA .mp3\nWELL DONE .mp3\n')
        for code in ('fr', 'ja'):
            self.assertLess(abs(self.seconds('lang/%s/ADD SOME SODA .mp3' % code) - 1.36), 0.15, code)
        self.assertLess(abs(self.seconds('lang/fr/WELL DONE .mp3') - self.seconds('WELL DONE .mp3')), 0.15)
        with open(os.path.join(self.out, '.index.json'), encoding='utf-8') as f:
            index = {e['name']: e for e in json.load(f)['assets']}
        fr = index['lang/fr/ADD SOME SODA .mp3']
        self.assertEqual((fr['lang'], fr['english'], fr['duration']), ('fr', 'ADD SOME SODA .mp3', 1.36))
        self.assertGreaterEqual(fr['fit']['squeeze'], 1.0)

    def test_only_what_changed_is_made_again(self):
        self.gen()
        self.assertEqual(self.gen()[1], 0)
        self.write('fr', {'ADD SOME SODA .mp3': 'Mets du soda', 'WELL DONE .mp3': 'Bien joué'})
        self.assertEqual(self.gen()[1], 1)
        # a sentence timed by its English file follows it
        self.assets[1]['text'] = 'Well done, well done'
        write_manifest(self.mdir, {'test.json': {'scene': 'Test', 'assets': self.assets}})
        self.assertEqual(self.gen()[1], 2)
        self.assertLess(abs(self.seconds('lang/fr/WELL DONE .mp3') - self.seconds('WELL DONE .mp3')), 0.15)
        # a language whose table is gone leaves the pack
        os.remove(os.path.join(self.tables, 'ja.json'))
        self.gen()
        self.assertFalse(os.path.exists(os.path.join(self.out, 'lang/ja/ADD SOME SODA .mp3')))

    def test_a_broken_table_names_its_file(self):
        with open(os.path.join(self.tables, 'de.json'), 'w', encoding='utf-8') as f:
            f.write('{"ADD SOME SODA .mp3": ""}')
        with self.assertRaises(manifest.ManifestError) as cm:
            self.gen()
        self.assertIn('de.json', str(cm.exception))

    def test_japanese_is_read_from_kana(self):
        self.assertEqual(audio.speakable('時間だよ', 'ja'), 'じかんだよ')
        self.assertEqual(audio.speakable('時間だよ', 'zh'), '時間だよ')


def _letters(text):
    """The letters and digits of a sentence, without its punctuation and spacing."""
    return ''.join(c for c in unicodedata.normalize('NFKC', text) if unicodedata.category(c)[0] in 'LNM')


class StoryNarrationTest(unittest.TestCase):
    """Each story narration says what the story page shows, in every language of the page."""

    def test_narrations_say_the_story_text(self):
        with open(os.path.join(ROOT, 'Classes', 'Screens', 'StoryText.cpp'), encoding='utf-8') as f:
            src = f.read()
        rows = re.findall(r'\{"((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\}', src[src.index('kStory['):])
        columns = [2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54]
        self.assertEqual(len(rows), 10 * len(columns))
        code_of = {2: 'ar', 10: 'de', 15: 'es', 19: 'fr', 21: 'hi', 26: 'ja', 29: 'ko', 34: 'nl', 41: 'ru', 54: 'zh'}
        tables = translations.load(os.path.join(ROOT, 'tools', 'assetgen', 'voices'))
        self.assertEqual(sorted(tables), sorted(code_of.values()))
        for level in range(1, 11):
            for i, lang in enumerate(columns):
                if lang == 13:
                    continue
                page1, page2 = rows[(level - 1) * len(columns) + i]
                said = tables[code_of[lang]]['STORY - %d.mp3' % level]
                with self.subTest(level=level, lang=code_of[lang]):
                    self.assertEqual(_letters(said), _letters(page1 + page2))

    def test_every_table_voices_every_sentence(self):
        voices = {e['name'] for e in manifest.load(os.path.join(ROOT, 'tools', 'assetgen', 'manifest'))
                  if e['kind'] == 'voice'}
        for code, table in translations.load(os.path.join(ROOT, 'tools', 'assetgen', 'voices')).items():
            with self.subTest(lang=code):
                self.assertEqual(set(table), voices)


class SkeletonTest(unittest.TestCase):
    def test_rotations_never_take_the_long_way(self):
        # 3.x runtimes take the short way between keys: a spin needs steps under 180 degrees
        data, _, _, _ = skeleton.build({'name': 'S', 'character': 'prop', 'size': [50, 50],
                                        'animations': {'Spin_Round': 1.0}})
        keys = data['animations']['Spin_Round']['bones']['main']['rotate']
        for a, b in zip(keys, keys[1:]):
            step = (b['angle'] - a['angle']) % 360
            self.assertLess(step, 180)

    def test_extra_bone_needs_a_known_parent(self):
        with self.assertRaises(ValueError):
            skeleton.build({'name': 'S', 'character': 'prop', 'size': [50, 50], 'animations': {'Idle': 1},
                            'bones': [{'name': 'b', 'parent': 'nobody'}]})


class StringsTest(unittest.TestCase):
    def test_language_index_outside_the_table_is_refused(self):
        with self.assertRaises(ValueError):
            strings.table({'strings': {'Hi': {'55': 'x'}}})


class CheckerTest(unittest.TestCase):
    def test_names_and_patterns_in_sources(self):
        tmp = tempfile.mkdtemp()
        try:
            with open(os.path.join(tmp, 'a.cpp'), 'w') as f:
                f.write('auto a = "Have.png";\n'
                        'auto b = "Lost.mp3";\n'
                        'auto c = "Tool_%d.png";          // a declared family\n'
                        'auto d = "Made_%02d.plist";\n'
                        'auto e = "Nobody_%d.png";\n'
                        'auto f = "Image_Save.png";       // written at run time\n'
                        '// "Commented.png" is not a use\n'
                        'auto g = std::string("Space name .mp3");\n')
            found = check_assets.scan(tmp)
        finally:
            shutil.rmtree(tmp)
        self.assertNotIn('Commented.png', found)
        names = {'Have.png', 'Tool_1.png', 'Tool_2.png', 'Made_07.plist', 'Space name .mp3'}
        problems = check_assets.check(found, names, {'Tool_%d.png': {1, 2}})
        self.assertEqual(sorted(p.split(' ')[0] for p in problems), ['Lost.mp3', 'Nobody_%d.png'])
        # against a pack: a declared family must be there in full
        problems = check_assets.check(found, names, {'Tool_%d.png': {1, 2}},
                                      {'Have.png', 'Tool_1.png', 'Made_07.plist', 'Space name .mp3'})
        self.assertIn('Tool_2.png', ' '.join(problems))

    def test_current_sources_use_only_assets_of_the_manifest(self):
        rc, out, _ = run_quiet(check_assets.main, ['--sources', os.path.join(ROOT, 'Classes')])
        self.assertEqual(rc, 0, out)


if __name__ == '__main__':
    unittest.main()
