// The last line of salvage for a damaged progress file: reads the rows of the
// progress table straight from the file's pages (and the committed frames of its
// -wal), without SQLite's header, schema or b-tree links.
//
// SQLite refuses a file whose header, schema text or root page is damaged, yet
// the rows themselves usually sit intact on their pages. The scanner walks every
// page, keeps the b-tree pages of an index-shaped table (a WITHOUT ROWID table
// is one) and decodes each cell whose record has the progress row's shape: text
// key, text kind ("int" or "float"), and a number or NULL as value. A page that
// a committed -wal frame replaces is read from the journal, so the newest
// committed copy wins. Cells that spill to overflow pages are skipped: no real
// row is that large. Nothing here trusts a length it has not checked against
// the page it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace es::platform {

struct ScannedRow {
    std::string key;
    bool isInt = false;  // the kind column: "int" (true) or "float"
    /// The value's storage class: 'i' integer, 'r' real, 'n' NULL.
    char type = 'n';
    int64_t i = 0;
    double r = 0;
};

/// Every row found in `file` and its "-wal", at most one per key (the first
/// found, journal pages before file pages). Reads at most `maxBytes` of each.
std::vector<ScannedRow> ScanStorePages(const std::filesystem::path& file, size_t maxBytes);

/// The same over bytes already in memory (tests and the fuzzer).
std::vector<ScannedRow> ScanStoreBytes(const std::string& file, const std::string& wal);

}  // namespace es::platform
