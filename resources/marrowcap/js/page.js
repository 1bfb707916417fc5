/*
 * What the story page decides without touching the document: reading its
 * address, which command fetches the item, the neighbours in the list,
 * font steps, the layout, the metric and the report to the native side.
 */
(function (root, factory) {
  'use strict';
  if (typeof module === 'object' && module.exports) {
    module.exports = factory();
  } else {
    root.VelmoPage = factory();
  }
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  var FONT = { min: 14, max: 26, step: 2, initial: 16 };
  var BREAKING_KEY = 'breakingnewstemplate';

  function decode(text) {
    try {
      return decodeURIComponent(text);
    } catch (error) {
      return text;
    }
  }

  /*
   * "?a=1&list=d1&list=d2" → {a: '1', list: ['d1', 'd2']}. Values are
   * percent-decoded; a "+" stays a "+" (the native side writes blanks as
   * %20). A key given more than once becomes an array; "list" is always one.
   */
  function parseQuery(search) {
    var result = {};
    var text = String(search || '');
    if (text.charAt(0) === '?') {
      text = text.slice(1);
    }
    text = text.split('#')[0];
    text.split('&').forEach(function (piece) {
      if (!piece) {
        return;
      }
      var equals = piece.indexOf('=');
      var key = decode(equals < 0 ? piece : piece.slice(0, equals));
      var value = equals < 0 ? '' : decode(piece.slice(equals + 1));
      if (!Object.prototype.hasOwnProperty.call(result, key)) {
        result[key] = value;
      } else if (Array.isArray(result[key])) {
        result[key].push(value);
      } else {
        result[key] = [result[key], value];
      }
    });
    if (result.list !== undefined && !Array.isArray(result.list)) {
      result.list = [result.list];
    }
    return result;
  }

  function single(value) {
    if (Array.isArray(value)) {
      return value.length ? value[0] : undefined;
    }
    return value === '' ? undefined : value;
  }

  function isTrue(value) {
    return /^\s*[YyTt1-9]/.test(String(single(value) || ''));
  }

  // The command that fetches the item the address names: the key first
  // (sections, templates, about pages), then the digest, then the id.
  function itemRequest(params) {
    var search = isTrue(params.search_item);
    var key = single(params.key);
    var digest = single(params.digest);
    var id = single(params.id);
    if (key !== undefined) {
      return { command: 'DataCommand.getItemByAppUniqueName', args: { key: key } };
    }
    if (digest !== undefined) {
      return {
        command: search ? 'CloudSearchCommand.getItemByDigest' : 'DataCommand.getItemByDigest',
        args: { digest: digest }
      };
    }
    if (id !== undefined) {
      return { command: search ? 'CloudSearchCommand.getItem' : 'DataCommand.getItem', args: { id: id } };
    }
    return null;
  }

  function digestRequest(digest, params) {
    return {
      command: isTrue(params.search_item) ? 'CloudSearchCommand.getItemByDigest' : 'DataCommand.getItemByDigest',
      args: { digest: digest }
    };
  }

  // The digests around the current one in the list it was opened from.
  function neighbours(list, digest) {
    var digests = Array.isArray(list) ? list : [];
    var index = digest === undefined ? -1 : digests.indexOf(digest);
    if (index < 0) {
      return {};
    }
    var result = {};
    if (index + 1 < digests.length) {
      result.next = digests[index + 1];
    }
    if (index > 0) {
      result.previous = digests[index - 1];
    }
    return result;
  }

  function clampFont(size) {
    var value = parseInt(size, 10);
    if (isNaN(value)) {
      return FONT.initial;
    }
    return Math.min(FONT.max, Math.max(FONT.min, value));
  }

  // 'Larger' or 'Smaller' from the current size.
  function stepFont(size, button) {
    var current = clampFont(size);
    if (button === 'Larger') {
      return clampFont(current + FONT.step);
    }
    if (button === 'Smaller') {
      return clampFont(current - FONT.step);
    }
    return current;
  }

  // 'story', 'video', 'breaking' or 'about'. A page may force its layout.
  function layoutFor(forced, params, item) {
    if (forced === 'breaking' || forced === 'about') {
      return forced;
    }
    var key = (item && item.app_unique_key) || single(params.key) || '';
    if (key === BREAKING_KEY) {
      return 'breaking';
    }
    if (key.indexOf('about') === 0) {
      return 'about';
    }
    return item && videoAddress(item) ? 'video' : 'story';
  }

  // The video address from "extra_data": "video" as an address, as
  // {"iphone": address} or as {"iphone": {"high": ..., "low": ...}}.
  function videoAddress(item) {
    var extra = item && item.extra_data;
    if (typeof extra === 'string') {
      try {
        extra = JSON.parse(extra);
      } catch (error) {
        return null;
      }
    }
    var video = extra && extra.video;
    if (typeof video === 'string') {
      return video || null;
    }
    var phone = video && video.iphone;
    if (typeof phone === 'string') {
      return phone || null;
    }
    if (phone && typeof phone === 'object') {
      return phone.high || phone.low || null;
    }
    return null;
  }

  // "@section@" is filled in by the native side with the screen's ad area.
  function metricFor(layout, item) {
    var digest = (item && item.digest) || '';
    if (layout === 'breaking') {
      return '/breakingnews/' + (digest || 'template');
    }
    if (layout === 'about') {
      return '/@section@/about/' + ((item && item.app_unique_key) || 'page');
    }
    return '/@section@/' + (layout === 'video' ? 'video/' : 'story/') + digest;
  }

  // The arguments of "NativeUICommand.viewUpdated".
  function viewUpdate(state) {
    var args = {};
    var around = neighbours(state.list, state.digest);
    if (around.next) {
      args.next = around.next;
    }
    if (around.previous) {
      args.previous = around.previous;
    }
    if (state.settingsUpdated) {
      args.settingsUpdated = 'true';
    } else if (state.metric) {
      args.metric = state.metric;
    }
    args.fontSize = String(clampFont(state.fontSize));
    args.fontMin = String(FONT.min);
    args.fontMax = String(FONT.max);
    return args;
  }

  // The page's dimensions from the address, for the layout (tablet or phone).
  function viewport(params) {
    var width = parseInt(single(params.w), 10);
    var height = parseInt(single(params.h), 10);
    var scale = parseFloat(single(params.pd));
    return {
      width: isNaN(width) ? null : width,
      height: isNaN(height) ? null : height,
      scale: isNaN(scale) ? 1 : scale,
      wide: !isNaN(width) && width >= 600
    };
  }

  return {
    FONT: FONT,
    BREAKING_KEY: BREAKING_KEY,
    parseQuery: parseQuery,
    single: single,
    isTrue: isTrue,
    itemRequest: itemRequest,
    digestRequest: digestRequest,
    neighbours: neighbours,
    clampFont: clampFont,
    stepFont: stepFont,
    layoutFor: layoutFor,
    videoAddress: videoAddress,
    metricFor: metricFor,
    viewUpdate: viewUpdate,
    viewport: viewport
  };
});
