// The page's side of the browser version: keeps the save folder in IndexedDB, fetches the asset
// pack beside the page (the title's files behind the splash's progress bar, the rest while the
// child plays), starts the game, wakes the audio on the first touch and turns the browser's back
// into the back key.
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

// Fetches the pack's files into /assets, a few at a time, in the order of files.json; a file in a
// folder (the other languages' voices) gets its folder first.
async function fetchFiles(list, onDone) {
  let next = 0;
  async function worker() {
    while (next < list.length) {
      const [name] = list[next++];
      try {
        const r = await fetch(packURL(name));
        if (!r.ok) throw new Error('HTTP ' + r.status);
        const bytes = new Uint8Array(await r.arrayBuffer());
        const slash = name.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/assets/' + name.slice(0, slash));
        FS.writeFile('/assets/' + name, bytes);
      } catch (e) {
        console.error('Pack: cannot fetch "' + name + '": ' + e.message);
      }
      onDone();
    }
  }
  await Promise.all(Array.from({ length: 6 }, worker));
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
  let list;
  try {
    const r = await fetch('assets/files.json');
    list = await r.json();
  } catch (e) {
    console.error('Pack: no file list beside the page (' + e.message + ')');
    list = { files: [], first: 0 };
  }
  const first = list.files.slice(0, list.first), rest = list.files.slice(list.first);
  const total = first.reduce((s, f) => s + f[1], 0) || 1;
  let got = 0, i = 0;
  await fetchFiles(first, () => {
    got += first[Math.min(i++, first.length - 1)][1];
    fill.style.width = Math.min(100, (100 * got) / total) + '%';
  });
  console.log('Pack: the title\'s ' + first.length + ' files (' + total + ' bytes) in ' +
              Math.round(performance.now() - t0) + ' ms');
  document.getElementById('splash').style.display = 'none';
  Module.callMain(Module.gameArguments);
  const t1 = performance.now();
  fetchFiles(rest, () => {}).then(() => {
    console.log('Pack: all ' + list.files.length + ' files in ' + Math.round(performance.now() - t1) + ' ms more');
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
  print: (text) => console.log(text),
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
