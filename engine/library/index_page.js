// Shows the controls and filters the rows as one types: each row is shown
// when every word typed is in its text (number, title, authors, date,
// status, "rfc2616" for the number alone).
//
// The browser lays out an off-screen group only once it learns, a frame
// later, that the group is in sight; a group it had in sight it lays out
// whole, though the filter has just pushed it far off screen, and every row
// hidden or shown costs a style change. So a keystroke touches the rows of
// the groups in sight only. A group whose rows change is set aside (hidden
// until found: skipped, yet found by the browser's search) with its rows as
// they were; the groups in sight are then brought up to date and drawn at
// once ("content-visibility: visible"). The rest are brought up to date a
// few at a time while the browser is idle, or when found or printed, and go
// back to the browser's care. A group without a row to show is hidden
// whole. While filtered, a group set aside is as high as its rows shown
// times --row: the height it had when last seen would leave pages of blank
// space after a narrowing.
//
// Any attribute or style written to a group costs a style update that grows
// with its rows, whether the group is drawn or not: over 9,000 rows, writing
// to every group took most of a keystroke. So a keystroke writes only to the
// groups from the top of the page to a few screens below the window; those
// further down, which nothing on screen depends on, wait (their rows and
// height as the filter left them before) until the browser is idle, the
// page scrolls near them, or it is printed.
(function () {
  var controls = document.getElementById("controls");
  var box = document.getElementById("filter");
  var hideObsoleted = document.getElementById("hide-obsoleted");
  // Only a library made with errata has this switch.
  var onlyErrata = document.getElementById("only-errata");
  var shown = document.getElementById("shown");
  var groups = Array.prototype.slice.call(document.querySelectorAll("tbody"));
  // Per row: its text, whether it is obsoleted, whether the filter shows it
  // (wanted) and whether the page does (drawn). Per group: the end of its
  // rows, its rows shown, whether its rows wait to be brought up to date
  // (stale), whether it waits to be set aside (changed), the height written
  // to it (sizes) and whether it waits for a keystroke's writes (waiting).
  var rows = [], texts = [], obsoleted = [], withErrata = [], wanted = [], drawn = [];
  var ends = [], counts = [], stale = [], changed = [], sizes = [], waiting = [];
  groups.forEach(function (group, g) {
    Array.prototype.forEach.call(group.rows, function (row) {
      rows.push(row);
      texts.push(((row.dataset.n ? "rfc" + row.dataset.n + " " : "") + row.textContent).toLowerCase());
      obsoleted.push(row.classList.contains("obsoleted"));
      withErrata.push(row.classList.contains("errata"));
      wanted.push(true);
      drawn.push(true);
    });
    ends.push(rows.length);
    counts.push(group.rows.length);
    stale.push(false);
    changed.push(false);
    sizes.push("");
    waiting.push(false);
    group.addEventListener("beforematch", function () { update(g); });
  });
  var applied = "0", filtered = false, settling = false, waitingCount = 0;
  var whenIdle = window.requestIdleCallback || function (callback) { return window.setTimeout(callback, 50); };
  function update(g) {
    for (var i = g > 0 ? ends[g - 1] : 0; stale[g] && i < ends[g]; i++) {
      if (wanted[i] !== drawn[i]) { rows[i].hidden = !wanted[i]; drawn[i] = wanted[i]; }
    }
    stale[g] = false;
  }
  function setAside(g) {
    var group = groups[g], hidden = counts[g] === 0 ? "" : "until-found";
    stale[g] = true;
    if (group.getAttribute("hidden") !== hidden) group.setAttribute("hidden", hidden);
    if (hidden && group.style.contentVisibility) group.style.removeProperty("content-visibility");
  }
  // Writes a keystroke's outcome to a group: set aside if its rows changed,
  // and its height while filtered.
  function write(g) {
    if (waiting[g]) { waiting[g] = false; waitingCount--; }
    if (changed[g]) { changed[g] = false; setAside(g); }
    var size = filtered ? "calc(" + counts[g] + " * var(--row))" : "";
    if (size === sizes[g]) return;
    sizes[g] = size;
    if (size) groups[g].style.containIntrinsicBlockSize = size;
    else groups[g].style.removeProperty("contain-intrinsic-block-size");
  }
  // Writes to the waiting groups near the window, again while writing to
  // them brings others near. A group hidden whole has no place on the page
  // and counts as near.
  function writeNear() {
    while (waitingCount > 0) {
      var near = [];
      for (var g = 0; g < groups.length; g++) {
        if (!waiting[g]) continue;
        var place = groups[g].getBoundingClientRect();
        if (place.bottom >= -window.innerHeight && place.top <= 2 * window.innerHeight) near.push(g);
      }
      if (near.length === 0) return;
      near.forEach(write);
    }
  }
  function isInSight(group) {
    var place = group.getBoundingClientRect();
    return place.bottom >= 0 && place.top <= window.innerHeight;
  }
  // Hands one group back to the browser; false when it had nothing to hand.
  // A group drawn in sight stays drawn: handing it back would have it laid
  // out again for nothing.
  function settle(g) {
    var group = groups[g];
    if (waiting[g]) write(g);
    if (group.getAttribute("hidden") === "until-found") {
      update(g);
      group.removeAttribute("hidden");
      return true;
    }
    if (group.style.contentVisibility === "visible" && !isInSight(group)) {
      group.style.removeProperty("content-visibility");
      return true;
    }
    return false;
  }
  function settleSome() {
    var done = 0;
    for (var g = 0, written = 0; g < groups.length && waitingCount > 0 && written < 24; g++) {
      if (waiting[g]) { write(g); written++; }
    }
    for (g = 0; waitingCount === 0 && g < groups.length && done < 4; g++) {
      if (settle(g)) done++;
    }
    if (done > 0 || waitingCount > 0) whenIdle(settleSome);
    else settling = false;
  }
  // Draws the groups in sight that are set aside, and with `all` those in
  // the browser's care too, which it would draw only in the next frame.
  // Waiting groups near the window are written first: one may be in sight
  // where the rows above are lower than --row.
  function drawGroupsInSight(all) {
    for (var more = true; more;) {
      writeNear();
      var bottom = window.innerHeight, inSight = [];
      for (var g = 0; g < groups.length; g++) {
        var group = groups[g];
        // The attribute, not the property: where hidden=until-found is
        // unknown, the property is true for a group set aside too.
        if (group.getAttribute("hidden") === "" || group.style.contentVisibility === "visible") continue;
        if (!all && group.getAttribute("hidden") !== "until-found") continue;
        var place = group.getBoundingClientRect();
        if (place.top > bottom) break;
        if (place.bottom >= 0) inSight.push(g);
      }
      inSight.forEach(function (g) {
        update(g);
        groups[g].removeAttribute("hidden");
        groups[g].style.contentVisibility = "visible";
      });
      more = inSight.length > 0;
    }
  }
  function apply() {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var hide = hideObsoleted.checked;
    var errataOnly = onlyErrata !== null && onlyErrata.checked;
    var query = (hide ? "1" : "0") + (errataOnly ? "1" : "0") + words.join(" ");
    if (query === applied) return;
    applied = query;
    // Where the groups start, read before anything is written, and a row's
    // height in pixels: the page is written down to `reach`, a few screens
    // below the window, as the groups' heights are expected to be.
    var top = groups.length > 0 ? groups[0].getBoundingClientRect().top : 0;
    var root = getComputedStyle(document.documentElement);
    var rowHeight = parseFloat(root.getPropertyValue("--row")) * parseFloat(root.fontSize);
    var reach = 3 * window.innerHeight;
    var count = 0;
    for (var g = 0, i = 0; g < groups.length; g++) {
      var inGroup = 0;
      for (; i < ends[g]; i++) {
        var show = !(hide && obsoleted[i]) && !(errataOnly && !withErrata[i]);
        for (var w = 0; show && w < words.length; w++) show = texts[i].indexOf(words[w]) >= 0;
        if (show !== wanted[i]) { wanted[i] = show; changed[g] = true; }
        if (show) inGroup++;
      }
      count += inGroup;
      counts[g] = inGroup;
    }
    filtered = count !== rows.length;
    for (g = 0; g < groups.length; g++) {
      if (top <= reach) {
        write(g);
      } else if (!waiting[g]) {
        waiting[g] = true;
        waitingCount++;
      }
      top += counts[g] * rowHeight;
    }
    shown.textContent = filtered ? count + " of " + rows.length + " shown" : "";
    drawGroupsInSight(true);
    if (!settling) { settling = true; whenIdle(settleSome); }
  }
  // Scrolling before the page is idle brings groups set aside or waiting
  // into sight.
  window.addEventListener("scroll", function () {
    if (settling) drawGroupsInSight(false);
  }, { passive: true });
  window.addEventListener("beforeprint", function () {
    groups.forEach(function (group, g) { settle(g); });
  });
  // The browser's search looks at every row: the groups still waiting for
  // a keystroke get it first (those whose rows change are set aside, and
  // brought up to date when the search reaches them).
  window.addEventListener("keydown", function (event) {
    var find = event.key === "F3" || ((event.ctrlKey || event.metaKey) && (event.key === "f" || event.key === "g"));
    for (var g = 0; find && waitingCount > 0 && g < groups.length; g++) {
      if (waiting[g]) write(g);
    }
  });
  box.addEventListener("input", apply);
  hideObsoleted.addEventListener("change", apply);
  if (onlyErrata !== null) onlyErrata.addEventListener("change", apply);
  controls.hidden = false;
  if (box.value || hideObsoleted.checked || (onlyErrata !== null && onlyErrata.checked)) apply();
})();
