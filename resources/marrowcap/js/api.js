/*
 * The page's side of the command bridge.
 *
 * A request becomes a navigation to "zz://Family.action?requestId=N&...".
 * The native side refuses that navigation, runs the command and then calls
 * Api.queueReady(). Several location changes made in one task may collapse
 * into one, so only one request is on its way at a time: the next one goes
 * out after Api.queueReady() (or, should that never come, after a pause).
 *
 * Answers arrive as Api.clientCallback('N', payload) and
 * Api.clientErrorCallback('N', payload). A payload is null, plain text, or
 * text the native side percent-encoded; JSON text is parsed.
 *
 * Native events: Api.fireForeground(), Api.fireBackground() and
 * Api.fireNativeButton('Next' | 'Previous' | 'Larger' | 'Smaller').
 */
(function (root, factory) {
  'use strict';
  if (typeof module === 'object' && module.exports) {
    module.exports = factory();
  } else {
    root.VelmoBridge = factory();
  }
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // How long a sent request may hold the queue when the native side never
  // says it is ready again.
  var QUEUE_STALL_MS = 4000;
  // How long an answer is waited for before the request fails.
  var ANSWER_TIMEOUT_MS = 30000;
  var NATIVE_BUTTONS = ['Next', 'Previous', 'Larger', 'Smaller'];

  // Percent-encoded text holds nothing but these (the native side's safe
  // encoding leaves even fewer); JSON text always holds a quote or a brace.
  var ENCODED_TEXT = /^[A-Za-z0-9\-_.!~*'()%]*$/;

  function decodePayload(payload) {
    if (payload === null || payload === undefined) {
      return null;
    }
    var text = String(payload);
    if (text.indexOf('%') >= 0 && ENCODED_TEXT.test(text)) {
      try {
        text = decodeURIComponent(text);
      } catch (error) {
        // Not percent-encoding after all: keep the text as it came.
      }
    }
    try {
      return JSON.parse(text);
    } catch (error) {
      return text;
    }
  }

  // A failure answer as {code, message}: a dictionary keeps its entries,
  // anything else becomes the message of a general failure (code 1).
  function decodeError(payload) {
    var value = decodePayload(payload);
    if (value && typeof value === 'object' && !Array.isArray(value)) {
      if (value.code === undefined) {
        value.code = 1;
      }
      return value;
    }
    return { code: 1, message: value === null ? 'Unknown Error' : String(value) };
  }

  function encodeArgument(key, value) {
    return encodeURIComponent(key) + '=' + encodeURIComponent(String(value));
  }

  // "zz://Name?requestId=N&key=value"; an array gives one pair per element.
  function commandURL(command, requestId, args) {
    var pairs = [encodeArgument('requestId', requestId)];
    Object.keys(args || {}).forEach(function (key) {
      var value = args[key];
      if (value === undefined || value === null) {
        return;
      }
      (Array.isArray(value) ? value : [value]).forEach(function (element) {
        pairs.push(encodeArgument(key, element));
      });
    });
    return 'zz://' + command + '?' + pairs.join('&');
  }

  /*
   * options.navigate(url): sends a bridge URL (the page sets its location).
   * options.setTimeout / options.clearTimeout: timers (tests pass fakes).
   */
  function createApi(options) {
    var navigate = options.navigate;
    var setTimer = options.setTimeout || setTimeout;
    var clearTimer = options.clearTimeout || clearTimeout;
    var nextId = 1;
    var queue = [];
    var inFlight = false;
    var stallTimer = null;
    var pending = {};
    var listeners = { foreground: [], background: [], nativeButton: [] };

    function sendNext() {
      if (inFlight || queue.length === 0) {
        return;
      }
      var request = queue.shift();
      inFlight = true;
      stallTimer = setTimer(api.queueReady, QUEUE_STALL_MS);
      if (request.onSent) {
        request.onSent();
      }
      navigate(request.url);
    }

    function settle(requestId, outcome, value) {
      var entry = pending[String(requestId)];
      if (!entry) {
        return false;
      }
      delete pending[String(requestId)];
      clearTimer(entry.timer);
      entry[outcome](value);
      return true;
    }

    function emit(kind, value) {
      listeners[kind].slice().forEach(function (listener) {
        try {
          listener(value);
        } catch (error) {
          // One listener's fault never stops the others.
          if (typeof console !== 'undefined') {
            console.error(error);
          }
        }
      });
    }

    var api = {
      /*
       * Sends a command; the promise holds the decoded answer. A command
       * that never answers (viewUpdated, metric, cache save, ...) is sent
       * with {answer: false}: its promise settles once it has been sent.
       */
      request: function (command, args, requestOptions) {
        var expectsAnswer = !(requestOptions && requestOptions.answer === false);
        var requestId = String(nextId++);
        return new Promise(function (resolve, reject) {
          var request = { url: commandURL(command, requestId, args) };
          if (expectsAnswer) {
            pending[requestId] = {
              resolve: resolve,
              reject: reject,
              timer: setTimer(function () {
                settle(requestId, 'reject', { code: -1, message: 'No answer from ' + command });
              }, ANSWER_TIMEOUT_MS)
            };
          } else {
            request.onSent = function () {
              resolve(null);
            };
          }
          queue.push(request);
          sendNext();
        });
      },

      queueReady: function () {
        if (stallTimer !== null) {
          clearTimer(stallTimer);
          stallTimer = null;
        }
        inFlight = false;
        sendNext();
      },

      clientCallback: function (requestId, payload) {
        settle(requestId, 'resolve', decodePayload(payload));
      },

      clientErrorCallback: function (requestId, payload) {
        settle(requestId, 'reject', decodeError(payload));
      },

      fireForeground: function () {
        emit('foreground');
      },

      fireBackground: function () {
        emit('background');
      },

      fireNativeButton: function (name) {
        if (NATIVE_BUTTONS.indexOf(name) >= 0) {
          emit('nativeButton', name);
        }
      },

      // kind: 'foreground', 'background' or 'nativeButton'.
      on: function (kind, listener) {
        if (listeners[kind]) {
          listeners[kind].push(listener);
        }
      },

      // Requests waiting for an answer (for tests and diagnostics).
      pendingCount: function () {
        return Object.keys(pending).length;
      },

      queuedCount: function () {
        return queue.length;
      }
    };
    return api;
  }

  return {
    createApi: createApi,
    commandURL: commandURL,
    decodePayload: decodePayload,
    decodeError: decodeError,
    QUEUE_STALL_MS: QUEUE_STALL_MS,
    ANSWER_TIMEOUT_MS: ANSWER_TIMEOUT_MS
  };
});
