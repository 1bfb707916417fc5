/*
 * Puts an item on the page. Texts go in as text; the story body, which comes
 * from the feeds, is rebuilt from an allow-list of elements and attributes,
 * so markup in a feed can never run script in a page that may call every
 * native command.
 */
(function (root, factory) {
  'use strict';
  if (typeof module === 'object' && module.exports) {
    module.exports = factory();
  } else {
    root.VelmoRender = factory();
  }
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  var ALLOWED_ELEMENTS = {
    P: 1, BR: 1, A: 1, EM: 1, STRONG: 1, B: 1, I: 1, U: 1, SMALL: 1, SPAN: 1, Q: 1, CITE: 1,
    SUB: 1, SUP: 1, UL: 1, OL: 1, LI: 1, BLOCKQUOTE: 1, H2: 1, H3: 1, H4: 1, FIGURE: 1,
    FIGCAPTION: 1, IMG: 1, HR: 1, ABBR: 1, TIME: 1
  };
  // Elements whose content is dropped along with them.
  var DROPPED_ELEMENTS = { SCRIPT: 1, STYLE: 1, IFRAME: 1, OBJECT: 1, EMBED: 1, TEMPLATE: 1, NOSCRIPT: 1 };
  var HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';
  var LINK_SCHEMES = /^(https?:|mailto:|tel:)/i;
  var IMAGE_SCHEMES = /^https?:/i;

  function safeAddress(value, pattern) {
    var text = String(value || '').trim();
    return pattern.test(text) ? text : null;
  }

  function copyAllowed(source, target, doc) {
    Array.prototype.forEach.call(source.childNodes, function (node) {
      if (node.nodeType === 3) {
        target.appendChild(doc.createTextNode(node.nodeValue));
        return;
      }
      if (node.nodeType !== 1) {
        return;
      }
      // SVG and MathML names keep their case (an SVG "script" is no
      // "SCRIPT"), so names are compared in capitals, and only HTML
      // elements are kept as themselves.
      var name = String(node.localName || node.nodeName).toUpperCase();
      if (DROPPED_ELEMENTS[name]) {
        return;
      }
      if (!ALLOWED_ELEMENTS[name] || node.namespaceURI !== HTML_NAMESPACE) {
        // Unknown wrappers (div, section, font, svg, ...) keep their content.
        copyAllowed(node, target, doc);
        return;
      }
      var copy = doc.createElement(name.toLowerCase());
      if (name === 'A') {
        var href = safeAddress(node.getAttribute('href'), LINK_SCHEMES);
        if (href) {
          copy.setAttribute('href', href);
        }
      } else if (name === 'IMG') {
        var src = safeAddress(node.getAttribute('src'), IMAGE_SCHEMES);
        if (!src) {
          return;
        }
        copy.setAttribute('src', src);
        copy.setAttribute('alt', node.getAttribute('alt') || '');
        copy.setAttribute('loading', 'lazy');
      } else if (name === 'ABBR' && node.getAttribute('title')) {
        copy.setAttribute('title', node.getAttribute('title'));
      }
      copyAllowed(node, copy, doc);
      target.appendChild(copy);
    });
  }

  // The body fragment as a clean document fragment.
  function sanitizedFragment(html, doc) {
    var parsed = new DOMParser().parseFromString('<body>' + String(html || '') + '</body>', 'text/html');
    var fragment = doc.createDocumentFragment();
    copyAllowed(parsed.body, fragment, doc);
    return fragment;
  }

  function byId(doc, id) {
    return doc.getElementById(id);
  }

  function setText(element, text) {
    element.textContent = text || '';
    element.hidden = !text;
  }

  function isoDate(seconds) {
    var value = Number(seconds);
    if (!value) {
      return '';
    }
    return new Date(value * 1000).toISOString();
  }

  /*
   * view: {layout, item, title, date, videoAddress}. The breaking-news page
   * takes its headline and date from the address ("title", "date").
   */
  function renderItem(doc, view) {
    var item = view.item || {};
    var layout = view.layout;
    doc.body.setAttribute('data-layout', layout);

    setText(byId(doc, 'kicker'), layout === 'breaking' ? 'Breaking News' : layout === 'video' ? 'Video' : '');
    var headline = layout === 'breaking' && view.title ? view.title : item.title;
    byId(doc, 'headline').textContent = headline || '';
    doc.title = headline ? headline + ' · Velmo' : 'Velmo';
    setText(byId(doc, 'subtitle'), layout === 'story' || layout === 'video' ? item.subtitle : '');

    var showByline = layout !== 'about';
    setText(byId(doc, 'source'), showByline ? item.source : '');
    var date = byId(doc, 'date');
    var dateText = layout === 'breaking' && view.date ? view.date : item.date;
    setText(date, showByline ? dateText : '');
    if (item.pub_date && layout !== 'breaking') {
      date.setAttribute('datetime', isoDate(item.pub_date));
    } else {
      date.removeAttribute('datetime');
    }
    byId(doc, 'byline').hidden = !showByline || (!item.source && !dateText);

    var video = byId(doc, 'video');
    var player = byId(doc, 'video-player');
    var lead = byId(doc, 'lead');
    var leadImage = byId(doc, 'lead-image');
    var imageAddress = safeAddress(item.image_url, IMAGE_SCHEMES);
    var videoAddress = safeAddress(view.videoAddress, IMAGE_SCHEMES);
    if (videoAddress) {
      player.setAttribute('src', videoAddress);
      if (imageAddress) {
        player.setAttribute('poster', imageAddress);
      } else {
        player.removeAttribute('poster');
      }
      player.setAttribute('aria-label', 'Video: ' + (item.title || ''));
      setText(byId(doc, 'video-caption'), item.excerpt);
      video.hidden = false;
    } else {
      player.pause && player.pause();
      player.removeAttribute('src');
      video.hidden = true;
    }
    if (imageAddress && !videoAddress && layout !== 'about') {
      leadImage.setAttribute('src', imageAddress);
      leadImage.setAttribute('alt', item.image_caption || '');
      setText(byId(doc, 'lead-caption'), item.image_caption);
      lead.hidden = false;
    } else {
      leadImage.removeAttribute('src');
      lead.hidden = true;
    }

    var body = byId(doc, 'body');
    while (body.firstChild) {
      body.removeChild(body.firstChild);
    }
    if (item.html_fragment) {
      body.appendChild(sanitizedFragment(item.html_fragment, doc));
    } else if (item.excerpt && !videoAddress) {
      var paragraph = doc.createElement('p');
      paragraph.textContent = item.excerpt;
      body.appendChild(paragraph);
    }

    var sourceLink = byId(doc, 'source-link');
    var sourceAddress = layout === 'story' || layout === 'video' ? safeAddress(item.source_url, IMAGE_SCHEMES) : null;
    if (sourceAddress) {
      sourceLink.setAttribute('href', sourceAddress);
      sourceLink.parentNode.hidden = false;
    } else {
      sourceLink.removeAttribute('href');
      sourceLink.parentNode.hidden = true;
    }

    byId(doc, 'save-link').hidden = layout === 'breaking' || layout === 'about';
    byId(doc, 'share-link').hidden = layout === 'about';
    byId(doc, 'saved-note').hidden = !item.saved_item;

    byId(doc, 'story').hidden = false;
  }

  function showStatus(doc, text, isError) {
    var status = byId(doc, 'status');
    status.textContent = text || '';
    status.hidden = !text;
    status.setAttribute('role', isError ? 'alert' : 'status');
    status.className = isError ? 'status status-error' : 'status';
    if (isError) {
      byId(doc, 'story').hidden = true;
    }
  }

  function applyFontSize(doc, size) {
    // Everything on the page is sized in rem, so the root size scales it all.
    doc.documentElement.style.fontSize = (size / 16) * 100 + '%';
  }

  function applyTheme(doc, theme) {
    if (theme === 'dark' || theme === 'light') {
      doc.documentElement.setAttribute('data-theme', theme);
    } else {
      doc.documentElement.removeAttribute('data-theme');
    }
  }

  return {
    renderItem: renderItem,
    showStatus: showStatus,
    applyFontSize: applyFontSize,
    applyTheme: applyTheme,
    sanitizedFragment: sanitizedFragment
  };
});
