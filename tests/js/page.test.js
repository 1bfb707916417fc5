// What the story page reads from its address and reports back.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const Page = require(path.join(__dirname, '../../resources/marrowcap/js/page.js'));

test('the address query as the viewer writes it', () => {
  const params = Page.parseQuery(
    '?history=NO&digest=ab%2Ecd&w=320&h=504&pd=2.0&dw=320&dh=568&list=d1&list=d2&list=d3'
  );
  assert.equal(params.digest, 'ab.cd');
  assert.equal(params.history, 'NO');
  assert.deepEqual(params.list, ['d1', 'd2', 'd3']);
  assert.deepEqual(Page.viewport(params), { width: 320, height: 504, scale: 2, wide: false });
  assert.deepEqual(Page.parseQuery('?list=only').list, ['only']);
  assert.equal(Page.parseQuery('?title=A%20b+c').title, 'A b+c');
  assert.equal(Page.parseQuery('?bad=%E0%A4%A').bad, '%E0%A4%A');
});

test('the item is asked for by key, then digest, then id', () => {
  const cases = [
    ['?key=breakingnewstemplate&digest=d', 'DataCommand.getItemByAppUniqueName', { key: 'breakingnewstemplate' }],
    ['?digest=d1&id=4', 'DataCommand.getItemByDigest', { digest: 'd1' }],
    ['?id=4', 'DataCommand.getItem', { id: '4' }],
    ['?digest=d1&search_item=YES', 'CloudSearchCommand.getItemByDigest', { digest: 'd1' }],
    ['?id=4&search_item=YES', 'CloudSearchCommand.getItem', { id: '4' }]
  ];
  for (const [query, command, args] of cases) {
    assert.deepEqual(Page.itemRequest(Page.parseQuery(query)), { command, args }, query);
  }
  assert.equal(Page.itemRequest(Page.parseQuery('?w=320')), null);
});

test('next and previous come from the list around the current digest', () => {
  const list = ['d1', 'd2', 'd3'];
  assert.deepEqual(Page.neighbours(list, 'd1'), { next: 'd2' });
  assert.deepEqual(Page.neighbours(list, 'd2'), { next: 'd3', previous: 'd1' });
  assert.deepEqual(Page.neighbours(list, 'd3'), { previous: 'd2' });
  assert.deepEqual(Page.neighbours(list, 'elsewhere'), {});
  assert.deepEqual(Page.neighbours(undefined, 'd1'), {});
});

test('the report carries neighbours, metric and font range', () => {
  assert.deepEqual(
    Page.viewUpdate({ list: ['d1', 'd2'], digest: 'd1', fontSize: 18, metric: '/@section@/story/d1' }),
    { next: 'd2', metric: '/@section@/story/d1', fontSize: '18', fontMin: '14', fontMax: '26' }
  );
  // A font change is a settings update: no metric, so no second page view.
  assert.deepEqual(
    Page.viewUpdate({ list: [], digest: 'd1', fontSize: 40, metric: '/x', settingsUpdated: true }),
    { settingsUpdated: 'true', fontSize: '26', fontMin: '14', fontMax: '26' }
  );
});

test('font steps stay within the range', () => {
  const cases = [
    [16, 'Larger', 18],
    [26, 'Larger', 26],
    [14, 'Smaller', 14],
    ['20', 'Smaller', 18],
    ['junk', 'Larger', 18],
    [17, 'Other', 17]
  ];
  for (const [size, button, expected] of cases) {
    assert.equal(Page.stepFont(size, button), expected, `${size} ${button}`);
  }
});

test('layout, video address and metric follow the item', () => {
  const story = { digest: 'd1', app_unique_key: '' };
  const video = { digest: 'v1', extra_data: '{"video":{"iphone":{"high":"https://m/h.mp4","low":"https://m/l.mp4"}}}' };
  const cases = [
    [null, {}, story, 'story', '/@section@/story/d1'],
    [null, {}, video, 'video', '/@section@/video/v1'],
    [null, { key: 'breakingnewstemplate' }, { app_unique_key: 'breakingnewstemplate' }, 'breaking', '/breakingnews/template'],
    [null, { key: 'about_partner' }, { app_unique_key: 'about_partner' }, 'about', '/@section@/about/about_partner'],
    ['about', {}, story, 'about', '/@section@/about/page']
  ];
  for (const [forced, params, item, layout, metric] of cases) {
    assert.equal(Page.layoutFor(forced, params, item), layout);
    assert.equal(Page.metricFor(layout, item), metric);
  }
  assert.equal(Page.videoAddress(video), 'https://m/h.mp4');
  assert.equal(Page.videoAddress({ extra_data: '{"video":"https://m/v.mp4"}' }), 'https://m/v.mp4');
  assert.equal(Page.videoAddress({ extra_data: '{"video":{"iphone":"https://m/p.mp4"}}' }), 'https://m/p.mp4');
  assert.equal(Page.videoAddress({ extra_data: 'not json' }), null);
  assert.equal(Page.videoAddress({}), null);
});
