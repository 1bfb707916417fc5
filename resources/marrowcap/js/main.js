/*
 * The story page: reads its address, asks the native side for the item,
 * shows it and reports back; follows the native previous/next and font
 * buttons and the return to the foreground. The same script serves the
 * breaking-news and about pages.
 */
(function () {
  'use strict';

  var Page = window.VelmoPage;
  var Render = window.VelmoRender;
  var doc = document;

  var Api = window.VelmoBridge.createApi({
    navigate: function (url) {
      window.location.href = url;
    }
  });
  // The native side calls these names in the page's global scope.
  window.Api = Api;

  var params = Page.parseQuery(window.location.search);
  var forcedLayout = doc.body.getAttribute('data-page');
  var state = {
    list: params.list || [],
    digest: Page.single(params.digest),
    item: null,
    layout: 'story',
    fontSize: Page.FONT.initial,
    loads: 0
  };

  // The native side reads this after the reader taps a font link.
  window.lastFontSize = function () {
    return state.fontSize;
  };

  function setFont(size, report) {
    state.fontSize = Page.clampFont(size);
    Render.applyFontSize(doc, state.fontSize);
    if (report) {
      Api.request('CacheCommand.save', { key: 'fontSize', value: String(state.fontSize) }, { answer: false });
      Api.request('NativeUICommand.viewUpdated',
        Page.viewUpdate({ list: state.list, digest: state.digest, fontSize: state.fontSize, settingsUpdated: true }),
        { answer: false });
    }
  }

  function report() {
    Api.request('NativeUICommand.viewUpdated',
      Page.viewUpdate({
        list: state.list,
        digest: state.digest,
        fontSize: state.fontSize,
        metric: Page.metricFor(state.layout, state.item)
      }),
      { answer: false });
  }

  function show(item) {
    state.item = item;
    if (item.digest) {
      state.digest = item.digest;
    }
    state.layout = Page.layoutFor(forcedLayout, params, item);
    Render.renderItem(doc, {
      layout: state.layout,
      item: item,
      title: Page.single(params.title),
      date: Page.single(params.date),
      videoAddress: Page.videoAddress(item)
    });
    Render.showStatus(doc, '');
    window.scrollTo(0, 0);
    report();
  }

  function load(request) {
    var ticket = ++state.loads;
    if (!request) {
      Render.showStatus(doc, 'This page has nothing to show.', true);
      return;
    }
    Render.showStatus(doc, 'Loading…');
    Api.request(request.command, request.args).then(function (item) {
      if (ticket !== state.loads) {
        return;
      }
      if (!item || typeof item !== 'object') {
        Render.showStatus(doc, 'This story is no longer available.', true);
        return;
      }
      show(item);
    }, function () {
      if (ticket === state.loads) {
        Render.showStatus(doc, 'This story is no longer available.', true);
      }
    }).catch(function (error) {
      console.error(error);
      Render.showStatus(doc, 'This page could not be shown.', true);
    });
  }

  function move(direction) {
    var around = Page.neighbours(state.list, state.digest);
    var digest = direction === 'Next' ? around.next : around.previous;
    if (!digest) {
      return;
    }
    state.digest = digest;
    load(Page.digestRequest(digest, params));
  }

  Api.on('nativeButton', function (name) {
    if (name === 'Next' || name === 'Previous') {
      move(name);
    } else {
      setFont(Page.stepFont(state.fontSize, name), true);
    }
  });

  Api.on('foreground', function () {
    // A story saved or removed elsewhere shows its state again.
    if (state.item && state.item.digest && state.layout !== 'breaking' && state.layout !== 'about') {
      Api.request('SavedItemCommand.isSavedItem', { digest: state.item.digest }).then(function (saved) {
        doc.getElementById('saved-note').hidden = !(saved === true || saved === 'true');
      }, function () {});
    }
  });

  Api.on('background', function () {
    var player = doc.getElementById('video-player');
    if (player && player.pause) {
      player.pause();
    }
  });

  // The font links change the size here; the native side then reads
  // lastFontSize() and keeps it, and refuses the link's navigation.
  doc.getElementById('larger-link').addEventListener('click', function () {
    setFont(Page.stepFont(state.fontSize, 'Larger'), true);
  });
  doc.getElementById('smaller-link').addEventListener('click', function () {
    setFont(Page.stepFont(state.fontSize, 'Smaller'), true);
  });

  var viewport = Page.viewport(params);
  doc.documentElement.classList.toggle('wide', viewport.wide);
  Render.applyTheme(doc, Page.single(params.theme));

  Api.request('CacheCommand.load', { key: 'fontSize' }).then(function (size) {
    if (size !== null && size !== undefined) {
      setFont(size, false);
    }
  }, function () {});
  load(Page.itemRequest(params));
})();
