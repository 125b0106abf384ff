// Page-level reading of a store file, after the SQLite file format: a 100-byte
// header on page 1, b-tree pages with a cell-pointer array, records made of a
// varint header of serial types followed by the values, and a -wal of
// checksummed frames.
#include "platform/store/PageScan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_set>

#include "platform/core/Portable.h"

namespace es::platform {

namespace {

constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kHeaderBytes = 100;
constexpr uint8_t kIndexInterior = 2;
constexpr uint8_t kIndexLeaf = 10;

uint32_t Be16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A SQLite varint (1 to 9 bytes); false when it runs past `end`.
bool Varint(const uint8_t*& p, const uint8_t* end, uint64_t& out) {
    out = 0;
    for (int n = 0; n < 9; ++n) {
        if (p >= end) return false;
        const uint8_t b = *p++;
        if (n == 8) {
            out = out << 8 | b;
            return true;
        }
        out = out << 7 | (b & 0x7f);
        if (!(b & 0x80)) return true;
    }
    return true;
}

// Decodes one record; true when it has the shape of a progress row.
bool DecodeRow(const uint8_t* p, const uint8_t* end, ScannedRow& row) {
    const uint8_t* start = p;
    uint64_t headerSize = 0;
    if (!Varint(p, end, headerSize) || headerSize < 4 || headerSize > static_cast<uint64_t>(end - start))
        return false;
    const uint8_t* headerEnd = start + headerSize;
    uint64_t types[3];
    for (uint64_t& t : types)
        if (!Varint(p, headerEnd, t)) return false;
    if (p != headerEnd) return false;  // more (or fewer) than three columns
    // Key and kind are text (odd serial types from 13).
    if (types[0] < 13 || types[0] % 2 == 0 || types[1] < 13 || types[1] % 2 == 0) return false;
    const uint64_t keyLen = (types[0] - 13) / 2;
    const uint64_t kindLen = (types[1] - 13) / 2;
    if (keyLen == 0 || keyLen > kMaxKeyBytes || kindLen > 5) return false;
    const uint8_t* body = headerEnd;
    if (static_cast<uint64_t>(end - body) < keyLen + kindLen) return false;
    row.key.assign(reinterpret_cast<const char*>(body), keyLen);
    const std::string_view kind(reinterpret_cast<const char*>(body + keyLen), kindLen);
    if (kind == "int")
        row.isInt = true;
    else if (kind == "float")
        row.isInt = false;
    else
        return false;
    const uint8_t* v = body + keyLen + kindLen;
    static constexpr std::array<int, 8> kIntBytes = {0, 1, 2, 3, 4, 6, 8, 0};
    const uint64_t t = types[2];
    if (t == 0) {
        row.type = 'n';
    } else if (t >= 1 && t <= 6) {
        const int n = kIntBytes[t];
        if (end - v < n) return false;
        uint64_t u = 0;
        for (int k = 0; k < n; ++k) u = u << 8 | v[k];
        if (n < 8 && (v[0] & 0x80)) u |= ~uint64_t{0} << (8 * n);  // sign-extend
        row.type = 'i';
        row.i = static_cast<int64_t>(u);
    } else if (t == 7) {
        if (end - v < 8) return false;
        uint64_t u = 0;
        for (int k = 0; k < 8; ++k) u = u << 8 | v[k];
        row.type = 'r';
        row.r = BitCast<double>(u);
    } else if (t == 8 || t == 9) {
        row.type = 'i';
        row.i = t == 9 ? 1 : 0;
    } else {
        return false;  // text or blob values are never ours
    }
    static constexpr std::array<int, 10> kValueBytes = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    // A record is exactly its header and its values: nothing left over.
    if (static_cast<uint64_t>(end - start) !=
        headerSize + keyLen + kindLen + static_cast<uint64_t>(kValueBytes[t]))
        return false;
    for (char ch : row.key)
        if (ch == '\0') return false;
    return true;
}

// Every place in the page where a whole cell of a progress row starts: for a
// page whose own header is damaged, so that its cell pointers cannot be trusted.
void CarvePage(const uint8_t* page, size_t usable, size_t from, std::vector<ScannedRow>& out) {
    const uint8_t* end = page + usable;
    for (size_t off = from; off + 6 < usable; ++off) {
        const uint8_t* p = page + off;
        if (*p == 0) continue;
        uint64_t payload = 0;
        if (!Varint(p, end, payload) || payload < 6 || payload > kMaxKeyBytes + 32 ||
            payload > static_cast<uint64_t>(end - p))
            continue;
        ScannedRow row;
        if (DecodeRow(p, p + payload, row)) out.push_back(std::move(row));
    }
}

// The rows on one page that looks like a b-tree page of an index-shaped table.
void ScanPage(const uint8_t* page, size_t usable, bool firstPage, std::vector<ScannedRow>& out) {
    const size_t h = firstPage ? kHeaderBytes : 0;
    if (usable < h + 12) return;
    const uint8_t type = page[h];
    const bool knownType = type == kIndexInterior || type == kIndexLeaf || type == 5 || type == 13;
    if (!knownType) {
        if (!firstPage) CarvePage(page, usable, h, out);
        return;
    }
    if (type != kIndexInterior && type != kIndexLeaf) return;  // a table of rowids: not ours
    const size_t headerLen = type == kIndexInterior ? 12 : 8;
    const size_t cells = Be16(page + h + 3);
    const size_t pointers = h + headerLen;
    if (pointers + 2 * cells > usable) {
        CarvePage(page, usable, pointers, out);
        return;
    }
    // The largest payload kept on an index page (the rest would overflow).
    const size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    for (size_t c = 0; c < cells; ++c) {
        size_t off = Be16(page + pointers + 2 * c);
        if (off < pointers + 2 * cells || off >= usable) continue;
        if (type == kIndexInterior) off += 4;  // left child page number
        const uint8_t* p = page + off;
        const uint8_t* end = page + usable;
        if (p >= end) continue;
        uint64_t payload = 0;
        if (!Varint(p, end, payload) || payload > maxLocal || payload > static_cast<uint64_t>(end - p))
            continue;
        ScannedRow row;
        if (DecodeRow(p, p + payload, row)) out.push_back(std::move(row));
    }
}

uint32_t Word(const uint8_t* p, bool bigEndian) {
    if (bigEndian) return Be32(p);
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

void Checksum(const uint8_t* p, size_t n, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    for (size_t k = 0; k + 8 <= n; k += 8) {
        s0 += Word(p + k, bigEndian) + s1;
        s1 += Word(p + k + 4, bigEndian) + s0;
    }
}

// Page number -> newest committed image in the journal, and its page size (0 if none).
size_t CommittedFrames(const std::string& wal, std::map<uint32_t, const uint8_t*>& pages) {
    const auto* w = reinterpret_cast<const uint8_t*>(wal.data());
    if (wal.size() < 32) return 0;
    const uint32_t magic = Be32(w);
    if (magic != 0x377f0682 && magic != 0x377f0683) return 0;
    const bool bigEndian = magic == 0x377f0683;
    const size_t pageSize = Be32(w + 8);
    if (pageSize < 512 || pageSize > 65536 || !std::has_single_bit(pageSize)) return 0;
    uint32_t s0 = 0, s1 = 0;
    Checksum(w, 24, bigEndian, s0, s1);
    if (s0 != Be32(w + 24) || s1 != Be32(w + 28)) return 0;
    std::map<uint32_t, const uint8_t*> pending;
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        const uint8_t* f = w + at;
        if (Be32(f + 8) != Be32(w + 16) || Be32(f + 12) != Be32(w + 20)) break;
        Checksum(f, 8, bigEndian, s0, s1);
        Checksum(f + 24, pageSize, bigEndian, s0, s1);
        if (s0 != Be32(f + 16) || s1 != Be32(f + 20)) break;
        pending[Be32(f)] = f + 24;
        if (Be32(f + 4) != 0) {  // a commit frame: everything so far is durable
            for (const auto& [n, image] : pending) pages[n] = image;
            pending.clear();
        }
    }
    return pageSize;
}

std::vector<ScannedRow> ScanWithPageSize(const std::string& file, const std::string& wal, size_t pageSize,
                                         size_t reserved) {
    std::map<uint32_t, const uint8_t*> journal;
    if (CommittedFrames(wal, journal) != pageSize) journal.clear();
    std::vector<ScannedRow> rows;
    if (reserved >= pageSize / 2) reserved = 0;
    const size_t usable = pageSize - reserved;
    for (const auto& [n, image] : journal) ScanPage(image, usable, n == 1, rows);
    const auto* f = reinterpret_cast<const uint8_t*>(file.data());
    for (size_t at = 0; at + pageSize <= file.size(); at += pageSize) {
        const uint32_t n = static_cast<uint32_t>(at / pageSize + 1);
        if (journal.contains(n)) continue;
        ScanPage(f + at, usable, n == 1, rows);
    }
    return rows;
}

}  // namespace

std::vector<ScannedRow> ScanStoreBytes(const std::string& file, const std::string& wal) {
    // The header's page size may itself be the damage: try it first, then the
    // journal's, then every size SQLite allows, and keep the size that finds most.
    std::vector<size_t> sizes;
    size_t reserved = 0;
    if (file.size() >= kHeaderBytes) {
        const auto* h = reinterpret_cast<const uint8_t*>(file.data());
        const size_t declared = Be16(h + 16) == 1 ? 65536 : Be16(h + 16);
        if (declared >= 512 && std::has_single_bit(declared)) sizes.push_back(declared);
        reserved = h[20];
    }
    if (wal.size() >= 32) {
        const size_t walSize = Be32(reinterpret_cast<const uint8_t*>(wal.data()) + 8);
        if (walSize >= 512 && walSize <= 65536 && std::has_single_bit(walSize)) sizes.push_back(walSize);
    }
    for (size_t s = 512; s <= 65536; s *= 2) sizes.push_back(s);
    std::vector<ScannedRow> best;
    std::unordered_set<size_t> tried;
    for (size_t s : sizes) {
        if (!tried.insert(s).second) continue;
        std::vector<ScannedRow> rows = ScanWithPageSize(file, wal, s, reserved);
        if (rows.size() > best.size()) best = std::move(rows);
    }
    // One row per key: the first found (journal pages come first).
    std::vector<ScannedRow> unique;
    std::unordered_set<std::string> seen;
    for (ScannedRow& row : best)
        if (seen.insert(row.key).second) unique.push_back(std::move(row));
    return unique;
}

std::vector<ScannedRow> ScanStorePages(const std::filesystem::path& file, size_t maxBytes) {
    auto read = [maxBytes](const std::filesystem::path& p) {
        std::string bytes;
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(p, ec);
        std::ifstream in(p, std::ios::binary);
        if (ec || !in) return bytes;
        bytes.resize(static_cast<size_t>(std::min<uintmax_t>(size, maxBytes)));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        return bytes;
    };
    return ScanStoreBytes(read(file), read(std::filesystem::path(file.string() + "-wal")));
}

}  // namespace es::platform
