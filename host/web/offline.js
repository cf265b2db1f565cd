// The page for use offline: its service worker keeps this version of the
// page's files in the browser. A new version is found on a later visit; once
// its worker has taken over, the page says so, and a reload starts it.
'use strict';

(function () {
  const notice = document.getElementById('update');
  const reloadButton = document.getElementById('update-reload');
  const noticeText = document.getElementById('update-text');

  if (!('serviceWorker' in navigator)) return;
  // A page that a worker already served had a version before this one.
  const hadWorker = navigator.serviceWorker.controller !== null;

  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!hadWorker) return;
    noticeText.textContent = 'A new version of Mosaiko is installed. Reload the page to use it ' +
      '(save your picture first).';
    notice.hidden = false;
  });
  reloadButton.addEventListener('click', () => location.reload());

  // Registered once the page has loaded, so the worker's downloads do not
  // slow the first start.
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(err => {
      console.warn(`The page will not work offline: ${err.message}`);
    });
  });
})();
