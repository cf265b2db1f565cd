// The page for use offline: its service worker keeps this version of the
// page's files in the browser. A new version is found on a later visit; once
// its worker has taken over, the page says so, and a reload starts it.
'use strict';

(function () {
  const notice = document.getElementById('update');
  const reloadButton = document.getElementById('update-reload');
  const noticeText = document.getElementById('update-text');

  if (!('serviceWorker' in navigator)) return;
  // The longest a first visit waits after the load before its worker is registered.
  const REGISTER_WITHIN_MS = 1000;
  // The worker that answers the page now may be a newer one than the one
  // that served it, whenever it took over: before this script ran or after.
  const worker = navigator.serviceWorker;
  worker.addEventListener('message', e => {
    if (!e.data || !e.data.version || e.data.version === MOSAIKO_VERSION) return;
    noticeText.textContent = 'A new version of Mosaiko is installed. Reload the page to use it ' +
      '(save your picture first).';
    notice.hidden = false;
  });
  const askVersion = () => worker.controller && worker.controller.postMessage('version');
  worker.addEventListener('controllerchange', askVersion);
  askVersion();
  reloadButton.addEventListener('click', () => location.reload());

  // Registered once the page has loaded, so the worker's downloads do not
  // slow the first start. A later visit looks for a new version at once:
  // the browser's own look on a visit may come late or not at all.
  const laterVisit = worker.controller !== null;
  // The browser asks for the tab's and the app's icons on its own, just
  // after the load; a worker installing before that would fetch them beside
  // it, and the browser would then ask the server again. So the worker comes
  // once the browser is idle after the load (a moment later where it cannot
  // tell).
  const afterLoad = () => new Promise(resolve => {
    if ('requestIdleCallback' in window) requestIdleCallback(resolve, { timeout: REGISTER_WITHIN_MS });
    else setTimeout(resolve, REGISTER_WITHIN_MS);
  });
  window.addEventListener('load', async () => {
    try {
      if (!laterVisit) await afterLoad();
      // The worker keeps the build of the program that the page runs (index.html).
      const registration = await worker.register(window.mosaikoFallback ? 'sw.js?fallback' : 'sw.js');
      if (laterVisit) await registration.update();
    } catch (err) {
      console.warn(`The page may not work offline: ${err.message}`);
    }
  });
})();
