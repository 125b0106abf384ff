// Where the store's files are not yet durable when SQLite says they are: in a
// browser page the files live in memory (IndexedDB is mounted over the save
// folder), and only a sync copies them into IndexedDB. The store asks for one
// after every flush and after it creates or replaces its file, a settings file
// beside it after each write, and the page when it is hidden or left.
// Elsewhere SQLite's own commit is the durable step and this does nothing.
#pragma once

namespace es::platform {

/// Starts copying the save folder into the browser's IndexedDB; returns at
/// once. A sync asked for while one runs is made when that one ends, so the
/// latest files always get there. No-op outside a browser.
void PersistStoreFiles();

}  // namespace es::platform
