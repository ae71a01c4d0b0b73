"""Sounds: spoken sentences (espeak-ng), synthesized effects and the menu tune (sox), MP3 (lame)."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import wave

VOICE = 'en-us+f3'
PITCH = '68'
BASE_RATE = 150
RATE = 22050
# sox in its repeatable mode: its dither and noise are seeded, so a sound made again is the same file.
SOX = ['sox', '-R']

# The voice of each language the game speaks (espeak-ng voices, the same girl's variant and pitch).
# Japanese is read from kana: kakasi turns kanji and katakana into hiragana first.
VOICES = {
    'en': VOICE, 'ar': 'ar+f3', 'de': 'de+f3', 'es': 'es+f3', 'fr': 'fr-fr+f3', 'hi': 'hi+f3',
    'ja': 'ja+f3', 'ko': 'ko+f3', 'nl': 'nl+f3', 'ru': 'ru+f3', 'zh': 'cmn-latn-pinyin+f3',
}


def run(cmd, attempts=3):
    """Run a tool; one killed by a signal (the machine out of memory, not the input) is run again
    after a pause."""
    for attempt in range(attempts):
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode >= 0 or attempt == attempts - 1:
            break
        time.sleep(1 + attempt)
    if r.returncode != 0:
        why = r.stderr.decode(errors='replace').strip()
        if r.returncode < 0:
            why = ('killed by signal %d; ' % -r.returncode) + why
        raise RuntimeError('%s failed: %s' % (cmd[0], why))


def wav_seconds(path):
    with wave.open(path, 'rb') as w:
        return w.getnframes() / float(w.getframerate())


def spoken_text(name):
    """The sentence a sound file speaks: its name without ".mp3", without a trailing take number."""
    s = name[:-4] if name.lower().endswith('.mp3') else name
    s = s.strip()
    s = re.sub(r'\s+\d+$', '', s)          # "GOOD 1 " -> "GOOD" (take number, not spoken)
    s = re.sub(r'\s+', ' ', s).strip()
    # all-caps file names read better to the synthesizer in sentence case
    if s.upper() == s:
        s = s.lower()
        s = s[:1].upper() + s[1:]
        s = re.sub(r"\bi\b", 'I', s)
    return s


def synth(out, effects):
    """A mono 16-bit wav made by sox from nothing: `effects` is its chain ("synth", ...)."""
    run(SOX + ['-n', '-r', str(RATE), '-c', '1', '-b', '16', out] + effects)


def encode(wav, mp3):
    run(['lame', '--quiet', '-m', 'm', '-b', '64', '--resample', '22.05', wav, mp3])


def pad_to(wav_in, wav_out, seconds):
    """Copy a mono 16-bit wav, cut or padded with silence to exactly `seconds`."""
    with wave.open(wav_in, 'rb') as r:
        params = r.getparams()
        frames = r.readframes(r.getnframes())
    want = int(round(seconds * params.framerate))
    width = params.sampwidth * params.nchannels
    have = len(frames) // width
    if have >= want:
        frames = frames[:want * width]
    else:
        frames = frames + b'\0' * ((want - have) * width)
    with wave.open(wav_out, 'wb') as w:
        w.setparams(params)
        w.writeframes(frames)


def speakable(text, lang='en'):
    """The text as the language's voice reads it best."""
    if lang == 'ja':
        r = subprocess.run(['kakasi', '-JH', '-KH', '-i', 'utf8', '-o', 'utf8'], input=text.encode('utf-8'),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise RuntimeError('kakasi failed: %s' % r.stderr.decode(errors='replace').strip())
        text = r.stdout.decode('utf-8').strip()
    return text


def speak_wav(text, out, rate, lang='en'):
    voice_name = VOICES.get(lang)
    if voice_name is None:
        raise ValueError('no voice for language "%s"' % lang)
    # "--" keeps a sentence that starts with "-" from being read as an option
    run(['espeak-ng', '-v', voice_name, '-p', PITCH, '-s', str(int(rate)), '-w', out, '--', text])


def trim_silence(wav_in, wav_out):
    # drop espeak's leading / trailing silence so the length we fit is the speech itself
    run(SOX + [wav_in, wav_out, 'silence', '1', '0.02', '0.5%', 'reverse', 'silence', '1', '0.02',
         '0.5%', 'reverse', 'pad', '0.05', '0.05'])


# English speaks with festival's HTS voice where it is installed (a more natural voice than
# espeak-ng's); its sentences are fitted by the voice's own speaking rate, and slowed to a calm
# pace where their slot leaves room.
FESTIVAL_VOICE = 'cmu_us_slt_arctic_hts'
FESTIVAL_DIR = '/usr/share/festival/voices/us/' + FESTIVAL_VOICE
CALM_WPM = 160   # aimed a little under 170 words a minute, which no sentence should pass


def festival_ok():
    return shutil.which('text2wave') is not None and os.path.isdir(FESTIVAL_DIR)


def english_voice():
    """The voice English sentences are spoken with on this machine."""
    return FESTIVAL_VOICE if festival_ok() else VOICE


def festival_wav(text, out, rate, d):
    """`text` spoken by festival's HTS voice into a mono 16-bit wav at RATE; `rate` > 1 is faster."""
    say, raw = os.path.join(d, 'say.txt'), os.path.join(d, 'fest.wav')
    with open(say, 'w', encoding='utf-8') as f:
        f.write(text + '\n')
    run(['text2wave', say, '-o', raw, '-eval', '(voice_%s)' % FESTIVAL_VOICE,
         '-eval', '(set! hts_engine_params (append hts_engine_params (list (list "-r" %.4f))))' % rate])
    run(SOX + [raw, '-r', str(RATE), '-c', '1', '-b', '16', out])


def _voice_festival(text, path, duration, d):
    raw, trimmed, fitted = (os.path.join(d, n) for n in ('fraw.wav', 'ftrim.wav', 'ffit.wav'))
    if duration is None:
        # timed by its own file: it keeps the length the sentence has always had (espeak's at the
        # calm rate), so every timing of the game stays as it was
        speak_wav(text, raw, BASE_RATE)
        trim_silence(raw, trimmed)
        with wave.open(trimmed, 'rb') as w:
            slot_frames = w.getnframes()
        slot = slot_frames / float(RATE)
    else:
        slot = duration
    budget = max(0.3, slot - 0.1)
    # lengths are of the trimmed speech with its short silences at both ends, as espeak's are
    festival_wav(text, raw, 1.0, d)
    trim_silence(raw, trimmed)
    natural = length = wav_seconds(trimmed)
    n = words(text)
    calm = n * 60 / CALM_WPM + 0.1
    target = natural
    if natural > budget:
        target = budget
    elif calm > natural:
        target = min(budget, calm)
    if abs(target - length) > 0.03:
        festival_wav(text, raw, length / target, d)
        trim_silence(raw, trimmed)
        length = wav_seconds(trimmed)
    if length > budget or abs(length - target) > 0.05:
        # the voice's rate is not quite proportional: a last small stretch lands on the target
        tempo = os.path.join(d, 'ftempo.wav')
        run(SOX + [trimmed, tempo, 'tempo', '-s', '%.4f' % (length / target)])
        trimmed, length = tempo, target
    info = {'natural': round(natural, 3), 'budget': round(budget, 3), 'speech': round(length, 3),
            'squeeze': round(natural / budget, 3) if natural > budget else 1.0,
            'wpm': round(n * 60 / max(length - 0.1, 0.1), 1), 'voice': FESTIVAL_VOICE}
    if duration is None:
        with wave.open(trimmed, 'rb') as r:
            params, frames = r.getparams(), r.readframes(r.getnframes())
        width = params.sampwidth * params.nchannels
        frames = frames[:slot_frames * width] + b'\0' * max(0, (slot_frames - len(frames) // width) * width)
        with wave.open(fitted, 'wb') as w:
            w.setparams(params)
            w.writeframes(frames)
    else:
        pad_to(trimmed, fitted, duration)
    encode(fitted, path)
    return info


def voice(text, path, duration=None, tmp=None, lang='en'):
    """Speak `text` into the MP3 `path`; with a duration, the decoded file lasts that long.

    Returns what the fitting did: the speech's length at the natural pace, the time it had
    (budget), the squeeze (natural length / budget when it had to be sped up, else 1) and the
    words a minute it ends up at."""
    text = speakable(text, lang)
    if lang == 'en' and festival_ok():
        with tempfile.TemporaryDirectory(dir=tmp) as d:
            return _voice_festival(text, path, duration, d)
    with tempfile.TemporaryDirectory(dir=tmp) as d:
        raw, trimmed, fitted = (os.path.join(d, n) for n in ('raw.wav', 'trim.wav', 'fit.wav'))
        rate = BASE_RATE
        speak_wav(text, raw, rate, lang)
        trim_silence(raw, trimmed)
        natural = length = wav_seconds(trimmed)
        info = {'natural': round(natural, 3), 'squeeze': 1.0}
        if duration is None:
            encode(trimmed, path)
            info['speech'] = round(length, 3)
            info['wpm'] = round(words(text) * 60 / max(length, 0.1), 1)
            return info
        budget = max(0.3, duration - 0.1)
        info['budget'] = round(budget, 3)
        if length > budget or length < 0.55 * budget:
            # speak faster (or slower, down to a calm 110 wpm) to fill the slot
            rate = max(110, min(420, BASE_RATE * length / budget))
            speak_wav(text, raw, rate, lang)
            trim_silence(raw, trimmed)
            length = wav_seconds(trimmed)
        if length > budget:
            tempo = os.path.join(d, 'tempo.wav')
            run(SOX + [trimmed, tempo, 'tempo', '-s', '%.4f' % (length / budget)])
            trimmed = tempo
            length = budget
        if natural > budget:
            info['squeeze'] = round(natural / budget, 3)
        info['speech'] = round(length, 3)
        info['wpm'] = round(words(text) * 60 / max(length, 0.1), 1)
        pad_to(trimmed, fitted, duration)
        encode(fitted, path)
    return info


def words(text):
    """Words of a sentence: its space-separated runs with a letter in them; in scripts written
    without spaces (Chinese, Japanese) a word counts as two characters."""
    cjk = re.compile('[\u3040-\u30ff\u3400-\u9fff]')
    n = sum(1 for t in cjk.sub(' ', text).split() if any(c.isalpha() for c in t))
    return n + (len(cjk.findall(text)) + 1) // 2


def mp3_seconds(path):
    """The decoded length of an MP3 (sox)."""
    r = subprocess.run(['soxi', '-D', path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError('soxi failed on %s: %s' % (path, r.stderr.decode(errors='replace').strip()))
    return float(r.stdout.decode().strip())


# ---------------------------------------------------------------- effects

RECIPES = {
    # name: list of sox effect chains, each rendered and then concatenated
    'click': [['synth', '0.06', 'square', '1400', 'fade', '0', '0.06', '0.05', 'vol', '0.5']],
    'tap': [['synth', '0.09', 'sine', '900-1500', 'fade', '0', '0.09', '0.07', 'vol', '0.7']],
    'pop': [['synth', '0.14', 'sine', '500-1300', 'fade', '0', '0.14', '0.1']],
    'whoosh_in': [['synth', '{d}', 'pinknoise', 'fade', 'q', '{d4}', '{d}', '{d2}', 'sinc', '400-3000', 'vol', '0.6']],
    'whoosh_out': [['synth', '{d}', 'brownnoise', 'fade', 'q', '{d4}', '{d}', '{d2}', 'sinc', '200-2000', 'vol', '0.7']],
    'chime': [['synth', '0.12', 'pluck', 'C6'], ['synth', '0.12', 'pluck', 'E6'], ['synth', '0.12', 'pluck', 'G6'],
              ['synth', '0.35', 'pluck', 'C7', 'fade', '0', '0.35', '0.3']],
    'sparkle': [['synth', '0.08', 'sine', '2600'], ['synth', '0.08', 'sine', '3100'],
                ['synth', '0.08', 'sine', '2900'], ['synth', '0.3', 'sine', '3500', 'fade', '0', '0.3', '0.28']],
    'fanfare': [['synth', '0.15', 'pluck', 'G4'], ['synth', '0.15', 'pluck', 'C5'], ['synth', '0.15', 'pluck', 'E5'],
                ['synth', '0.6', 'pluck', 'G5', 'fade', '0', '0.6', '0.5']],
    'right': [['synth', '0.1', 'sine', 'E6'], ['synth', '0.25', 'sine', 'B6', 'fade', '0', '0.25', '0.2']],
    'wrong': [['synth', '0.18', 'square', '300', 'vol', '0.4'], ['synth', '0.3', 'square', '220', 'fade', '0', '0.3', '0.25', 'vol', '0.4']],
    'hum': [['synth', '{d}', 'sawtooth', '70', 'tremolo', '9', '60', 'lowpass', '900', 'fade', '0.05', '{d}', '0.15', 'vol', '0.6']],
    'belt': [['synth', '{d}', 'sawtooth', '55', 'tremolo', '14', '70', 'lowpass', '700', 'fade', '0.1', '{d}', '0.3', 'vol', '0.6']],
    'snip': [['synth', '0.05', 'whitenoise', 'highpass', '3000', 'fade', '0', '0.05', '0.04'],
             ['synth', '0.05', 'sine', '0'],
             ['synth', '0.06', 'whitenoise', 'highpass', '2500', 'fade', '0', '0.06', '0.05']],
    'drop': [['synth', '0.18', 'sine', '1200-300', 'fade', '0', '0.18', '0.12']],
    'splash': [['synth', '{d}', 'brownnoise', 'tremolo', '18', '60', 'fade', '0', '{d}', '{d2}', 'vol', '0.7']],
    'pour': [['synth', '{d}', 'pinknoise', 'tremolo', '22', '50', 'sinc', '300-2500', 'fade', '0.05', '{d}', '0.1', 'vol', '0.6']],
    'scrub': [['synth', '{d}', 'pinknoise', 'tremolo', '7', '90', 'sinc', '1500-6000', 'fade', '0.05', '{d}', '0.1', 'vol', '0.6']],
    'buzz': [['synth', '{d}', 'sawtooth', '180', 'tremolo', '30', '40', 'lowpass', '2000', 'fade', '0.05', '{d}', '0.1', 'vol', '0.5']],
    'laugh': [['synth', '0.12', 'sine', '620-520', 'tremolo', '30', '60'], ['synth', '0.06', 'sine', '0'],
              ['synth', '0.12', 'sine', '600-500', 'tremolo', '30', '60'], ['synth', '0.06', 'sine', '0'],
              ['synth', '0.18', 'sine', '560-420', 'tremolo', '30', '60', 'fade', '0', '0.18', '0.1']],
    'giggle': [['synth', '0.08', 'sine', '900-760'], ['synth', '0.04', 'sine', '0'],
               ['synth', '0.08', 'sine', '880-740'], ['synth', '0.04', 'sine', '0'],
               ['synth', '0.12', 'sine', '840-640', 'fade', '0', '0.12', '0.08']],
    'meow': [['synth', '0.45', 'sawtooth', '500-900', 'lowpass', '1800', 'fade', '0.05', '0.45', '0.2', 'vol', '0.5']],
    'bark': [['synth', '0.15', 'sawtooth', '320-180', 'lowpass', '1500', 'fade', '0', '0.15', '0.08', 'vol', '0.6'],
             ['synth', '0.08', 'sine', '0'],
             ['synth', '0.15', 'sawtooth', '340-190', 'lowpass', '1500', 'fade', '0', '0.15', '0.08', 'vol', '0.6']],
    'flutter': [['synth', '{d}', 'pinknoise', 'tremolo', '24', '95', 'sinc', '800-5000', 'fade', '0.05', '{d}', '0.2', 'vol', '0.6']],
    'steps': [['synth', '0.07', 'brownnoise', 'fade', '0', '0.07', '0.06'], ['synth', '0.15', 'sine', '0']] * 3,
    'boing': [['synth', '0.35', 'sine', '180-700', 'tremolo', '12', '40', 'fade', '0', '0.35', '0.2']],
    'switch': [['synth', '0.04', 'square', '900', 'vol', '0.5'], ['synth', '0.05', 'sine', '0'],
               ['synth', '0.05', 'square', '600', 'vol', '0.5']],
    'bubble': [['synth', '0.08', 'sine', '400-900'], ['synth', '0.05', 'sine', '0'],
               ['synth', '0.08', 'sine', '500-1100'], ['synth', '0.05', 'sine', '0'],
               ['synth', '0.1', 'sine', '450-1000', 'fade', '0', '0.1', '0.06']],
    'knock': [['synth', '0.06', 'brownnoise', 'lowpass', '600', 'fade', '0', '0.06', '0.05'], ['synth', '0.12', 'sine', '0'],
              ['synth', '0.06', 'brownnoise', 'lowpass', '600', 'fade', '0', '0.06', '0.05']],
    'jump': [['synth', '0.22', 'sine', '300-900', 'fade', '0', '0.22', '0.12']],
    'tick': [['synth', '0.03', 'square', '2000', 'vol', '0.4'], ['synth', '0.47', 'sine', '0']],
    'slurp': [['synth', '{d}', 'pinknoise', 'tremolo', '6', '80', 'sinc', '200-1200', 'fade', '0.05', '{d}', '0.15', 'vol', '0.6']],
    'click_loop': [['synth', '0.05', 'square', '700', 'vol', '0.4'], ['synth', '0.15', 'sine', '0'],
                   ['synth', '0.05', 'square', '900', 'vol', '0.4'], ['synth', '0.15', 'sine', '0']],
    'crash': [['synth', '{d}', 'whitenoise', 'lowpass', '3000', 'fade', '0', '{d}', '{d2}', 'vol', '0.7']],
    'crunch': [['synth', '0.08', 'brownnoise', 'highpass', '800', 'fade', '0', '0.08', '0.06'], ['synth', '0.1', 'sine', '0']] * 3,
    'spray': [['synth', '{d}', 'whitenoise', 'highpass', '4000', 'fade', '0.02', '{d}', '0.1', 'vol', '0.5']],
    'thunder': [['synth', '{d}', 'brownnoise', 'lowpass', '300', 'tremolo', '3', '60', 'fade', '0.05', '{d}', '{d2}', 'vol', '0.9']],
    'magic': [['synth', '{d}', 'sine', '800-2400', 'tremolo', '16', '60', 'fade', '0.02', '{d}', '{d2}', 'vol', '0.6']],
}

TUNE = 'C5 E5 G5 E5 F5 A5 G5 E5 D5 F5 E5 C5 D5 G4 C5 C5'


def _fmt(chain, d):
    return [a.format(d='%.3f' % d, d2='%.3f' % (d / 2), d4='%.3f' % (d / 4)) for a in chain]


def effect(recipe, path, duration=None, tmp=None):
    chains = RECIPES.get(recipe)
    if chains is None:
        raise ValueError('unknown sound recipe "%s"' % recipe)
    d = float(duration) if duration else 0.6
    with tempfile.TemporaryDirectory(dir=tmp) as td:
        parts = []
        for i, chain in enumerate(chains):
            part = os.path.join(td, 'p%02d.wav' % i)
            synth(part, _fmt(chain, d))
            parts.append(part)
        joined = os.path.join(td, 'all.wav')
        if len(parts) == 1:
            joined = parts[0]
        else:
            run(SOX + parts + [joined])
        if duration:
            fitted = os.path.join(td, 'fit.wav')
            pad_to(joined, fitted, float(duration))
            joined = fitted
        encode(joined, path)
    return [path]


def tune(path, notes=TUNE, beat=0.3, tmp=None):
    """A short looping melody: plucked notes over a soft fifth drone, whole beats so it loops."""
    with tempfile.TemporaryDirectory(dir=tmp) as td:
        parts = []
        for i, n in enumerate(notes.split()):
            part = os.path.join(td, 'n%02d.wav' % i)
            synth(part, ['synth', '%.3f' % beat, 'pluck', n, 'fade', '0', '%.3f' % beat, '%.3f' % (beat * 0.5),
                         'vol', '0.7'])
            parts.append(part)
        melody = os.path.join(td, 'melody.wav')
        run(SOX + parts + [melody])
        length = wav_seconds(melody)
        drone = os.path.join(td, 'drone.wav')
        synth(drone, ['synth', '%.3f' % length, 'sine', 'C3', 'sine', 'G3', 'tremolo', '2', '30', 'vol', '0.15'])
        mixed = os.path.join(td, 'mixed.wav')
        run(SOX + ['-m', melody, drone, mixed])
        encode(mixed, path)
    return [path]
