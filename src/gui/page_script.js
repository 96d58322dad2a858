// The page view's script, injected at the start of every page.
// It reports to the program what the design needs of the view; the program answers through
// its own calls (window.cdmenu below). CDMENU_KIND is "info" (the main window's page view)
// or "tester" (the tester's), and CDMENU_NAMES the names this page's picture links and pictures
// have for screen readers ({links: {href: name}, pictures: {src: name}}), set in front of it.
(function () {
  "use strict";
  const post = (message) => {
    try {
      window.webkit.messageHandlers.cdmenu.postMessage(message);
    } catch (e) {
    }
  };
  const info = CDMENU_KIND === "info";

  // Links: the href attribute exactly as written; the view never navigates itself.
  const linkOf = (node) => {
    for (; node; node = node.parentNode) {
      if (node.nodeType === 1 && (node.localName === "a" || node.localName === "area") &&
          node.hasAttribute("href")) {
        return node;
      }
    }
    return null;
  };
  const scrollToAnchor = (name) => {
    const target = document.getElementsByName(name)[0] || document.getElementById(name);
    if (target) target.scrollIntoView();
  };
  document.addEventListener("click", (event) => {
    const link = linkOf(event.target);
    if (!link) return;
    event.preventDefault();
    if (event.button !== 0) return;
    const href = link.getAttribute("href");
    if (info) {
      post({t: "link", href: href});
    } else if (href.startsWith("#")) {
      scrollToAnchor(href.substring(1));  // the tester's view follows anchors only
    }
  }, true);
  document.addEventListener("auxclick", (event) => {
    if (linkOf(event.target)) event.preventDefault();
  }, true);

  // Forms: action and fields in page order, the named submit button last; never sent.
  document.addEventListener("submit", (event) => {
    event.preventDefault();
    if (!info) return;
    const form = event.target;
    const fields = [];
    for (const element of form.elements) {
      if (!element.name || element.disabled) continue;
      const tag = element.localName;
      if (tag === "select") {
        for (const option of element.options) {
          if (option.selected) {
            fields.push(element.name + "=" +
                        (option.hasAttribute("value") ? option.value : option.text));
            if (!element.multiple) break;
          }
        }
      } else if (tag === "textarea") {
        fields.push(element.name + "=" + element.value);
      } else if (tag === "input") {
        const type = element.type;
        if (type === "submit" || type === "image" || type === "reset" || type === "button" ||
            type === "file") {
          continue;
        }
        if (type === "checkbox" || type === "radio") {
          if (element.checked) fields.push(element.name + "=" + element.value);
        } else {
          fields.push(element.name + "=" + element.value);
        }
      }
    }
    const submitter = event.submitter;
    if (submitter && submitter.name) fields.push(submitter.name + "=" + submitter.value);
    post({t: "submit", action: form.getAttribute("action") || "", fields: fields});
  }, true);

  // Keys, right clicks, the selection.
  // A key's release carries the modifiers held when it was pressed: many typists let go of
  // Ctrl before C, and the copy must not depend on the order.
  const heldAtPress = new Map();
  document.addEventListener("keydown", (event) => {
    heldAtPress.set(event.keyCode,
                    {ctrl: event.ctrlKey, shift: event.shiftKey, alt: event.altKey});
  }, true);
  document.addEventListener("keyup", (event) => {
    const held = heldAtPress.get(event.keyCode) || {};
    heldAtPress.delete(event.keyCode);
    post({t: "key", code: event.keyCode, ctrl: event.ctrlKey || !!held.ctrl,
          shift: event.shiftKey || !!held.shift, alt: event.altKey || !!held.alt});
  }, true);
  document.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    post({t: "rclick"});
  }, true);
  let lastSelection = "";
  document.addEventListener("selectionchange", () => {
    const selection = window.getSelection();
    const text = selection ? selection.toString() : "";
    if (text === lastSelection) return;
    lastSelection = text;
    post({t: "sel", text: text});
  });
  if (info) {
    // Copying the page's text is the program's: Ctrl+C reaches it as a key release. A form
    // field copies and cuts its own text as every text field does.
    const isField = (node) =>
        node && node.nodeType === 1 && (node.localName === "input" || node.localName === "textarea");
    const keepFromPage = (event) => {
      if (!isField(event.target) && !isField(document.activeElement)) event.preventDefault();
    };
    document.addEventListener("copy", keepFromPage, true);
    document.addEventListener("cut", keepFromPage, true);
  }

  // Names for screen readers; the page's text stays as the disc made it. A link of the
  // program's own pictures (install, folder, test) is named for what it does, a program's
  // picture by the program's name, and a link that shows nothing (no text, no picture) is
  // left out of the Tab order and hidden from screen readers.
  const showsNothing = (link) =>
      link.textContent.trim() === "" && !link.querySelector("img, input, object, svg, canvas");
  const nameThePage = () => {
    const names = typeof CDMENU_NAMES === "object" && CDMENU_NAMES ? CDMENU_NAMES : {};
    const linkNames = names.links || {};
    const pictureNames = names.pictures || {};
    for (const link of document.querySelectorAll("a[href]")) {
      const href = link.getAttribute("href");
      if (Object.prototype.hasOwnProperty.call(linkNames, href) &&
          link.textContent.trim() === "") {
        link.setAttribute("aria-label", linkNames[href]);
      } else if (showsNothing(link)) {
        link.setAttribute("tabindex", "-1");
        link.setAttribute("aria-hidden", "true");
      }
    }
    for (const picture of document.querySelectorAll("img[src]")) {
      const src = picture.getAttribute("src");
      if (Object.prototype.hasOwnProperty.call(pictureNames, src)) {
        picture.setAttribute("aria-label", pictureNames[src]);
      }
    }
  };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", nameThePage);
  } else {
    nameThePage();
  }

  // What the program calls.
  window.cdmenu = {
    clearSelection() {
      const selection = window.getSelection();
      if (selection) selection.removeAllRanges();
      lastSelection = "";
    },
    scrollToAnchor: scrollToAnchor,
    scrollTo(y) {
      window.scrollTo(0, y);
    },
    // The links and form controls of the page with their places in the view, and what they
    // say to screen readers (for the GUI tests' trace).
    links() {
      const result = [];
      for (const e of document.querySelectorAll("a[href], area[href], input, select, textarea")) {
        const r = e.getBoundingClientRect();
        const item = e.hasAttribute("href") ? {href: e.getAttribute("href")}
                                            : {control: e.type, name: e.name || ""};
        if (e.hasAttribute("aria-label")) item.label = e.getAttribute("aria-label");
        if (e.getAttribute("aria-hidden") === "true") item.hidden = e.tabIndex < 0;
        Object.assign(item, {x: Math.round(r.left), y: Math.round(r.top),
                             w: Math.round(r.width), h: Math.round(r.height)});
        result.push(item);
      }
      for (const e of document.querySelectorAll("img[aria-label]")) {
        const r = e.getBoundingClientRect();
        result.push({picture: e.getAttribute("aria-label"), x: Math.round(r.left),
                     y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height)});
      }
      return JSON.stringify(result);
    },
  };
})();
