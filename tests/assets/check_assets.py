#!/usr/bin/python3
"""Asset checker: every asset name the game's sources use must be in the pack.

    check_assets.py --sources DIR [--manifest DIR] [--pack DIR] [--unused]

Scans the sources for string literals that name an asset (".png", ".mp3", ".plist", ".json",
".atlas", ".ttf") and for printf-style patterns among them ("Phase2_Tool_%d.png"). A literal
name must be made by the manifest (and, with --pack, exist in the pack); a pattern must be a
numbered family the manifest declares (its numbers are listed) or match at least one file.
Exits 1 naming every missing asset. With --unused it also lists pack files no source names
(for information only; it never fails on them).
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'assetgen'))

from assetgen import manifest  # noqa: E402

EXTS = ('png', 'mp3', 'plist', 'json', 'atlas', 'ttf')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*\.(?:' + '|'.join(EXTS) + r'))"')
FORMAT = re.compile(r'%[-+ 0#]*\d*(?:\.\d+)?(?:d|i|u|ld|lu|zu)')
SOURCE_EXTS = ('.cpp', '.h', '.hpp', '.cc', '.c', '.mm')
# written by the game at run time, not shipped
RUNTIME_FILES = {'Image_Save.png'}


def unescape(s):
    return s.replace('\\"', '"').replace('\\\\', '\\')


def scan(src_dir):
    """{name or pattern: [file:line, ...]} of every asset literal under src_dir."""
    found = {}
    for base, _dirs, files in os.walk(src_dir):
        for fn in sorted(files):
            if not fn.endswith(SOURCE_EXTS):
                continue
            path = os.path.join(base, fn)
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    lines = f.readlines()
            except OSError:
                continue
            for i, line in enumerate(lines, 1):
                code = line.split('//', 1)[0] if '"' not in line.split('//', 1)[0] else line
                for m in LITERAL.finditer(code):
                    name = unescape(m.group(1))
                    # a bare extension ("%s.json" built names, ".mp3" suffix tests) is no asset
                    if name.startswith('.') or name.startswith('%s'):
                        continue
                    found.setdefault(name, []).append('%s:%d' % (os.path.relpath(path, src_dir), i))
    return found


def pattern_regex(p):
    parts = FORMAT.split(p)
    return re.compile('^' + r'(-?\d+)'.join(re.escape(x) for x in parts) + '$')


def normalise(p):
    """A printf pattern in the manifest's spelling (%d) for lookup."""
    return FORMAT.sub('%d', p)


def check(found, names, families, pack_files=None):
    """Returns a list of problems (empty when every asset is there)."""
    problems = []
    available = set(names) if pack_files is None else pack_files
    for lit, where in sorted(found.items()):
        if lit in RUNTIME_FILES:
            continue
        if FORMAT.search(lit):
            key = normalise(lit)
            if key in families:
                if pack_files is not None:
                    missing = [key.replace('%d', str(n)) for n in sorted(families[key])
                               if key.replace('%d', str(n)) not in pack_files]
                    if missing:
                        problems.append('%s (%s): pack lacks %s' % (lit, where[0], ', '.join(missing)))
                continue
            rx = pattern_regex(lit)
            if not any(rx.match(n) for n in available):
                problems.append('%s (%s): no file of this pattern' % (lit, where[0]))
            continue
        if lit not in names:
            problems.append('%s (%s): not made by the manifest' % (lit, where[0]))
        elif pack_files is not None and lit not in pack_files:
            problems.append('%s (%s): missing from the pack' % (lit, where[0]))
    return problems


def unused(found, pack_files):
    used = set()
    rxs = [pattern_regex(l) for l in found if FORMAT.search(l)]
    for n in pack_files:
        if n in found or any(r.match(n) for r in rxs):
            used.add(n)
    return sorted(pack_files - used)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--sources', required=True)
    ap.add_argument('--manifest', default=os.path.join(ROOT, 'tools', 'assetgen', 'manifest'))
    ap.add_argument('--pack', help='also check that the files exist in this pack')
    ap.add_argument('--pack-if-built', action='store_true',
                    help='with --pack: check only the manifest when the pack has not been generated')
    ap.add_argument('--unused', action='store_true', help='list pack files no source names')
    a = ap.parse_args(argv)
    try:
        entries = manifest.load(a.manifest)
    except manifest.ManifestError as exc:
        print('check_assets: manifest error: %s' % exc)
        return 2
    names = set()
    for e in entries:
        names.update(manifest.outputs(e))
    families = manifest.patterns(entries)
    pack_files = None
    if a.pack:
        if not os.path.isdir(a.pack) or (a.pack_if_built and not os.path.exists(os.path.join(a.pack, '.index.json'))):
            if not a.pack_if_built:
                print('check_assets: no pack at %s' % a.pack)
                return 2
            print('check_assets: no generated pack at %s, checking the manifest only' % a.pack)
            a.pack = None
    if a.pack:
        pack_files = {n for n in os.listdir(a.pack) if not n.startswith('.')}
    found = scan(a.sources)
    problems = check(found, names, families, pack_files)
    print('check_assets: %d asset names and patterns in %s' % (len(found), a.sources))
    for p in problems:
        print('MISSING ' + p)
    if a.unused and pack_files is not None:
        left = unused(found, pack_files)
        print('check_assets: %d pack files no source names yet (information only)' % len(left))
        for n in left:
            print('  unused ' + n)
    if problems:
        print('check_assets: %d missing' % len(problems))
        return 1
    print('check_assets: all present')
    return 0


if __name__ == '__main__':
    sys.exit(main())
