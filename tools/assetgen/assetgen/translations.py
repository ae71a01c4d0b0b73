"""Every spoken sentence in the other languages of the game: the tables and the entries they make.

A table is voices/<code>.json, {sound file name: sentence}, one per language. Each voice of the
manifest gets a file of the same name in the pack's folder lang/<code>/, spoken in that language
and fitted to the English file's slot: its given duration, or else the English file's own length.
The game looks there first and falls back to the English file.
"""
import json
import os

# The languages of the language popup besides English: pack folder (the language's code in the
# game's table of codes) and the language's name for messages.
LANGUAGES = {
    'zh': 'Chinese', 'fr': 'French', 'de': 'German', 'es': 'Spanish', 'ru': 'Russian', 'ko': 'Korean',
    'ja': 'Japanese', 'nl': 'Dutch', 'ar': 'Arabic', 'hi': 'Hindi',
}

FOLDER = 'lang'
LIST = FOLDER + '/voices.txt'      # the English names that come in languages, one a line


class TableError(Exception):
    pass


def load(tdir):
    """{code: {name: sentence}} of every language that has a table in `tdir`."""
    tables = {}
    for code in sorted(LANGUAGES):
        path = os.path.join(tdir, code + '.json')
        if not os.path.exists(path):
            continue
        try:
            with open(path, encoding='utf-8') as f:
                t = json.load(f)
        except (OSError, ValueError) as exc:
            raise TableError('%s: cannot read: %s' % (os.path.basename(path), exc))
        if not isinstance(t, dict) or not all(isinstance(k, str) and isinstance(v, str) and v.strip()
                                              for k, v in t.items()):
            raise TableError('%s: expected {"sound file name": "sentence", ...}' % os.path.basename(path))
        tables[code] = t
    return tables


def entries(voices, tables):
    """The voice entries of every language for the manifest's voices; and the lines that say which
    sentences a table lacks (the game speaks English there) or names that no voice has."""
    out, notes = [], []
    names = {e['name'] for e in voices}
    for code, table in sorted(tables.items()):
        missing = [e['name'] for e in voices if e['name'] not in table]
        if missing:
            notes.append('%s has no sentence for %d voices, English is spoken there: %s'
                         % (LANGUAGES[code], len(missing), ', '.join('"%s"' % n for n in missing[:5])
                            + (' ...' if len(missing) > 5 else '')))
        stray = sorted(set(table) - names)
        if stray:
            notes.append('%s table names %d sounds no voice has: %s'
                         % (LANGUAGES[code], len(stray), ', '.join('"%s"' % n for n in stray[:5])))
        for e in voices:
            text = table.get(e['name'])
            if text is None:
                continue
            t = {'kind': 'voice', 'name': '%s/%s/%s' % (FOLDER, code, e['name']), 'lang': code, 'text': text,
                 'english': e['name'], 'scene': e['scene'], '_file': 'voices/%s.json' % code}
            if e.get('duration') is not None:
                t['duration'] = e['duration']
            out.append(t)
    return out, notes


def write_list(voices, out):
    os.makedirs(os.path.join(out, FOLDER), exist_ok=True)
    tmp = os.path.join(out, LIST + '.tmp')
    with open(tmp, 'w', encoding='utf-8') as f:
        for n in sorted(e['name'] for e in voices):
            f.write(n + '\n')
    os.replace(tmp, os.path.join(out, LIST))
