// What a page shown by the desktop app can call: commands (invoke), channels that stream a command's
// messages back, addresses of local files, and the event bus. A thin, typed layer over the bridge the
// app puts into every page (window.__HALYX_INTERNALS__); see index.d.ts for the types. `commands` holds a
// typed function for each command of the app, made from the command tables (commands.js).

export * as commands from './commands.js';

/**
 * What every call made outside the app meets (an ordinary browser tab, or Node): the promise of a
 * command or event function rejects with it; a function that answers at once throws it.
 */
export class DesktopUnavailableError extends Error {
  constructor() {
    super('the desktop bridge is not in this page: it runs only inside the app');
    this.name = 'DesktopUnavailableError';
  }
}

/** Whether the page runs inside the desktop app (its bridge is there), so one web app can serve both. */
export function isDesktop() {
  return typeof window === 'object' && window !== null && typeof window.__HALYX_INTERNALS__ === 'object' &&
    window.__HALYX_INTERNALS__ !== null;
}

function internals() {
  if (!isDesktop()) throw new DesktopUnavailableError();
  return window.__HALYX_INTERNALS__;
}

/** Calls a command; resolves with its answer, rejects with its error. */
export function invoke(cmd, args = {}, options) {
  if (!isDesktop()) return Promise.reject(new DesktopUnavailableError());
  return internals().invoke(cmd, args, options);
}

/** The address under which the app serves a local file to the page. */
export function convertFileSrc(filePath, protocol = 'asset') {
  return internals().convertFileSrc(filePath, protocol);
}

/**
 * Messages a command streams back: pass the channel as an argument; `onmessage` gets them in the
 * order they were sent, however they arrive.
 */
export class Channel {
  #next = 0;
  #early = new Map();
  #end = null;

  constructor(onmessage) {
    this.onmessage = onmessage || (() => {});
    this.id = internals().transformCallback((data) => this.#arrived(data));
  }

  #arrived({ message, index, end }) {
    if (end) {
      this.#end = index;
    } else {
      this.#early.set(index, message);
    }
    while (this.#early.has(this.#next)) {
      const m = this.#early.get(this.#next);
      this.#early.delete(this.#next);
      this.#next += 1;
      this.onmessage(m);
    }
    if (this.#end !== null && this.#next === this.#end) internals().unregisterCallback(this.id);
  }

  toJSON() {
    return '__CHANNEL__:' + this.id;
  }
}

/** The folders `commands.path.resolveDirectory` knows, by their codes. */
export const BaseDirectory = Object.freeze({
  Audio: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Document: 6,
  Download: 7,
  Picture: 8,
  Public: 9,
  Video: 10,
  Resource: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Executable: 19,
  Font: 20,
  Home: 21,
  Runtime: 22,
  Template: 23,
});

/** The app's built-in events. */
export const BuiltinEvent = Object.freeze({
  Resize: 'halyx://resize',
  Move: 'halyx://move',
  CloseRequested: 'halyx://close-requested',
  Destroyed: 'halyx://destroyed',
  Focus: 'halyx://focus',
  Blur: 'halyx://blur',
  ScaleChange: 'halyx://scale-change',
  ThemeChanged: 'halyx://theme-changed',
  DragEnter: 'halyx://drag-enter',
  DragOver: 'halyx://drag-over',
  DragDrop: 'halyx://drag-drop',
  DragLeave: 'halyx://drag-leave',
  WindowCreated: 'halyx://window-created',
  WebviewCreated: 'halyx://webview-created',
});

function asTarget(target) {
  if (target === undefined) return { kind: 'Any' };
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  return target;
}

/**
 * Calls `handler` with each event of this name that reaches the page (from anywhere, or only for
 * `options.target`); resolves with the function that stops listening.
 */
export async function listen(event, handler, options = {}) {
  const i = internals();
  const id = await i.invoke('plugin:event|listen', {
    event,
    target: asTarget(options.target),
    handler: i.transformCallback(handler),
  });
  return async () => {
    const plugin = window.__HALYX_EVENT_PLUGIN_INTERNALS__;
    if (plugin) plugin.unregisterListener(event, id);
    await i.invoke('plugin:event|unlisten', { event, eventId: id });
  };
}

/** As listen, for the next event only. */
export async function once(event, handler, options = {}) {
  let stop = null;
  let heard = false;
  stop = await listen(
    event,
    (e) => {
      if (heard) return;
      heard = true;
      if (stop) stop().catch(() => {});
      handler(e);
    },
    options
  );
  if (heard) await stop(); // heard before listen() had answered
  return stop;
}

/** Sends an event to every listener, in every page and the app. */
export function emit(event, payload) {
  return invoke('plugin:event|emit', { event, payload });
}

/** Sends an event to the listeners of one target (a label, or a target record). */
export function emitTo(target, event, payload) {
  return invoke('plugin:event|emit_to', { target: asTarget(target), event, payload });
}
