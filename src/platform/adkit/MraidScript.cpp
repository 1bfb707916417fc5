/*
 * Holds the MRAID page-side script as one raw string literal, returned as a string_view over
 * static storage that stays valid for the whole program. The script runs at most once per page: it
 * returns at once if window.mraid already exists, so a second injection keeps the first instance
 * and its listeners. Its state lives in closure variables that pages reach only through the mraid
 * object's getters and the underscore-prefixed methods the native side calls.
 */
#include "platform/adkit/MraidScript.h"

namespace velmo::platform::adkit {

std::string_view mraidContainerScript() {
    // Native updates go through _setState, which fires stateChange only on an actual change, and
    // _setProperties, which replaces only the properties present. sizeChange fires when the new
    // currentPosition differs in width or height: 320x50 to 320x250 fires, a move with the same
    // size does not. viewableChange fires only when viewable is given and differs. fire works on a
    // copy of the listener list and swallows exceptions, so a listener that removes itself or
    // throws does not stop the others. supports is true only for features mapped to exactly true.
    static constexpr std::string_view kScript = R"JS((function () {
if (window.mraid) return;
var listeners = {};
var state = "loading", placement = "inline", viewable = false;
var expandProperties = {width: 0, height: 0, useCustomClose: false, isModal: true};
var resizeProperties = null;
var orientationProperties = {allowOrientationChange: true, forceOrientation: "none"};
var maxSize = {width: 0, height: 0}, screenSize = {width: 0, height: 0};
var currentPosition = {x: 0, y: 0, width: 0, height: 0};
var defaultPosition = {x: 0, y: 0, width: 0, height: 0};
var supported = {};
function call(command, parameters) {
    var query = [];
    for (var name in parameters) {
        if (parameters[name] !== undefined && parameters[name] !== null)
            query.push(encodeURIComponent(name) + "=" + encodeURIComponent(String(parameters[name])));
    }
    var frame = document.createElement("iframe");
    frame.style.display = "none";
    frame.src = "mraid://" + command + (query.length ? "?" + query.join("&") : "");
    (document.body || document.documentElement).appendChild(frame);
    setTimeout(function () { if (frame.parentNode) frame.parentNode.removeChild(frame); }, 0);
}
function fire(event, args) {
    var list = (listeners[event] || []).slice();
    for (var i = 0; i < list.length; i++) {
        try { list[i].apply(null, args); } catch (e) {}
    }
}
function copy(object) {
    var out = {};
    for (var name in object) out[name] = object[name];
    return out;
}
var mraid = {
    getVersion: function () { return "2.0"; },
    getState: function () { return state; },
    getPlacementType: function () { return placement; },
    isViewable: function () { return viewable; },
    addEventListener: function (event, listener) {
        if (typeof listener !== "function") return;
        (listeners[event] = listeners[event] || []).push(listener);
    },
    removeEventListener: function (event, listener) {
        if (!listeners[event]) return;
        if (!listener) { delete listeners[event]; return; }
        listeners[event] = listeners[event].filter(function (each) { return each !== listener; });
    },
    open: function (url) { call("open", {url: url}); },
    close: function () { call("close", {}); },
    expand: function (url) { call("expand", url ? {url: url} : {}); },
    resize: function () {
        if (!resizeProperties) { fire("error", ["Resize properties are not set.", "resize"]); return; }
        call("resize", {});
    },
    getExpandProperties: function () { return copy(expandProperties); },
    setExpandProperties: function (properties) {
        for (var name in properties) expandProperties[name] = properties[name];
        expandProperties.isModal = true;
        call("setExpandProperties", {width: expandProperties.width, height: expandProperties.height,
            useCustomClose: !!expandProperties.useCustomClose});
    },
    getResizeProperties: function () { return resizeProperties ? copy(resizeProperties) : null; },
    setResizeProperties: function (properties) {
        resizeProperties = copy(properties);
        call("setResizeProperties", {width: properties.width, height: properties.height,
            offsetX: properties.offsetX || 0, offsetY: properties.offsetY || 0,
            customClosePosition: properties.customClosePosition || "top-right",
            allowOffscreen: properties.allowOffscreen === false ? "false" : "true"});
    },
    getOrientationProperties: function () { return copy(orientationProperties); },
    setOrientationProperties: function (properties) {
        for (var name in properties) orientationProperties[name] = properties[name];
        call("setOrientationProperties", {
            allowOrientationChange: orientationProperties.allowOrientationChange === false ? "false" : "true",
            forceOrientation: orientationProperties.forceOrientation || "none"});
    },
    useCustomClose: function (flag) {
        expandProperties.useCustomClose = !!flag;
        call("useCustomClose", {useCustomClose: !!flag});
    },
    getCurrentPosition: function () { return copy(currentPosition); },
    getDefaultPosition: function () { return copy(defaultPosition); },
    getMaxSize: function () { return copy(maxSize); },
    getScreenSize: function () { return copy(screenSize); },
    supports: function (feature) { return supported[feature] === true; },
    storePicture: function (url) { call("storePicture", {url: url}); },
    createCalendarEvent: function (parameters) {
        call("createCalendarEvent", {event: JSON.stringify(parameters)});
    },
    playVideo: function (url) { call("playVideo", {url: url}); },
    _setState: function (newState) {
        if (newState === state) return;
        state = newState;
        fire("stateChange", [state]);
    },
    _setProperties: function (properties) {
        if (properties.placementType) placement = properties.placementType;
        if (properties.maxSize) maxSize = properties.maxSize;
        if (properties.screenSize) screenSize = properties.screenSize;
        if (properties.defaultPosition) defaultPosition = properties.defaultPosition;
        if (properties.supports) supported = properties.supports;
        if (properties.currentPosition) {
            var old = currentPosition;
            currentPosition = properties.currentPosition;
            if (old.width !== currentPosition.width || old.height !== currentPosition.height)
                fire("sizeChange", [currentPosition.width, currentPosition.height]);
        }
        if (properties.viewable !== undefined && properties.viewable !== viewable) {
            viewable = properties.viewable;
            fire("viewableChange", [viewable]);
        }
    },
    _ready: function () { fire("ready", []); },
    _error: function (message, action) { fire("error", [message, action]); }
};
window.mraid = mraid;
})();)JS";
    // Every call returns a view of the same static text.
    return kScript;
}

}  // namespace velmo::platform::adkit
