// Runs inside the game's module before main: the persistent-data folder is the browser's
// IndexedDB, mounted and loaded first so the game finds its save. Without IndexedDB (some
// private modes) the game still runs, on a folder that lasts as long as the page, and says so
// once (engine/platform/web_storage.cpp).
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  var dir = '/data';  // Engine::Platform::kWebDataDir
  FS.mkdir(dir);
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : window.indexedDB;
  } catch (e) {
    idb = null;  // Some browsers throw on the mere access when storage is off.
  }
  if (!idb) {
    Module['hgStorageMissing'] = 'this browser gives the page no IndexedDB';
    console.warn('No IndexedDB: saves last only as long as the page');
    return;
  }
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    Module['hgStorageMissing'] = 'cannot mount IndexedDB: ' + e;
    console.error('Cannot mount the browser storage on ' + dir + ':', e);
    return;
  }
  addRunDependency('hg-data');
  FS.syncfs(true, function (e) {
    if (e) console.error('Cannot load the saved data from the browser storage:', e);
    removeRunDependency('hg-data');
  });
});
