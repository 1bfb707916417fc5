// The template package's bridge object: one request on its way at a time,
// answers matched to their requests, native events passed on.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const bridge = require(path.join(__dirname, '../../resources/marrowcap/js/api.js'));

// A page with a fake navigation hook and timers the test moves by hand.
function fakePage() {
  const sent = [];
  let now = 0;
  let nextTimer = 1;
  const timers = new Map();
  const api = bridge.createApi({
    navigate: (url) => sent.push(url),
    setTimeout: (fn, ms) => {
      const id = nextTimer++;
      timers.set(id, { fn, due: now + ms });
      return id;
    },
    clearTimeout: (id) => timers.delete(id)
  });
  function advance(ms) {
    now += ms;
    for (const [id, timer] of [...timers].sort((a, b) => a[1].due - b[1].due)) {
      if (timer.due <= now && timers.has(id)) {
        timers.delete(id);
        timer.fn();
      }
    }
  }
  return { api, sent, advance };
}

function requestId(url) {
  return new URL(url.replace('zz://', 'http://zz/')).searchParams.get('requestId');
}

test('requests go out one at a time, each after the previous queueReady', () => {
  const { api, sent } = fakePage();
  api.request('DataCommand.getItemByDigest', { digest: 'd1' });
  api.request('CacheCommand.load', { key: 'fontSize' });
  api.request('NativeUICommand.metric', { metric: '/a' }, { answer: false });
  assert.deepEqual(sent, ['zz://DataCommand.getItemByDigest?requestId=1&digest=d1']);
  api.queueReady();
  assert.equal(sent.length, 2);
  assert.equal(sent[1], 'zz://CacheCommand.load?requestId=2&key=fontSize');
  // A second queueReady for the same request sends only the next one.
  api.queueReady();
  api.queueReady();
  assert.equal(sent.length, 3);
  assert.equal(api.queuedCount(), 0);
});

test('a queue the native side never releases moves on after a pause', () => {
  const { api, sent, advance } = fakePage();
  api.request('A.one');
  api.request('A.two');
  advance(bridge.QUEUE_STALL_MS - 1);
  assert.equal(sent.length, 1);
  advance(1);
  assert.equal(sent.length, 2);
});

test('arguments are percent-encoded and arrays give one pair per element', () => {
  assert.equal(
    bridge.commandURL('DataCommand.getItemsByTag', '7', { tag: 'a b&c', list: ['x', 'y+z'], skip: null }),
    'zz://DataCommand.getItemsByTag?requestId=7&tag=a%20b%26c&list=x&list=y%2Bz'
  );
});

test('answers reach their own request, decoded', async () => {
  const { api, sent } = fakePage();
  const item = api.request('DataCommand.getItem', { id: '3' });
  api.queueReady();
  const saved = api.request('SavedItemCommand.isSavedItem', { digest: 'd' });
  api.queueReady();
  const missing = api.request('CacheCommand.load', { key: 'k' });
  api.queueReady();
  const text = api.request('FormatCommand.formatDate', { time: '1' });
  api.queueReady();
  const loose = api.request('CacheCommand.load', { key: 'page' });

  const cases = [
    // [request index, payload as the native side sends it]
    [2, null],
    [1, 'true'],
    [0, '%7B%22title%22%3A%22Bridge%20opens%22%2C%22id%22%3A3%7D'],
    [3, 'Monday%2C%20May%201%2C%202024%20-%209%3A00am'],
    // Encoded by a page-side encoder, which leaves "." as it is.
    [4, '%7B%22u%22%3A%22i.jpg%22%7D']
  ];
  for (const [index, payload] of cases) {
    api.clientCallback(requestId(sent[index]), payload);
  }
  assert.deepEqual(await item, { title: 'Bridge opens', id: 3 });
  assert.equal(await saved, true);
  assert.equal(await missing, null);
  assert.equal(await text, 'Monday, May 1, 2024 - 9:00am');
  assert.deepEqual(await loose, { u: 'i.jpg' });
  assert.equal(api.pendingCount(), 0);
});

test('failures reject with a code and a message', async () => {
  const { api, sent } = fakePage();
  const found = api.request('DataCommand.getItem', { id: '9' });
  api.queueReady();
  const aborted = api.request('NativeUICommand.sendEmail');
  api.queueReady();
  const bare = api.request('AdCommand.getAdConfig');

  api.clientErrorCallback(requestId(sent[0]), '{"message":"Couldn\'t find content item","code":1}');
  api.clientErrorCallback(requestId(sent[1]), '{"code":2}');
  api.clientErrorCallback(requestId(sent[2]), null);
  await assert.rejects(found, { code: 1, message: "Couldn't find content item" });
  await assert.rejects(aborted, { code: 2 });
  await assert.rejects(bare, { code: 1, message: 'Unknown Error' });
});

test('answers for unknown or settled requests are ignored', async () => {
  const { api, sent } = fakePage();
  const first = api.request('DataCommand.getItem', { id: '1' });
  api.clientCallback('999', '"stray"');
  api.clientCallback(requestId(sent[0]), '"first"');
  api.clientErrorCallback(requestId(sent[0]), '{"code":1}');
  assert.equal(await first, 'first');
});

test('a request that is never answered fails after the answer timeout', async () => {
  const { api, advance } = fakePage();
  const lost = api.request('DataCommand.getRootItem');
  api.queueReady();
  advance(bridge.ANSWER_TIMEOUT_MS);
  await assert.rejects(lost, { code: -1 });
  assert.equal(api.pendingCount(), 0);
});

test('commands without an answer settle once sent', async () => {
  const { api, sent } = fakePage();
  api.request('A.first');
  let done = false;
  const report = api.request('NativeUICommand.viewUpdated', { next: 'd2' }, { answer: false }).then(() => {
    done = true;
  });
  await Promise.resolve();
  assert.equal(done, false);
  api.queueReady();
  await report;
  assert.equal(sent[1], 'zz://NativeUICommand.viewUpdated?requestId=2&next=d2');
  assert.equal(api.pendingCount(), 1);
});

test('native events reach their listeners; unknown buttons do not', () => {
  const { api } = fakePage();
  const heard = [];
  api.on('foreground', () => heard.push('foreground'));
  api.on('background', () => heard.push('background'));
  api.on('nativeButton', (name) => heard.push(name));
  api.on('nativeButton', () => {
    throw new Error('a faulty listener');
  });
  const consoleError = console.error;
  console.error = () => {};
  try {
    api.fireForeground();
    api.fireNativeButton('Next');
    api.fireNativeButton('Previous');
    api.fireNativeButton('Larger');
    api.fireNativeButton('Smaller');
    api.fireNativeButton('Explode');
    api.fireBackground();
  } finally {
    console.error = consoleError;
  }
  assert.deepEqual(heard, ['foreground', 'Next', 'Previous', 'Larger', 'Smaller', 'background']);
});
