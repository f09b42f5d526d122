// Which kind of chooser a file input asks for. The engine's request for files says nothing of folders,
// so this script, in the bridge's own world and in every frame, tells the application the kind of the
// file input a click activates, just before the engine's request for it: a folder for an input with
// `webkitdirectory`, files otherwise. Keyboard activation, a label's click and the page's own
// input.click() all arrive as a click on the input. Nothing here is secret, and the most a page can
// make it say is what a click on one of its own inputs says.
(function () {
  'use strict';
  // One instance per document, whatever runs its scripts again (document.open).
  if (Object.prototype.hasOwnProperty.call(document, 'halyxFileInputs')) return;
  Object.defineProperty(document, 'halyxFileInputs', { value: true });

  const handler = window.webkit.messageHandlers['halyx-file-input'];
  const post = handler.postMessage;
  const apply = Reflect.apply;
  const setTimer = window.setTimeout;
  const Input = window.HTMLInputElement;

  window.addEventListener('click', (event) => {
    // The input itself, also inside an open shadow tree; one in a closed tree is seen as its host.
    const input = event.composedPath()[0];
    if (!(input instanceof Input) || input.type !== 'file') return;
    apply(post, handler, [input.hasAttribute('webkitdirectory') ? 'folder' : 'files']);
    // The engine asks during the click's default action, before this timer runs: a click whose
    // default action the page prevented leaves nothing behind for a later request.
    setTimer(() => apply(post, handler, ['none']), 0);
  }, true);
})();
