"""Generating the pack: hash every entry, make what changed in a process pool, copy overrides."""
import concurrent.futures as cf
import hashlib
import json
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

from . import manifest, translations as lang_tables
from .images import captions_on

HERE = os.path.dirname(os.path.abspath(__file__))

# which generator sources an entry's output depends on (a change there remakes those entries)
PAINTING = ['canvas.py', 'shaping.py', 'painters.py', 'objects.py', 'extra.py']
SOURCES = {
    'image': PAINTING + ['images.py'],
    'skeleton': PAINTING + ['skeleton.py'],
    'particle': PAINTING + ['images.py', 'particles.py'],
    'voice': ['audio.py'],
    'sfx': ['audio.py'],
    'music': ['audio.py'],
    'font': [],
    'strings': ['strings.py'],
}

STAMPS = '.stamps'

_images = {}
_voice_slots = None

# A voice's synthesizer holds about 320 MB while it speaks: no more voices at once than the free
# memory holds (several builds at once otherwise have them killed for memory, and remade by every
# build after).
VOICE_MEMORY = 400 * 1024 * 1024


def _init_worker(images, voice_slots=None):
    global _images, _voice_slots
    _images = images
    _voice_slots = voice_slots
    os.environ.setdefault('OMP_NUM_THREADS', '1')


