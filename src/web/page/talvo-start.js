// The first script of the served page, which the build puts into the page's head (its hash in the
// page's Content-Security-Policy), run before the rest of the page is parsed: starts compiling
// talvo.wasm as it arrives (the page's head asks for it first; the longest wait of the start,
// which talvo.js would only begin once every script has run), and hands the compiled module to
// talvo.js (Module.instantiateWasm). Opened from disk (file://) the browser lets the page fetch nothing,
// so it says instead how to open the page. Once the page has started, a service worker keeps the
// page's own files for a reload without a network (talvo-sw.js). The self-contained file carries
// the wasm in itself and has no use for this script.
'use strict';

var Module = window.Module || {};

(() => {
  if (location.protocol === 'file:') {
    Module.talvoFromDisk = true;
    document.addEventListener('DOMContentLoaded', () => {
      const mode = document.getElementById('mode');
      if (mode) {
        mode.textContent = '此页面是从磁盘直接打开的（file://），浏览器不允许它载入自己的程序文件。' +
          '请用网页服务器提供此文件夹（例如在此文件夹中运行 python3 -m http.server，再打开 http://localhost:8000/），' +
          '或打开独立文件 TalvoConfigTool.html，它可以直接从磁盘打开。';
        mode.dataset.problem = 'file';
      }
    });
    return;
  }
  const compiled = WebAssembly.compileStreaming(fetch('talvo.wasm'));
  compiled.catch(() => {});  // reported where it is used
  Module.instantiateWasm = (imports, receive) => {
    compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((error) => console.error('talvo.wasm could not be loaded:', error));
    return {};  // the exports come later, through receive
  };
  // Once the page has started and is idle: installing the worker fetches and keeps every file of
  // the page again, which on a computer of two cores made the window's start a tenth slower.
  if ('serviceWorker' in navigator) {
    const register = () => navigator.serviceWorker.register('talvo-sw.js').catch((error) => console.error(error));
    window.addEventListener('load', () => {
      if (window.requestIdleCallback) requestIdleCallback(register, { timeout: 5000 });
      else setTimeout(register, 1000);
    });
  }
})();
