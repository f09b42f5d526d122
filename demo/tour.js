// The tour: a page written against the page API, as the product's pages are. The tests type-check it
// with the API's declarations (tsc --strict with checkJs), so the types in its comments are checked too.
import { BaseDirectory, BuiltinEvent, Channel, commands, listen } from '/page-api/index.js';

/** @typedef {import('/page-api/index.js').PhysicalSize} PhysicalSize */
/** @typedef {import('/page-api/index.js').PhysicalPosition} PhysicalPosition */

/**
 * Tells the server that serves the tour what it shows (the run script and the tests read it; the
 * product's own server has no such address, and the tour goes on without it).
 * @param {object} what
 */
function report(what) {
  fetch('/__report', { method: 'POST', body: JSON.stringify(what) }).catch(() => {});
}

/** @param {string} id */
function $(id) {
  const element = document.getElementById(id);
  if (!element) throw new Error(`the page has no #${id}`);
  return element;
}
$('address').textContent = location.origin + '/';

/**
 * Fills a definition list; a value that failed shows its error text.
 * @param {HTMLElement} list
 * @param {[string, unknown][]} rows
 */
function fill(list, rows) {
  list.replaceChildren(...rows.flatMap(([name, value]) => {
    const dt = document.createElement('dt');
    const dd = document.createElement('dd');
    dt.textContent = name;
    if (value instanceof Error) {
      dd.textContent = value.message;
      dd.className = 'error';
    } else {
      dd.textContent = typeof value === 'string' ? value : JSON.stringify(value);
    }
    return [dt, dd];
  }));
}

/**
 * A command's answer, or the error it failed with.
 * @template T
 * @param {Promise<T>} p
 * @returns {Promise<T | Error>}
 */
const settle = (p) => p.catch((e) => new Error(String(e)));
/** @param {PhysicalSize | Error} s */
const size = (s) => (s instanceof Error ? s : `${s.width} × ${s.height}`);
/** @param {PhysicalPosition | Error} p */
const position = (p) => (p instanceof Error ? p : `${p.x}, ${p.y}`);

/**
 * Adds a line at the top of a log, keeping the last twelve.
 * @param {HTMLElement} list
 * @param {string} text
 */
function log(list, text) {
  const li = document.createElement('li');
  const time = document.createElement('span');
  time.className = 't';
  time.textContent = new Date().toLocaleTimeString();
  li.append(time, text);
  list.prepend(li);
  while (list.children.length > 12) list.lastElementChild?.remove();
}

async function identity() {
  const { app } = commands;
  const [name, version, identifier, shell, bundle] = await Promise.all([
    settle(app.name()), settle(app.version()), settle(app.identifier()), settle(app.halyxVersion()),
    settle(app.bundleType()),
  ]);
  fill($('identity'), [['name', name], ['version', version], ['identifier', identifier], ['shell', shell],
                       ['package', bundle]]);
}

async function folders() {
  /** @type {[string, BaseDirectory][]} */
  const shown = [['app data', BaseDirectory.AppData], ['app config', BaseDirectory.AppConfig],
                 ['app cache', BaseDirectory.AppCache], ['app log', BaseDirectory.AppLog],
                 ['downloads', BaseDirectory.Download], ['temporary', BaseDirectory.Temp]];
  const paths = await Promise.all(shown.map(([, directory]) => settle(commands.path.resolveDirectory({ directory }))));
  fill($('folders'), shown.map(([name], i) => [name, paths[i]]));
}

async function windowState() {
  const w = commands.window;
  const [inner, outer, at, scale, maximised, focused, monitor] = await Promise.all([
    settle(w.innerSize()), settle(w.outerSize()), settle(w.outerPosition()), settle(w.scaleFactor()),
    settle(w.isMaximized()), settle(w.isFocused()), settle(w.currentMonitor()),
  ]);
  const display = monitor instanceof Error || !monitor ? monitor ?? 'none'
                                                       : `${monitor.name ?? '?'} ${size(monitor.size)}`;
  fill($('window'), [['content', size(inner)], ['frame', size(outer)], ['position', position(at)], ['scale', scale],
                     ['maximised', maximised], ['focused', focused], ['display', display]]);
  $('maximise').textContent = maximised === true ? 'Restore' : 'Maximise';
}

// The double-click action of a title bar: maximises, or restores a maximised window.
$('maximise').addEventListener('click', () => commands.window.internalToggleMaximize());

