// A page written against the page API: compiled with tsc --strict, so the declarations must accept what
// pages write and refuse what they must not.
import { BuiltinEvent, Channel, convertFileSrc, emit, emitTo, invoke, listen, once } from '@quorvane/page-api';

async function page(): Promise<void> {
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
