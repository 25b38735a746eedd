// The browser keeps the writable folder in IndexedDB: what the engine wrote there reaches the
// browser's storage once this asks the page to save it (the page does so in the background,
// one save at a time, and says when it is done).
#pragma once

namespace ve::web {

void persistWritableFolder();

}  // namespace ve::web
