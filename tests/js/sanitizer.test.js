// The story body from the feeds is rebuilt from an allow-list before it goes
// into a page that may call every native command: hostile markup must come
// out with nothing executable and nothing outside the list, also when the
// clean result is parsed once more.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

// Debian's node-jsdom and the modules it needs live in /usr/share/nodejs,
// which a Node.js from elsewhere does not search.
function loadJsdom() {
  try {
    return require('jsdom').JSDOM;
  } catch (error) {
    const Module = require('node:module');
    process.env.NODE_PATH = [process.env.NODE_PATH, '/usr/share/nodejs'].filter(Boolean).join(path.delimiter);
    Module._initPaths();
    try {
      return require('jsdom').JSDOM;
    } catch (again) {
      return null;
    }
  }
}
const JSDOM = loadJsdom();

const Render = require(path.join(__dirname, '../../resources/marrowcap/js/render.js'));

const ALLOWED = new Set([
  'p', 'br', 'a', 'em', 'strong', 'b', 'i', 'u', 'small', 'span', 'q', 'cite', 'sub', 'sup',
  'ul', 'ol', 'li', 'blockquote', 'h2', 'h3', 'h4', 'figure', 'figcaption', 'img', 'hr', 'abbr',
  'time'
]);
const ATTRIBUTES = { a: ['href'], img: ['src', 'alt', 'loading'], abbr: ['title'] };
const LINK = /^(https?:|mailto:|tel:)/i;
const IMAGE = /^https?:/i;

// Every problem of the fragment's tree, as text (none for a clean tree).
function problems(root) {
  const found = [];
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 1) {
        const name = child.localName;
        if (!ALLOWED.has(name) || child.namespaceURI !== 'http://www.w3.org/1999/xhtml') {
          found.push('element ' + name);
        }
        for (const attribute of Array.from(child.attributes)) {
          if (!(ATTRIBUTES[name] || []).includes(attribute.name)) {
            found.push('attribute ' + attribute.name + ' on ' + name);
          }
        }
        if (name === 'a' && child.hasAttribute('href') && !LINK.test(child.getAttribute('href'))) {
          found.push('link ' + child.getAttribute('href'));
        }
        if (name === 'img' && !IMAGE.test(child.getAttribute('src') || '')) {
          found.push('image ' + child.getAttribute('src'));
        }
        walk(child);
      } else if (child.nodeType !== 3) {
        found.push('node type ' + child.nodeType);
      }
    }
  };
  walk(root);
  return found;
}

const HOSTILE = [
  ['script element', '<p>a<script>alert(1)</script>b</p>', 'ab'],
  ['style element', '<style>body{display:none}</style><p>kept</p>', 'kept'],
  ['event handlers', '<p onclick="alert(1)" onmouseover="x()">text</p><img src="https://x/i.png" onerror="alert(1)">', 'text'],
  ['javascript link', '<a href="javascript:alert(1)">go</a>', 'go'],
  ['javascript link with blanks and case', '<a href=" JaVaScRiPt:alert(1)">go</a>', 'go'],
  ['entity-hidden javascript link', '<a href="jav&#x09;ascript:alert(1)">go</a>', 'go'],
  ['data link', '<a href="data:text/html,<script>alert(1)</script>">go</a>', 'go'],
  ['data image', '<img src="data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=">', ''],
  ['javascript image', '<img src="javascript:alert(1)">', ''],
  ['svg with script', '<svg><script>alert(1)</script><a xlink:href="javascript:alert(1)">s</a></svg>', 's'],
  ['svg onload', '<svg onload="alert(1)"><circle r="1"/></svg>', ''],
  ['mathml', '<math><mtext><a href="javascript:alert(1)">m</a></mtext></math>', 'm'],
  ['nested forms', '<form action="https://evil"><form><input name="x" value="v"><button formaction="javascript:alert(1)">b</button></form></form>', 'b'],
  ['iframe and object', '<iframe src="https://evil"></iframe><object data="x.swf"></object><embed src="x">', ''],
  ['style attribute', '<p style="background:url(javascript:alert(1))">s</p>', 's'],
  ['meta refresh and base', '<meta http-equiv="refresh" content="0;url=javascript:alert(1)"><base href="javascript:/">t', 't'],
  ['noscript reparse', '<noscript><p title="</noscript><img src=x onerror=alert(1)>"></noscript>', ''],
  ['comment breakout', '<!--<img src=x onerror=alert(1)>-->c', 'c'],
  ['template content', '<template><img src=x onerror=alert(1)></template>t', 't'],
  ['title attribute smuggling', '<abbr title="&quot;><img src=x onerror=alert(1)>">A</abbr>', 'A'],
  ['mxss through svg style', '<svg></p><style><a id="</style><img src=1 onerror=alert(1)>">', '">']
];

test('hostile body markup comes out clean and stays clean when parsed again', { skip: !JSDOM && 'jsdom is not installed' }, () => {
  const dom = new JSDOM('<!DOCTYPE html><body></body>');
  const doc = dom.window.document;
  global.DOMParser = dom.window.DOMParser;
  try {
    for (const [name, html, text] of HOSTILE) {
      const fragment = Render.sanitizedFragment(html, doc);
      assert.deepEqual(problems(fragment), [], name);
      assert.equal(fragment.textContent.includes('alert('), false, name);
      assert.equal(fragment.textContent.replace(/\s+/g, ''), text, name);

      // Once written into the page and read back, it is still the same.
      const holder = doc.createElement('div');
      holder.appendChild(fragment);
      const written = holder.innerHTML;
      const again = Render.sanitizedFragment(written, doc);
      const holderAgain = doc.createElement('div');
      holderAgain.appendChild(again);
      assert.deepEqual(problems(holderAgain), [], name + ' (parsed again)');
      assert.equal(holderAgain.innerHTML, written, name + ' (parsed again)');
    }
  } finally {
    delete global.DOMParser;
  }
});

test('allowed markup keeps its elements and safe addresses', { skip: !JSDOM && 'jsdom is not installed' }, () => {
  const dom = new JSDOM('<!DOCTYPE html><body></body>');
  const doc = dom.window.document;
  global.DOMParser = dom.window.DOMParser;
  try {
    const cases = [
      ['<p>One <em>two</em> <strong>three</strong></p>', '<p>One <em>two</em> <strong>three</strong></p>'],
      ['<div><section><p>wrapped</p></section></div>', '<p>wrapped</p>'],
      ['<a href="https://example.com/a" target="_blank" rel="x">l</a>', '<a href="https://example.com/a">l</a>'],
      ['<a href="mailto:a@example.com">m</a><a href="tel:+15550100">t</a>', '<a href="mailto:a@example.com">m</a><a href="tel:+15550100">t</a>'],
      ['<img src="http://example.com/i.jpg" alt="A" width="9">', '<img src="http://example.com/i.jpg" alt="A" loading="lazy">'],
      ['<abbr title="World Health Organization">WHO</abbr>', '<abbr title="World Health Organization">WHO</abbr>'],
      ['<a href="/relative">r</a>', '<a>r</a>']
    ];
    for (const [html, expected] of cases) {
      const holder = doc.createElement('div');
      holder.appendChild(Render.sanitizedFragment(html, doc));
      assert.equal(holder.innerHTML, expected, html);
    }
  } finally {
    delete global.DOMParser;
  }
});
