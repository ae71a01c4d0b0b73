"""Reading the manifest: every asset with its kind and parameters, grouped by scene.

A manifest file is JSON: {"scene": "...", "defaults": {...}, "assets": [entry, ...]}.
An entry names one file ("name"), a numbered family ("name" with %d and "range": [first, last],
optionally "per": {index: {params}}), or several files sharing parameters ("names": [...]).
Strings inside an expanded entry may use %d for the number.
"""
import copy
import glob
import json
import os

KINDS = {'image', 'voice', 'sfx', 'music', 'particle', 'skeleton', 'font', 'strings'}


class ManifestError(Exception):
    pass


def _subst(v, n):
    if isinstance(v, str) and '%d' in v:
        return v.replace('%d', str(n))
    if isinstance(v, list):
        return [_subst(x, n) for x in v]
    if isinstance(v, dict):
        return {k: _subst(x, n) for k, x in v.items()}
    return v


def _where(path, e):
    return '%s: entry "%s"' % (os.path.basename(path), e.get('name') or e.get('names') or '?')


def expand(path, raw, defaults):
    """One raw manifest entry -> list of concrete entries."""
    e = dict(defaults)
    e.update(raw)
    where = _where(path, raw)
    if 'names' in e:
        names = e.pop('names')
        if not isinstance(names, list) or not names:
            raise ManifestError('%s: "names" must be a non-empty list' % where)
        out = []
        for n in names:
            x = copy.deepcopy(e)
            if isinstance(n, dict):
                x.update(n)
            else:
                x['name'] = n
            out += expand(path, x, {})
        return out
    name = e.get('name')
    if not isinstance(name, str) or not name:
        raise ManifestError('%s: missing "name"' % where)
    if '%d' in name or 'range' in e:
        rng = e.pop('range', None)
        if '%d' not in name:
            raise ManifestError('%s: "range" given but the name has no %%d' % where)
        if (not isinstance(rng, list) or len(rng) != 2 or not all(isinstance(x, int) for x in rng)
                or rng[0] > rng[1]):
            raise ManifestError('%s: a %%d name needs "range": [first, last]' % where)
        per = e.pop('per', {})
        out = []
        for n in range(rng[0], rng[1] + 1):
            x = _subst(copy.deepcopy(e), n)
            x.update(per.get(str(n), {}))
            x['_pattern'] = name
            x['_index'] = n
            out.append(x)
        return out
    return [e]


REQUIRED = {
    'image': lambda e: 'size' in e or 'shadow_of' in e,
    'skeleton': lambda e: 'size' in e and isinstance(e.get('animations'), dict) and e['animations'],
    'particle': lambda e: True,
    'voice': lambda e: True,
    'sfx': lambda e: 'recipe' in e,
    'music': lambda e: True,
    'font': lambda e: isinstance(e.get('sources'), list) and e['sources'],
    'strings': lambda e: isinstance(e.get('strings'), dict),
}

HINT = {
    'image': 'an image needs "size": [w, h] or "shadow_of"',
    'skeleton': 'a skeleton needs "size" and a non-empty "animations" {name: seconds}',
    'sfx': 'a sound effect needs a "recipe"',
    'font': 'a font needs "sources": [paths]',
    'strings': 'a string table needs "strings"',
}


def outputs(e):
    """File names an entry writes."""
    if e['kind'] == 'skeleton':
        base = e['name']
        return [e.get('json', base + '.json'), e.get('atlas', base + '.atlas'), e.get('page', base + '.png')]
    return [e['name']]


def validate(path, e):
    where = _where(path, e)
    kind = e.get('kind')
    if kind not in KINDS:
        raise ManifestError('%s: unknown kind "%s"' % (where, kind))
    if not REQUIRED[kind](e):
        raise ManifestError('%s: %s' % (where, HINT.get(kind, 'bad parameters')))
    if kind == 'image':
        if 'size' in e:
            s = e['size']
            if (not isinstance(s, list) or len(s) != 2 or not all(isinstance(v, (int, float)) for v in s)
                    or min(s) < 1 or max(s) > 4096):
                raise ManifestError('%s: "size" must be [w, h] between 1 and 4096' % where)
        if not e['name'].lower().endswith('.png'):
            raise ManifestError('%s: an image must be a .png' % where)
    if kind in ('voice', 'sfx', 'music') and not e['name'].endswith('.mp3'):
        raise ManifestError('%s: a sound must be an .mp3' % where)
    if kind == 'voice' and 'duration' in e and not (isinstance(e['duration'], (int, float)) and e['duration'] > 0):
        raise ManifestError('%s: "duration" must be a positive number of seconds' % where)
    if kind == 'particle' and not e['name'].endswith('.plist'):
        raise ManifestError('%s: a particle file must be a .plist' % where)
    for n in outputs(e):
        if '/' in n or '\\' in n or n in ('.', '..') or n.startswith('.'):
            raise ManifestError('%s: file name "%s" must be a plain name inside the pack' % (where, n))


def load(mdir):
    """All entries of every manifest file in `mdir`, validated; raises ManifestError."""
    files = sorted(glob.glob(os.path.join(mdir, '*.json')))
    if not files:
        raise ManifestError('no manifest files in %s' % mdir)
    entries, seen = [], {}
    for path in files:
        try:
            with open(path, encoding='utf-8') as f:
                doc = json.load(f)
        except (OSError, ValueError) as exc:
            raise ManifestError('%s: cannot read: %s' % (os.path.basename(path), exc))
        if not isinstance(doc, dict) or not isinstance(doc.get('assets'), list):
            raise ManifestError('%s: expected {"scene": ..., "assets": [...]}' % os.path.basename(path))
        scene = doc.get('scene') or os.path.splitext(os.path.basename(path))[0]
        defaults = doc.get('defaults', {})
        for raw in doc['assets']:
            if not isinstance(raw, dict):
                raise ManifestError('%s: every asset must be an object' % os.path.basename(path))
            for e in expand(path, raw, defaults):
                e.setdefault('scene', scene)
                e['_file'] = os.path.basename(path)
                validate(path, e)
                for n in outputs(e):
                    if n in seen:
                        raise ManifestError('%s: "%s" is already made by %s' % (_where(path, e), n, seen[n]))
                    seen[n] = _where(path, e)
                entries.append(e)
    images = {e['name']: e for e in entries if e['kind'] == 'image'}
    for e in entries:
        if e['kind'] == 'image' and e.get('shadow_of'):
            src = images.get(e['shadow_of'])
            if src is None:
                raise ManifestError('%s: "shadow_of" names "%s", which no entry makes'
                                    % (e['_file'] + ': entry "%s"' % e['name'], e['shadow_of']))
            if src.get('shadow_of'):
                raise ManifestError('%s: a shadow of a shadow' % e['name'])
    return entries


def patterns(entries):
    """{pattern: set of numbers} of every numbered family."""
    out = {}
    for e in entries:
        p = e.get('_pattern')
        if p:
            out.setdefault(p, set()).add(e['_index'])
    return out

