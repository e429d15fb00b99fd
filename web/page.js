// The page around the saver: the canvas it draws on, the input queue its
// backend reads, the bar of settings, and the hand-over of a test run's frame.
'use strict';

(function () {
  const params = new URLSearchParams(window.location.search);
  const capture = params.get('capture') === '1';
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  const select = {
    module: document.getElementById('module'),
    metals: document.getElementById('metals'),
    speed: document.getElementById('speed'),
  };

  // Kinds as the backend numbers them.
  const Kind = { MouseMove: 0, MouseDown: 1, MouseUp: 2, KeyChar: 3, KeyOther: 4, CloseRequest: 5, Terminate: 6 };
  const QUIET_MS = 1000;  // the pointer rests this long before a new run starts

  const page = {
    canvas: canvas,
    input: [],
    reanchor: false,
    wakeLock: null,
    lastInput: -Infinity,
    choice: null,
    runWidth: 0,
    runHeight: 0,
    runsStarted: 0,
    runsEnded: 0,

    screenWidth() { this.runWidth = Math.max(1, window.innerWidth | 0); return this.runWidth; },
    screenHeight() { this.runHeight = Math.max(1, window.innerHeight | 0); return this.runHeight; },

    setModuleNames(names) {
      select.module.replaceChildren(...names.map((name, i) => new Option(i + ' ' + name.trim(), String(i))));
    },
    runStarting(module, metals, speed) {
      // Input from before this run (the rest of the movement that ended the
      // last one) must not end it.
      this.input.length = 0;
      ++this.runsStarted;
      this.showSettings(module, metals, speed);
    },
    showSettings(module, metals, speed) {
      for (const [sel, value] of [[select.module, module], [select.metals, metals], [select.speed, speed]]) {
        const text = String(value);
        // A value the bar does not offer (written by hand) still shows as itself.
        if (![...sel.options].some(o => o.value === text)) sel.add(new Option(text + ' (as stored)', text));
        // Marked in the markup too, so a saved copy of the page shows the choice.
        for (const o of sel.options) o.defaultSelected = o.value === text;
        sel.value = text;
      }
    },
    takeChoice() { const c = this.choice; this.choice = null; return c; },
    holdNextRun() {
      return document.visibilityState === 'hidden' || performance.now() - this.lastInput < QUIET_MS;
    },
    runEnded(code) {
      // Whatever input arrived after the end belongs to no run.
      this.input.length = 0;
      ++this.runsEnded;
      if (code !== 0 && !status.textContent) status.textContent = 'The saver ended with status ' + code + '.';
    },
    publishFrame(frames, code) {
      document.getElementById('frame').src = canvas.toDataURL('image/png');
      document.getElementById('frames').textContent = String(frames);
      document.body.dataset.status = String(code);
    },
    publishError(why) {
      document.getElementById('frames').textContent = 'error';
      document.getElementById('error').textContent = why;
      document.body.dataset.status = 'error';
    },
  };

  const metalNames = ['Copper', 'Silver', 'Gold'];
  for (let m = 1; m <= 7; ++m) {
    select.metals.add(new Option(metalNames.filter((_, b) => m & (1 << b)).join(' + '), String(m)));
  }
  ['0 (slowest)', '1', '2', '3 (fastest)'].forEach((label, s) => select.speed.add(new Option(label, String(s))));

  function endRun() { page.input.push({ kind: Kind.Terminate }); }

  function choose(which) {
    const c = page.choice || { module: -1, metals: -1, speed: -1 };
    c[which] = Number(select[which].value);
    page.choice = c;
    status.textContent = '';
    endRun();
  }
  for (const which of Object.keys(select)) select[which].addEventListener('change', () => choose(which));
  document.getElementById('fullscreen').addEventListener('click', () => {
    const el = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (el.requestFullscreen) el.requestFullscreen().catch(() => {});
  });

  function shiftOf(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }
  function pointer(kind, e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / Math.max(1, r.width));
    const y = Math.floor((e.clientY - r.top) * canvas.height / Math.max(1, r.height));
    page.input.push({ kind, x, y, button: e.button === 1 ? 2 : e.button === 2 ? 3 : 1, shift: shiftOf(e) });
    page.lastInput = performance.now();
  }
  // Characters the old keyboard messages gave for keys that are not printable.
  const keyChars = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  if (!capture) {
    canvas.addEventListener('mousemove', e => pointer(Kind.MouseMove, e));
    canvas.addEventListener('mousedown', e => pointer(Kind.MouseDown, e));
    canvas.addEventListener('mouseup', e => pointer(Kind.MouseUp, e));
    canvas.addEventListener('contextmenu', e => e.preventDefault());
    window.addEventListener('keydown', e => {
      if (bar.contains(e.target)) return;
      const code = e.key.length === 1 ? e.key.charCodeAt(0) : keyChars[e.key];
      page.input.push(code !== undefined ? { kind: Kind.KeyChar, charCode: code, shift: shiftOf(e) }
                                         : { kind: Kind.KeyOther, shift: shiftOf(e) });
      page.lastInput = performance.now();
      if (code !== undefined) e.preventDefault();
    });
    // A new size is a new screen: the run ends and the next one fills it.
    window.addEventListener('resize', () => {
      if ((window.innerWidth | 0) !== page.runWidth || (window.innerHeight | 0) !== page.runHeight) endRun();
    });
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') page.reanchor = true;
    });
  } else {
    document.body.classList.add('capture');
  }

  window.Module = {
    auralithPage: page,
    print: text => console.log(text),
    // The program's own error lines (a prompt that cannot be shown, a file
    // that cannot be written) are the user's to see.
    printErr: text => { console.error(text); if (!capture) status.textContent = text; },
  };
  const program = document.createElement('script');
  program.src = 'auralith.js';
  program.onerror = () => page.publishError('auralith.js could not be loaded');
  document.body.appendChild(program);
})();
