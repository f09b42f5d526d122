// Types of what a page shown by Quorvane's desktop app can call.

export * from './types.js';
/** A typed function for each command of the app: `commands.window.setTitle({ value: 'Hi' })`. */
export * as commands from './commands.js';

/** Options of a call: extra request headers (the scheme transport). */
export interface InvokeOptions {
  headers?: Record<string, string> | Headers;
}

/** Arguments of a command: a JSON object, or raw bytes as the whole body. */
export type InvokeArgs = Record<string, unknown> | ArrayBuffer | Uint8Array | number[];

/**
 * What every call made outside the app meets (an ordinary browser tab, or Node): the promise of a
 * command or event function rejects with it; `convertFileSrc` and `new Channel` throw it.
 */
export class DesktopUnavailableError extends Error {
  readonly name: 'DesktopUnavailableError';
}

/** Whether the page runs inside the desktop app (its bridge is there), so one web app can serve both. */
export function isDesktop(): boolean;

/** Calls a command ("plugin:<plugin>|<command>", or an application command); resolves with its answer. */
export function invoke<T = unknown>(cmd: string, args?: InvokeArgs, options?: InvokeOptions): Promise<T>;

/** The address under which the app serves a local file to the page. */
export function convertFileSrc(filePath: string, protocol?: string): string;

/** Messages a command streams back, handed to `onmessage` in the order they were sent. */
export class Channel<T = unknown> {
  constructor(onmessage?: (message: T) => void);
  readonly id: number;
  onmessage: (message: T) => void;
  toJSON(): string;
}

/** Whom an event is for (or whose events a listener hears). */
export type EventTarget =
  | { kind: 'Any' }
  | { kind: 'AnyLabel'; label: string }
  | { kind: 'App' }
  | { kind: 'Window'; label: string }
  | { kind: 'Webview'; label: string }
  | { kind: 'WebviewWindow'; label: string };

/** A label stands for { kind: 'AnyLabel', label }. */
export type EventTargetLike = EventTarget | string;

/** What a listener gets. */
export interface Event<T> {
  /** The event's name. */
  event: string;
  /** The listener's id. */
  id: number;
  payload: T;
}

/** The folders `commands.path.resolveDirectory` knows, by their codes. */
export declare const BaseDirectory: {
  readonly Audio: 1;
  readonly Cache: 2;
  readonly Config: 3;
  readonly Data: 4;
  readonly LocalData: 5;
  readonly Document: 6;
  readonly Download: 7;
  readonly Picture: 8;
  readonly Public: 9;
  readonly Video: 10;
  readonly Resource: 11;
  readonly Temp: 12;
  readonly AppConfig: 13;
  readonly AppData: 14;
  readonly AppLocalData: 15;
  readonly AppCache: 16;
  readonly AppLog: 17;
  readonly Desktop: 18;
  readonly Executable: 19;
  readonly Font: 20;
  readonly Home: 21;
  readonly Runtime: 22;
  readonly Template: 23;
};
/** A folder's code: `BaseDirectory.AppData`, … */
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

/** The app's built-in events. */
export declare const BuiltinEvent: {
  readonly Resize: 'halyx://resize';
  readonly Move: 'halyx://move';
  readonly CloseRequested: 'halyx://close-requested';
  readonly Destroyed: 'halyx://destroyed';
  readonly Focus: 'halyx://focus';
  readonly Blur: 'halyx://blur';
  readonly ScaleChange: 'halyx://scale-change';
  readonly ThemeChanged: 'halyx://theme-changed';
  readonly DragEnter: 'halyx://drag-enter';
  readonly DragOver: 'halyx://drag-over';
  readonly DragDrop: 'halyx://drag-drop';
  readonly DragLeave: 'halyx://drag-leave';
  readonly WindowCreated: 'halyx://window-created';
  readonly WebviewCreated: 'halyx://webview-created';
};

/** Sizes and positions in physical pixels of the screen. */
export interface PhysicalSize {
  width: number;
  height: number;
}
export interface PhysicalPosition {
  x: number;
  y: number;
}

/** The payload of each built-in event. */
export interface BuiltinEventPayloads {
  'halyx://resize': PhysicalSize;
  'halyx://move': PhysicalPosition;
  'halyx://close-requested': null;
  'halyx://destroyed': null;
  'halyx://focus': null;
  'halyx://blur': null;
  'halyx://scale-change': { scaleFactor: number; size: PhysicalSize };
  'halyx://theme-changed': 'light' | 'dark';
  'halyx://drag-enter': { paths: string[]; position: PhysicalPosition };
  'halyx://drag-over': { position: PhysicalPosition };
  'halyx://drag-drop': { paths: string[]; position: PhysicalPosition };
  'halyx://drag-leave': null;
  'halyx://window-created': { label: string };
  'halyx://webview-created': { label: string };
}

/** The payload type of an event: the built-in ones are known, a page's own are what it says. */
export type PayloadOf<E extends string, T> = E extends keyof BuiltinEventPayloads ? BuiltinEventPayloads[E] : T;

/** Stops listening. */
export type UnlistenFn = () => Promise<void>;

export interface ListenOptions {
  /** Only events for this target (default: every event of the name that reaches the page). */
  target?: EventTargetLike;
}

export function listen<T = unknown, E extends string = string>(
  event: E,
  handler: (event: Event<PayloadOf<E, T>>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;

export function once<T = unknown, E extends string = string>(
  event: E,
  handler: (event: Event<PayloadOf<E, T>>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;

export function emit(event: string, payload?: unknown): Promise<void>;

export function emitTo(target: EventTargetLike, event: string, payload?: unknown): Promise<void>;
