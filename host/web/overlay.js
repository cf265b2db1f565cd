// The canvases drawn over the display (the onion skin, the game colours,
// the brush's mark) and never into it: each lies exactly over the display's
// box, and follows it when the page's layout moves or sizes it.
'use strict';

(function () {
  const screen = document.getElementById('screen');
  const overlays = new Set();

  function place(overlay) {
    overlay.style.left = `${screen.offsetLeft}px`;
    overlay.style.top = `${screen.offsetTop}px`;
    overlay.style.width = screen.style.width;
    overlay.style.height = screen.style.height;
  }
  new ResizeObserver(() => overlays.forEach(place)).observe(screen);

  window.mosaikoOverlay = {
    // Puts `overlay` over the display now, and keeps it there from now on.
    follow(overlay) {
      overlays.add(overlay);
      place(overlay);
    },
  };
})();