def voice_slots(jobs, free=None):
    """How many voices may be spoken at once with `free` bytes of memory (the memory free now when
    not given; all the jobs when that cannot be read), at least one."""
    if free is None:
        try:
            with open('/proc/meminfo', encoding='ascii') as f:
                free = next(int(l.split()[1]) * 1024 for l in f if l.startswith('MemAvailable:'))
        except (OSError, StopIteration, ValueError, IndexError):
            return jobs
    return max(1, min(jobs, free // VOICE_MEMORY))


def _source_hash(kind):
    h = hashlib.sha256()
    for f in SOURCES[kind]:
        with open(os.path.join(HERE, f), 'rb') as fh:
            h.update(fh.read())
    return h.hexdigest()


def entry_hash(e, src_hashes, images, voices=None):
    clean = {k: v for k, v in e.items() if not k.startswith('_') and k != 'scene'}
    h = hashlib.sha256(json.dumps(clean, sort_keys=True, ensure_ascii=False).encode('utf-8'))
    h.update(src_hashes[e['kind']].encode())
    if e['kind'] == 'image' and e.get('caption') and captions_on():
        h.update(b'captions on')
    if e['kind'] == 'image' and e.get('shadow_of'):
        h.update(entry_hash(images[e['shadow_of']], src_hashes, images).encode())
    if e['kind'] == 'voice' and not e.get('lang'):
        from . import audio
        h.update(audio.english_voice().encode())   # festival's voice where installed, else espeak-ng
    if e['kind'] == 'voice' and e.get('english') and e.get('duration') is None and voices:
        # fitted to the English file's length: remade when that is
        h.update(entry_hash(voices[e['english']], src_hashes, images).encode())
    if e['kind'] == 'font':
        for s in e['sources']:
            if os.path.exists(s):
                h.update(('%s:%d' % (s, os.path.getsize(s))).encode())
                break
    return h.hexdigest()


def _write_file(e, dst, tmp, out):
    """Write the one file of an entry (every kind but skeletons) to `dst`; what it reports."""
    kind = e['kind']
    if kind == 'image':
        from . import images
        images.write(e, dst, _images.get)
    elif kind == 'particle':
        from . import particles
        particles.write(e, dst)
    elif kind in ('voice', 'sfx', 'music'):
        from . import audio
        if kind == 'voice':
            text = e.get('text') or audio.spoken_text(e['name'])
            dur = e.get('duration')
            if dur is None and e.get('english'):
                # a sentence in another language takes the English file's time
                dur = audio.mp3_seconds(os.path.join(out, e['english']))
            if dur is not None:
                # leave room for the MP3 frame padding some decoders keep
                dur = max(0.3, float(dur) - 0.05)
            return audio.voice(text, dst, dur, tmp, e.get('lang', 'en'))
        elif kind == 'sfx':
            audio.effect(e['recipe'], dst, e.get('duration'), tmp)
        else:
            audio.tune(dst, e.get('notes', audio.TUNE), float(e.get('beat', 0.3)), tmp)
    elif kind == 'font':
        src = next((s for s in e['sources'] if os.path.exists(s)), None)
        if src is None:
            raise FileNotFoundError('none of the font sources exist: %s' % ', '.join(e['sources']))
        shutil.copyfile(src, dst)
    elif kind == 'strings':
        from . import strings
        strings.write(e, dst)


def make(e, out):
    """Generate one entry into `out` (runs in a worker). Returns (name, seconds, error, report)."""
    t = time.time()
    report = None
    try:
        # made in a scratch folder inside the pack and moved in whole: no half-written files
        tmp = tempfile.mkdtemp(prefix='.gen-', dir=out)
        try:
            if e['kind'] == 'skeleton':
                from . import skeleton
                for p in skeleton.write(e, tmp):
                    os.replace(p, os.path.join(out, os.path.basename(p)))
            else:
                dst = os.path.join(tmp, 'out' + os.path.splitext(e['name'])[1])
                if e['kind'] == 'voice' and _voice_slots is not None:
                    with _voice_slots:
                        report = _write_file(e, dst, tmp, out)
                else:
                    report = _write_file(e, dst, tmp, out)
                os.replace(dst, os.path.join(out, e['name']))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    except Exception as exc:  # reported with the entry's name by the caller
        return e['name'], time.time() - t, '%s: %s' % (type(exc).__name__, exc), None
    return e['name'], time.time() - t, None, report


COST = {'voice': 3, 'skeleton': 3, 'sfx': 2, 'music': 4, 'particle': 1, 'image': 1, 'font': 0, 'strings': 0}


def _stamp_path(out, name):
    return os.path.join(out, STAMPS, hashlib.sha1(name.encode('utf-8')).hexdigest())


def _read_stamp(out, name):
    """(hash, report) an entry's stamp holds; (None, None) when it has none."""
    try:
        with open(_stamp_path(out, name), encoding='utf-8') as f:
            lines = f.read().split('\n')
    except OSError:
        return None, None
    report = None
    if len(lines) > 1 and lines[1].strip():
        try:
            report = json.loads(lines[1])
        except ValueError:
            report = None
    return lines[0].strip(), report


def _write_stamp(out, name, h, report):
    with open(_stamp_path(out, name), 'w', encoding='utf-8') as f:
        f.write(h + '\n')
        if report:
            f.write(json.dumps(report, sort_keys=True) + '\n')


INDEX = '.index.json'


def _read_names(path):
    """The names a record of the last run lists (none when there is no readable record)."""
    try:
        with open(path, encoding='utf-8') as f:
            return set(json.load(f))
    except (OSError, ValueError):
        return set()


def _write_names(path, names):
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(sorted(names), f)


def write_index(entries, out):
    """A list of every file the pack holds with what the game relies on (for the tests)."""
    items = []
    for e in entries:
        it = {'name': e['name'], 'kind': e['kind'], 'scene': e['scene'], 'files': manifest.outputs(e)}
        if e.get('_pattern'):
            it['pattern'] = e['_pattern']
        if e['kind'] == 'voice':
            it['text'] = e.get('text')
            if e.get('duration') is not None:
                it['duration'] = e['duration']
            if e.get('lang'):
                it['lang'] = e['lang']
                it['english'] = e['english']
            report = _read_stamp(out, e['name'])[1]
            if report:
                it['fit'] = report
        if e['kind'] == 'image' and 'size' in e:
            it['size'] = e['size']
        if e['kind'] == 'skeleton':
            it['animations'] = e['animations']
            uses = e.get('uses', {})
            it['bones'] = sorted(set(uses.get('bones', [])) | {b['name'] for b in e.get('bones', [])})
            it['slots'] = sorted(set(uses.get('slots', [])) | {s['name'] for s in e.get('slots', [])})
        if e['kind'] == 'strings':
            it['keys'] = sorted(e['strings'])
        items.append(it)
    tmp = os.path.join(out, INDEX + '.tmp')
    with open(tmp, 'w', encoding='utf-8') as f:
        json.dump({'assets': items}, f, indent=0, ensure_ascii=False)
    os.replace(tmp, os.path.join(out, INDEX))


def generate(mdir, out, jobs=None, override=None, only=None, force=False, quiet=False, translations=None):
    """Make the pack in `out`; with a folder of language tables (`translations`), every voice in
    each of their languages too (under lang/<code>/)."""
    entries = manifest.load(mdir)
    os.makedirs(os.path.join(out, STAMPS), exist_ok=True)
    voices = {e['name']: e for e in entries if e['kind'] == 'voice'}
    lang_notes = []
    if translations:
        try:
            tables = lang_tables.load(translations)
        except lang_tables.TableError as exc:
            raise manifest.ManifestError(str(exc))
        spoken, lang_notes = lang_tables.entries(list(voices.values()), tables)
        entries = entries + spoken
        for code in tables:
            os.makedirs(os.path.join(out, lang_tables.FOLDER, code), exist_ok=True)
        lang_tables.write_list(list(voices.values()), out)
    images = {e['name']: e for e in entries if e['kind'] == 'image'}
    src_hashes = {k: _source_hash(k) for k in SOURCES}
    # files that an override replaced last time must be made again if the override is gone
    ov_record = os.path.join(out, STAMPS, 'overrides.json')
    last_overrides = _read_names(ov_record)
    current_overrides = set()
    if override and os.path.isdir(override):
        current_overrides = {n for n in os.listdir(override)
                             if os.path.isfile(os.path.join(override, n)) and not n.startswith('.')
                             and n != 'README.md'}
    todo = []
    for e in entries:
        if only and e['name'] not in only and e.get('_pattern') not in only and e.get('scene') not in only:
            continue
        h = entry_hash(e, src_hashes, images, voices)
        outs = manifest.outputs(e)
        stale = force or any(n in last_overrides and n not in current_overrides for n in outs)
        if not stale:
            stale = _read_stamp(out, e['name'])[0] != h
        if not stale and not all(os.path.exists(os.path.join(out, n)) for n in outs):
            stale = True
        if stale:
            todo.append((e, h))
    todo.sort(key=lambda t: -COST.get(t[0]['kind'], 1))
    t0 = time.time()
    errors = []
    jobs = jobs or os.cpu_count() or 2
    if todo:
        # sentences that take the length of their English file wait for it to be made
        after = [t for t in todo if t[0].get('english') and t[0].get('duration') is None]
        first = [t for t in todo if not (t[0].get('english') and t[0].get('duration') is None)]
        slots = voice_slots(jobs)
        gate = multiprocessing.BoundedSemaphore(slots) if slots < jobs else None
        if gate and not quiet and any(e['kind'] == 'voice' for e, _ in todo):
            print('assetgen: %d voices at a time (the memory free)' % slots)
        with cf.ProcessPoolExecutor(max_workers=jobs, initializer=_init_worker, initargs=(images, gate)) as pool:
            failed = set()
            for wave in (first, after):
                futs = {pool.submit(make, e, out): (e, h) for e, h in wave
                        if e.get('english') not in failed}
                for e, h in wave:
                    if e.get('english') in failed:
                        errors.append('%s: entry "%s": its English file "%s" failed' % (e['_file'], e['name'],
                                                                                      e['english']))
                for fut in cf.as_completed(futs):
                    e, h = futs[fut]
                    name, secs, err, report = fut.result()
                    if err:
                        errors.append('%s: entry "%s": %s' % (e['_file'], name, err))
                        failed.add(name)
                        continue
                    _write_stamp(out, e['name'], h, report)
    write_index(entries, out)
    # files an earlier manifest made and the current one no longer does are removed
    made_record = os.path.join(out, STAMPS, 'outputs.json')
    current = {n for e in entries for n in manifest.outputs(e)}
    previous = _read_names(made_record)
    if not only:
        for n in sorted(previous - current):
            p = os.path.join(out, n)
            inside = '/' not in n or (n.startswith(lang_tables.FOLDER + '/') and '..' not in n.split('/'))
            if os.path.isfile(p) and inside:
                os.remove(p)
        _write_names(made_record, current)
    # real artwork wins over generated files of the same name
    for n in sorted(current_overrides):
        shutil.copyfile(os.path.join(override, n), os.path.join(out, n))
    _write_names(ov_record, current_overrides)
    if not quiet:
        print('assetgen: %d entries, %d made in %.1f s with %d workers, %d overrides'
              % (len(entries), len(todo), time.time() - t0, jobs, len(current_overrides)))
        for note in lang_notes:
            print('assetgen: ' + note)
        if voices:
            from . import audio
            if not audio.festival_ok():
                print('assetgen: festival with its %s voice is not installed: English speaks with espeak-ng'
                      % audio.FESTIVAL_VOICE)
    if errors:
        for err in errors:
            print('assetgen: error: ' + err, file=sys.stderr)
        return 1
    return 0
