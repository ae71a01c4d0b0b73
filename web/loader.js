// The page's side of the browser version: keeps the save folder in IndexedDB, fetches the asset
// pack beside the page (the title's files behind the splash's progress bar, the rest while the
// child plays, and of the languages' voices only those of the language the game speaks), starts
// the game, wakes the audio on the first touch and turns the browser's back into the back key.
'use strict';

const DESIGN_W = 768, DESIGN_H = 1024;
const canvas = document.getElementById('canvas');
const fill = document.getElementById('fill');
// The canvas fills the window (index.html); the game draws its upright 3:4 picture between black
// bars in it and follows resizes and rotation itself.

// A pack name ("lang/de/x.mp3") as a URL beside the page, each folder's name escaped on its own.
function packURL(name) {
  return 'assets/' + name.split('/').map(encodeURIComponent).join('/');
}

// files.json: every file of the pack in the order the game needs them, and the folders that hold
// a language's voices ("lang/de"). Of those folders only the one the game speaks from is fetched.
let pack = { files: [], first: 0, voices: [] };
let voiceFolder = '';
const taken = new Set();   // names fetched or on their way

function folderOf(name) {
  for (const f of pack.voices) if (name.startsWith(f + '/')) return f;
  return '';
}
function wanted(name) {
  const f = folderOf(name);
  return f === '' || f === voiceFolder;
}

// Fetches files of the list into /assets, a few at a time, in its order; a file in a folder gets
// its folder first. A file already fetched, or of a language the game no longer speaks (checked as
// each file's turn comes), is skipped. onDone(size) follows each file fetched.
async function fetchFiles(list, onDone) {
  let next = 0;
  async function worker() {
    while (next < list.length) {
      const [name, size] = list[next++];
      if (taken.has(name) || !wanted(name)) continue;
      taken.add(name);
      try {
        const r = await fetch(packURL(name));
        if (!r.ok) throw new Error('HTTP ' + r.status);
        const bytes = new Uint8Array(await r.arrayBuffer());
        const slash = name.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/assets/' + name.slice(0, slash));
        FS.writeFile('/assets/' + name, bytes);
        onDone(size);
      } catch (e) {
        taken.delete(name);
        console.error('Pack: cannot fetch "' + name + '": ' + e.message);
      }
    }
  }
  await Promise.all(Array.from({ length: 6 }, worker));
}

// The voice folder of the language the game speaks for a save (the game answers: it knows its
// languages and the browser's language it falls back to).
function askVoiceFolder(hasChoice, stored) {
  try {
    return Module.ccall('tw_voice_folder', 'string', ['number', 'number'], [hasChoice ? 1 : 0, stored]);
  } catch (e) {
    console.error('Pack: the game does not say which voices it speaks (' + e.message + ')');
    return '';
  }
}

// The voices of the save the game will start from (read after the save folder came in).
function savedVoiceFolder() {
  let save = {};
  try {
    save = JSON.parse(FS.readFile('/data/UserDefault.json', { encoding: 'utf8' })) || {};
  } catch (e) {
    // no save yet, or one the game will set aside: the browser's language
  }
  const id = save.MyMultiLanguageID;
  const stored = Number.isInteger(id) && id >= 0 && id <= 0x7fffffff ? id : -1;
  return askVoiceFolder(save.IsLocalAppLanguage === true, stored);
}

// The child chose another language: its voices come now (the game speaks English until each is
// in, then the language's own from the next time it is asked for).
function useVoices(folder) {
  if (folder === voiceFolder) return;
  voiceFolder = folder;
  if (!folder) return;
  const t0 = performance.now();
  let files = 0, bytes = 0;
  fetchFiles(pack.files.filter(([n]) => folderOf(n) === folder), (size) => { files++; bytes += size; }).then(() => {
    console.log('Pack: the voices of ' + folder + ', ' + files + ' files (' + bytes + ' bytes) in ' +
                Math.round(performance.now() - t0) + ' ms');
  });
}

// The game's trace (on the console) says when the child's choice of language is stored.
function watchTrace(line) {
  if (!line.startsWith('{"type":"store"') || line.indexOf('"MyMultiLanguageID"') < 0) return;
  let ev;
  try {
    ev = JSON.parse(line);
  } catch (e) {
    return;
  }
  if (ev.key !== 'MyMultiLanguageID' || !Number.isInteger(ev.value)) return;
  // After the game's frame: the answer comes from the game itself.
  setTimeout(() => useVoices(askVoiceFolder(true, ev.value)), 0);
}

let saving = false, saveAgain = false;
function save() {
  if (saving) { saveAgain = true; return; }
  saving = true;
  FS.syncfs(false, (err) => {
    saving = false;
    if (err) console.error('Save: cannot write to the browser storage: ' + err);
    if (saveAgain) { saveAgain = false; save(); }
  });
}

async function start() {
  const t0 = performance.now();
  try {
    const r = await fetch('assets/files.json');
    pack = await r.json();
    pack.voices = pack.voices || [];
  } catch (e) {
    console.error('Pack: no file list beside the page (' + e.message + ')');
  }
  voiceFolder = savedVoiceFolder();
  const first = pack.files.slice(0, pack.first).filter(([n]) => wanted(n));
  const rest = pack.files.slice(pack.first);
  const total = first.reduce((s, f) => s + f[1], 0) || 1;
  let got = 0;
  await fetchFiles(first, (size) => {
    got += size;
    fill.style.width = Math.min(100, (100 * got) / total) + '%';
  });
  console.log('Pack: the title\'s ' + first.length + ' files (' + total + ' bytes' +
              (voiceFolder ? ', the voices of ' + voiceFolder : '') + ') in ' +
              Math.round(performance.now() - t0) + ' ms');
  document.getElementById('splash').style.display = 'none';
  Module.callMain(Module.gameArguments);
  const t1 = performance.now();
  let files = 0, bytes = 0;
  fetchFiles(rest, (size) => { files++; bytes += size; }).then(() => {
    console.log('Pack: the other ' + files + ' files (' + bytes + ' bytes) in ' +
                Math.round(performance.now() - t1) + ' ms more');
  });
  // The store writes its file as the child plays; the browser's copy follows it.
  setInterval(save, 2000);
  document.addEventListener('visibilitychange', () => { if (document.hidden) save(); });
  window.addEventListener('pagehide', save);
}

// Browsers keep audio asleep until the first touch; the game's sounds wait for it, then play.
function wakeAudio() {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (ctx && ctx.state === 'suspended') ctx.resume();
}
for (const ev of ['pointerdown', 'touchend', 'keydown'])
  window.addEventListener(ev, wakeAudio, { capture: true });

// The browser's back (button or gesture) is the game's back key: one history entry stands in
// front of the page and is put back each time it is used.
function sendBack() {
  for (const type of ['keydown', 'keyup'])
    window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true }));
}
history.pushState({ tindlewick: true }, '');
window.addEventListener('popstate', () => {
  history.pushState({ tindlewick: true }, '');
  sendBack();
});

var Module = {
  canvas: canvas,
  gameArguments: ['--assets', '/assets', '--data-dir', '/data', '--window', DESIGN_W + 'x' + DESIGN_H,
                  '--trace', '/dev/stdout'],
  print: (text) => {
    console.log(text);
    watchTrace(text);
  },
  printErr: (text) => console.error(text),
  preRun: [() => {
    FS.mkdir('/assets');
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    Module.addRunDependency('save');
    FS.syncfs(true, (err) => {
      if (err) console.error('Save: cannot read the browser storage: ' + err);
      Module.removeRunDependency('save');
    });
  }],
  onRuntimeInitialized: start,
};
