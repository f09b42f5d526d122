// A page written against the page API: compiled with tsc --strict, so the declarations must accept what
// pages write and refuse what they must not.
import { BaseDirectory, BuiltinEvent, Channel, DesktopUnavailableError, commands, convertFileSrc, emit, emitTo, invoke, isDesktop, listen, once } from '@quorvane/page-api';
import type { Monitor, MenuItemRef, WindowOptions } from '@quorvane/page-api';

async function page(): Promise<void> {
  // One web app for browsers and the desktop app alike.
  const desktop: boolean = isDesktop();
  try {
    await commands.app.version();
  } catch (e) {
    if (e instanceof DesktopUnavailableError) {
      const why: 'DesktopUnavailableError' = e.name;
      void why;
    }
  }
  void desktop;
  const name: string = await invoke<string>('plugin:app|name');
  const size = await invoke<{ width: number; height: number }>('plugin:window|inner_size', { label: 'main' });
  const area: number = size.width * size.height;

  const stop = await listen(BuiltinEvent.Resize, (e) => {
    const w: number = e.payload.width; // the built-in payload is known
    void w;
  });
  await stop();
  await once('halyx://theme-changed', (e) => {
    const theme: 'light' | 'dark' = e.payload;
    void theme;
  });
  await listen<{ count: number }>('counted', (e) => void e.payload.count, { target: 'main' });
  await listen('dropped', () => {}, { target: { kind: 'Window', label: 'main' } });
  await emit('greet', { a: 1 });
  await emitTo('main', 'greet');
  await emitTo({ kind: 'App' }, 'greet', null);

  const chunks: Uint8Array[] = [];
  const channel = new Channel<ArrayBuffer>((m) => chunks.push(new Uint8Array(m)));
  await invoke('stream', { channel });
  const src: string = convertFileSrc('/home/me/a picture.png');

  // @ts-expect-error a target kind the bridge does not know
  await emitTo({ kind: 'Everyone' }, 'greet');
  // @ts-expect-error the built-in resize payload has no "depth"
  await listen(BuiltinEvent.Resize, (e) => void e.payload.depth);
  void [name, area, src];
}
void page;

// The command functions: arguments and answers typed from the command tables.
async function typedCommands(): Promise<void> {
  const inner = await commands.window.innerSize();
  const width: number = inner.width;
  const named = await commands.window.innerSize({ label: 'main' });
  await commands.window.setTitle({ value: 'Hello' });
  await commands.window.setSize({ label: null, value: { Logical: { width: 800, height: 600 } } });
  await commands.window.setMinSize({ value: null });
  const monitor: Monitor | null = await commands.window.currentMonitor();
  const folder: string = await commands.path.resolveDirectory({ directory: BaseDirectory.AppData, path: 'x.json' });
  const options: WindowOptions = { label: 'second', url: 'second.html', width: 400, height: 300 };
  await commands.webview.createWebviewWindow({ options });
  const chosen = new Channel<string>((id) => void id.length);
  const [menu] = await commands.menu.new({ kind: 'Menu', handler: chosen, options: { items: [{ text: 'Open', handler: chosen }] } });
  const items: MenuItemRef[] = await commands.menu.items({ rid: menu, kind: 'Menu' });
  await commands.menu.popup({ rid: menu, kind: 'Menu', at: { Logical: { x: 10, y: 20 } } });
  await commands.resources.close({ rid: menu });
  const rid: number = await commands.image.new({ rgba: [0, 0, 0, 255], width: 1, height: 1 });

  // @ts-expect-error setTitle needs its value
  await commands.window.setTitle({});
  // @ts-expect-error a size is Logical or Physical
  await commands.window.setSize({ value: { width: 800, height: 600 } });
  // @ts-expect-error a folder is one of the known codes
  await commands.path.resolveDirectory({ directory: 99 });
  // @ts-expect-error an item kind the menus do not know
  await commands.menu.items({ rid: menu, kind: 'Button' });
  // @ts-expect-error a getter answers a size, not a string
  const wrong: string = await commands.window.outerSize();
  // @ts-expect-error the event plugin's commands are listen(), emit() and the rest
  void commands.event;
  void [width, named, monitor, folder, items, rid, wrong];
}
void typedCommands;
