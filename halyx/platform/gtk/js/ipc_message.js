// The web view's own first script: window.ipc forwards a message text to the "ipc" message channel.
Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: function (s) {
      window.webkit.messageHandlers.ipc.postMessage(s);
    },
  }),
});
