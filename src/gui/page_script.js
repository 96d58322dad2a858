// The page view's script, injected at the start of every page.
// It reports to the program what the design needs of the view; the program answers through
// its own calls (window.cdmenu below). CDMENU_KIND is "info" (the main window's page view)
// or "tester" (the tester's), set in front of this text.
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
  document.addEventListener("keyup", (event) => {
    post({t: "key", code: event.keyCode, ctrl: event.ctrlKey, shift: event.shiftKey,
          alt: event.altKey});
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
    // Copying is the program's: Ctrl+C reaches it as a key release.
    document.addEventListener("copy", (event) => event.preventDefault(), true);
    document.addEventListener("cut", (event) => event.preventDefault(), true);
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
    // The links and form controls of the page with their places in the view (for the GUI
    // tests' trace).
    links() {
      const result = [];
      for (const e of document.querySelectorAll("a[href], area[href], input, select, textarea")) {
        const r = e.getBoundingClientRect();
        const item = e.hasAttribute("href") ? {href: e.getAttribute("href")}
                                            : {control: e.type, name: e.name || ""};
        Object.assign(item, {x: Math.round(r.left), y: Math.round(r.top),
                             w: Math.round(r.width), h: Math.round(r.height)});
        result.push(item);
      }
      return JSON.stringify(result);
    },
  };
})();