async function windowEvents() {
  const events = $('events');
  const heard = /** @param {string} text */ (text) => {
    log(events, text);
    report({ event: 'tour-event', text });
    windowState();
  };
  const options = { target: { kind: /** @type {const} */ ('Window'), label: 'main' } };
  await listen(BuiltinEvent.Move, (e) => heard(`moved to ${position(e.payload)}`), options);
  await listen(BuiltinEvent.Resize, (e) => heard(`resized to ${size(e.payload)}`), options);
  await listen(BuiltinEvent.Focus, () => heard('focused'), options);
  await listen(BuiltinEvent.Blur, () => heard('lost the focus'), options);
  await listen(BuiltinEvent.ScaleChange, (e) => heard(`scale ${e.payload.scaleFactor}`), options);
  await listen(BuiltinEvent.ThemeChanged, (e) => heard(`theme ${e.payload}`), options);
}

// The Tour menu, appended to the app's usual menu bar, and a context menu: both report to one channel.
async function menus() {
  const choices = $('choices');
  /** @type {Record<string, string>} */
  const said = { hello: 'Say hello', compact: 'Compact cards', about: 'About the tour', copy: 'Copy the address',
                 reload: 'Reload the tour' };
  /** @type {number | null} */
  let compact = null;
  /** @type {Channel<string>} */
  const chosen = new Channel(async (id) => {
    log(choices, `chose “${said[id] ?? id}”`);
    if (id === 'compact' && compact !== null) {
      document.body.style.fontSize = (await commands.menu.isChecked({ rid: compact })) ? '12px' : '';
    }
    if (id === 'copy') await navigator.clipboard?.writeText(location.href).catch(() => {});
    if (id === 'reload') location.reload();
  });
  const [tour] = await commands.menu.new({
    kind: 'Submenu', handler: chosen,
    options: { id: 'tour', text: 'Tour', items: [
      { id: 'hello', text: 'Say hello', accelerator: 'CmdOrCtrl+Shift+H', handler: chosen },
      { id: 'compact', text: 'Compact cards', checked: false, handler: chosen },
      { item: 'Separator' },
      { id: 'about', text: 'About the tour', handler: chosen },
    ] },
  });
  const found = await commands.menu.get({ rid: tour, kind: 'Submenu', id: 'compact' });
  compact = found && found[0];
  const [bar] = await commands.menu.createDefault();
  await commands.menu.append({ rid: bar, kind: 'Menu', items: [[tour, 'Submenu']] });
  await commands.menu.setAsWindowMenu({ rid: bar });

  const [context] = await commands.menu.new({
    kind: 'Menu', handler: chosen,
    options: { items: [
      { id: 'copy', text: 'Copy the address', handler: chosen },
      { id: 'reload', text: 'Reload the tour', handler: chosen },
      { item: 'Separator' },
      { text: 'More', items: [{ id: 'about', text: 'About the tour', handler: chosen }] },
    ] },
  });
  // What the menus hold, read back from the app.
  const titles = await Promise.all((await commands.menu.items({ rid: tour, kind: 'Submenu' }))
    .filter(([, , kind]) => kind !== 'Predefined')
    .map(([rid, , kind]) => commands.menu.text({ rid, kind })));
  log(choices, `context menu ready: right-click`);
  log(choices, `Tour menu: ${titles.join(', ')}`);
  addEventListener('contextmenu', (e) => {
    e.preventDefault();
    commands.menu.popup({ rid: context, kind: 'Menu', at: { Logical: { x: e.clientX, y: e.clientY } } });
  });
}

async function dropZone() {
  const zone = $('drop');
  await listen(BuiltinEvent.DragEnter, () => zone.classList.add('over'));
  await listen(BuiltinEvent.DragLeave, () => zone.classList.remove('over'));
  await listen(BuiltinEvent.DragDrop, (e) => {
    zone.classList.remove('over');
    const list = document.createElement('ol');
    for (const path of e.payload.paths) {
      const li = document.createElement('li');
      li.textContent = path;
      list.append(li);
    }
    zone.replaceChildren(list);
  });
}

/** @type {Record<string, () => Promise<void>>} */
const steps = { identity, folders, windowState, windowEvents, menus, dropZone };
/** @type {Record<string, string>} */
const failed = {};
await Promise.all(Object.entries(steps).map(([name, step]) => step().catch((e) => { failed[name] = String(e); })));
for (const [name, error] of Object.entries(failed)) log($('events'), `${name} failed: ${error}`);
// The run script takes its screenshot once the tour has filled in.
/** @type {Record<string, string>} */
const shown = {};
for (const id of ['identity', 'folders', 'window', 'choices']) shown[id] = $(id).innerText;
report({ event: 'loaded', href: location.href, failed, shown });
