/*
 * Keeps a grid's cell texts as UTF-8 bytes packed into large blocks, with each cell holding only a
 * position and length (a Ref) into them, and the rows laid one after another in a block-wise array
 * of references. Every write goes through store, which makes sure the bytes read back as the same
 * QString, and then into the arena. live_ counts the bytes that cells still refer to. The calls
 * that rewrite or remove cells end with compactIfWasteful, which copies the live texts into a
 * fresh arena once the dead ones outweigh them. Row 0 is treated as a header: the sorting helpers
 * return orders of rows 1 onward, and Reorder keeps row 0 on top.
 */
#include "platform/FlexGridStore.h"
#include "platform/VbError.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

namespace platform {

namespace {

// Whether bytes read as a QString and written back as UTF-8 come back unchanged: well-formed
// UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) that does not begin with a
// byte-order mark, which the reading drops.
bool readsBackUnchanged(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    // Plain ASCII, eight bytes at a time.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Any byte with its top bit set stops the word scan at the start of that word, and the
        // byte-wise checks below resume there, so a multibyte sequence is never entered halfway.
        if (w & 0x8080808080808080ull)
            break;
    }
    // A byte-order mark can only sit at the very start, so it is looked for only when the word
    // scan stopped at offset 0; inputs shorter than 8 bytes also reach here with i == 0.
    if (i == 0 && n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    // follows also checks the bounds, so a sequence cut off by the end of the input fails instead
    // of reading past it.
    const auto follows = [&](size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c < 0xC2) {
            // Lead bytes 0x80..0xC1 are either continuation bytes out of place or the start of an
            // overlong two-byte form.
            return false;
        } else if (c < 0xE0) {
            if (!follows(i + 1))
                return false;
            i += 2;
        } else if (c < 0xF0) {
            // E0 followed by less than A0 would encode a code point below U+0800 (overlong), and
            // ED followed by A0 or more encodes a UTF-16 surrogate. Example: E2 82 AC passes and
            // advances i by 3.
            if (!follows(i + 1) || !follows(i + 2) || (c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] >= 0xA0))
                return false;
            i += 3;
        } else if (c < 0xF5) {
            // F0 followed by less than 90 is overlong, and F4 followed by 90 or more is beyond
            // U+10FFFF; bytes F5 and up never start a sequence.
            if (!follows(i + 1) || !follows(i + 2) || !follows(i + 3) || (c == 0xF0 && p[i + 1] < 0x90) ||
                (c == 0xF4 && p[i + 1] >= 0x90))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

QString fromStore(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A number as the grid reads cell text: optional sign, digits, one decimal mark; with both "."
// and "," present the dots group thousands (Italian "1.234,50").
bool readNumber(std::string_view s, double* value)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    // Searching from b is enough: only spaces or tabs lie past e, so any comma found is inside the
    // trimmed text.
    const bool hasComma = s.find(',', b) < e;   // npos when there is none
    std::string t;
    t.reserve(e - b);
    bool digits = false, mark = false;
    // Example: "1.234,50" has a comma, so the dot after the first digit is dropped as a grouping
    // mark and the comma becomes '.', giving t = "1234.50"; "12.5" has no comma and keeps its dot.
    for (size_t i = b; i < e; ++i) {
        const char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            t += ch;
            digits = true;
        } else if (ch == '-' && i == b) {
            t += ch;
        } else if (ch == '+' && i == b) {
            // from_chars takes no plus
        } else if (ch == ',' || (ch == '.' && !hasComma)) {
            // A second decimal mark, as in "1,2,3", rejects the text.
            if (mark)
                return false;
            mark = true;
            t += '.';
        } else if (ch == '.' && hasComma && !mark && digits) {
            // thousands mark
        } else {
            // Anything else fails, including a dot after the comma, a dot before any digit and a
            // sign past the first character. Grouping dots are not checked for groups of three, so
            // "1.2,5" reads as 12.5.
            return false;
        }
    }
    // A lone sign or mark, such as "-" or ",", has no digit and is not a number.
    if (!digits)
        return false;
    // Not strtod, which reads the decimal mark of the C library's locale (Italian: ",").
    double v = 0;
    // On an out-of-range result from_chars leaves v as it was. A "1" followed by 400 zeros has a
    // nonzero digit before the mark and becomes HUGE_VAL, while "0," followed by 400 zeros and a 1
    // becomes 0. With no mark, find('.') is npos, so any nonzero digit counts.
    if (std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc::result_out_of_range) {
        // Beyond a double, as strtod: infinity when a digit before the mark counts, else zero.
        v = t.find_first_of("123456789") < t.find('.') ? HUGE_VAL : 0.0;
        if (t.front() == '-')
            v = -v;
    }
    *value = v;
    return true;
}
} // namespace

// Returns a view into buffer, valid until buffer next changes. ASCII text is copied one unit at a
// time; at the first unit of 0x80 or above the whole text is converted again with toStdString,
// which overwrites what was copied.
std::string_view Utf8Into(const QString& text, std::string& buffer)
{
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    buffer.resize(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80) {
            buffer = text.toStdString();
            break;
        }
        buffer[static_cast<size_t>(i)] = static_cast<char>(u);
    }
    return buffer;
}

// --- the blocks of bytes ------------------------------------------------------------------------

CellStore::Ref CellStore::Arena::put(std::string_view text)
{
    // Empty text takes no space and gets an empty Ref.
    if (text.empty())
        return {};
    const std::uint64_t n = text.size();
    const std::uint64_t limit = static_cast<std::uint64_t>(blocks.size()) << BlockBits;
    // A text never straddles two allocations. When it does not fit after end, end skips to the end
    // of what is held and a new contiguous allocation of whole blocks is made, so the memcpy below
    // stays in one array. For example, a text 2.5 blocks long gets 3 consecutive block numbers
    // from one new char array.
    if (end + n > limit) {
        // A fresh allocation: one block, or as many consecutive block numbers as a long text needs.
        // The rest of the last one stays unused.
        const std::uint64_t count = std::max<std::uint64_t>(1, (n + BlockSize - 1) >> BlockBits);
        end = limit;
        // Ref positions are 32-bit, so the block count times BlockSize must stay within uint32;
        // past that, error 7 is raised before any memory is allocated.
        if (((static_cast<std::uint64_t>(blocks.size()) + count) << BlockBits) > std::numeric_limits<std::uint32_t>::max())
            Err::Raise(7, QStringLiteral("Out of memory"));
        owned.emplace_back(new char[count << BlockBits]);
        for (std::uint64_t k = 0; k < count; ++k)
            blocks.push_back(owned.back().get() + (k << BlockBits));
    }
    const Ref r{static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(n)};
    // pos >> BlockBits picks the block pointer and the low bits give the offset within it; because
    // the allocation is contiguous, the copy may run on into the following block numbers.
    std::memcpy(blocks[r.pos >> BlockBits] + (r.pos & (BlockSize - 1)), text.data(), n);
    end += n;
    return r;
}

CellStore::Ref CellStore::store(std::string_view utf8)
{
    // Bytes that would not read back unchanged are first turned into what Text would return, so
    // the stored bytes and the cell's text agree.
    if (!readsBackUnchanged(utf8)) {
        // As a QString reads it: what is not valid UTF-8 becomes the replacement character.
        const QByteArray read = fromStore(utf8).toUtf8();
        return storeValid(std::string_view(read.constData(), static_cast<size_t>(read.size())));
    }
    return storeValid(utf8);
}

// live_ is compared with the bytes the arena holds to decide on compaction.
CellStore::Ref CellStore::storeValid(std::string_view utf8)
{
    const Ref r = arena_.put(utf8);
    live_ += r.len;
    return r;
}

// scratch_ is reused for every conversion, so storeValid uses the view before any other store call
// can overwrite it.
CellStore::Ref CellStore::store(const QString& text) { return storeValid(Utf8Into(text, scratch_)); }

// Only the count goes down; the bytes stay in the arena until a compaction.
void CellStore::dropRange(size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        live_ -= cells_[i].len;
}

// Texts that no cell refers to any more (rewritten cells, cut rows) are let go once they
// outweigh the live ones.
void CellStore::compactIfWasteful()
{
    const std::uint64_t held = static_cast<std::uint64_t>(arena_.blocks.size()) << BlockBits;
    // Arenas of 16 blocks or fewer are left alone. Example: 40 blocks held with 15 blocks' worth
    // of live text leave 25 wasted, more than 15, so the texts are copied; with 25 live, the waste
    // is 15 and nothing happens.
    if (held <= 16 * BlockSize || held - live_ <= live_)
        return;
    Arena fresh;
    // Texts are copied in cell order into the new arena while the old one is still there to read
    // from. live_ does not change, and the old blocks are released when arena_ is replaced.
    for (size_t i = 0; i < cells_.size(); ++i)
        cells_[i] = fresh.put(bytes(cells_[i]));
    arena_ = std::move(fresh);
}

// --- the references ---------------------------------------------------------------------------

void CellStore::Refs::resize(size_t n)
{
    const size_t blocks = (n + Size - 1) >> Bits;
    // Grown: what comes after the old end is empty, also in a block kept from a shrink.
    for (size_t i = size_; i < n && i < (blocks_.size() << Bits); ++i)
        (*this)[i] = Ref{};
    // Example: shrinking from 10 to 3 within one block keeps that block with its old references
    // 3..9; growing back to 10 clears them in the loop above, while blocks added below are newly
    // allocated.
    while (blocks_.size() > blocks)
        blocks_.pop_back();
    while (blocks_.size() < blocks)
        blocks_.emplace_back(new Ref[Size]);   // empty references
    size_ = n;
}

// Moves every later reference count places down, then shortens the array; first + count is
// expected to lie within size_.
void CellStore::Refs::erase(size_t first, size_t count)
{
    for (size_t i = first; i + count < size_; ++i)
        (*this)[i] = (*this)[i + count];
    resize(size_ - count);
}

// --- the cells ---------------------------------------------------------------------------------

CellStore::CellStore(int rows, int cols) : rows_(rows), cols_(cols)
{
    cells_.resize(static_cast<size_t>(rows_) * cols_);
}

QString CellStore::Text(int row, int col) const { return fromStore(cell(row, col)); }

void CellStore::setText(int row, int col, const QString& text)
{
    // The new text is stored before the old one is let go, so a failing store leaves the cell as
    // it was. Compaction comes after the old Ref has stopped counting as live.
    const Ref fresh = store(text);
    Ref& r = cells_[index(row, col)];
    drop(r);
    r = fresh;
    compactIfWasteful();
}

void CellStore::setRows(int n)
{
    const size_t size = static_cast<size_t>(n) * cols_;
    // Shrinking takes the cut rows' bytes off live_; growing adds rows of empty cells.
    if (size < cells_.size())
        dropRange(size, cells_.size());
    cells_.resize(size);
    rows_ = n;
    compactIfWasteful();
}

void CellStore::setCols(int n)
{
    Refs next;
    // Cells move to a layout of n per row. Example: going from 3 columns to 2, cell (1,1) moves
    // from index 4 to index 3 and the texts in column 2 are dropped; columns added this way are
    // empty.
    next.resize(static_cast<size_t>(rows_) * n);
    const int keep = std::min(n, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const Ref ref = cells_[index(r, c)];
            if (c < keep)
                next[static_cast<size_t>(r) * n + c] = ref;
            else
                drop(ref);
        }
    cells_.swap(next);
    cols_ = n;
    compactIfWasteful();
}

template <class T> void CellStore::appendRow(const T* cells, size_t count)
{
    const size_t base = cells_.size();
    // Cells beyond cols_ are ignored, and cells that are missing stay empty.
    cells_.resize(base + cols_);
    try {
        const size_t n = std::min(count, static_cast<size_t>(cols_));
        for (size_t c = 0; c < n; ++c)
            cells_[base + c] = store(cells[c]);
    } catch (...) {
        dropRange(base, cells_.size());   // no half row
        cells_.resize(base);
        throw;
    }
    ++rows_;
}

void CellStore::AppendRow(const std::vector<QString>& cells) { appendRow(cells.data(), cells.size()); }

void CellStore::AppendRow(const std::string_view* cells, size_t count) { appendRow(cells, count); }

void CellStore::RemoveRow(int row)
{
    const size_t first = index(row, 0);
    dropRange(first, first + cols_);
    // Later rows shift up by one row; their texts stay where they are in the arena.
    cells_.erase(first, static_cast<size_t>(cols_));
    --rows_;
    compactIfWasteful();
}

void CellStore::Clear()
{
    // Rows and columns stay; every cell becomes empty and the arena's memory is let go at once.
    for (size_t i = 0; i < cells_.size(); ++i)
        cells_[i] = Ref{};
    arena_ = Arena();
    live_ = 0;
}

std::vector<double> CellStore::NumberKeys(int col) const
{
    std::vector<double> keys(static_cast<size_t>(rows_), 0.0);
    // Row 0 is skipped and keeps 0; cells that do not read as numbers also stay 0, because
    // readNumber then leaves the key untouched.
    for (int r = 1; r < rows_; ++r)
        readNumber(cell(r, col), &keys[static_cast<size_t>(r)]);
    return keys;
}

std::vector<int> CellStore::TextOrder(int col, int code) const
{
    // Even codes sort descending and odd codes ascending. Codes up to 2 compare numbers
    // numerically, codes 7 and 8 compare text with case kept, and all others compare case-folded
    // text.
    const bool descending = code % 2 == 0;
    struct Key {
        double num = 0;
        bool isNum = false;
        QString text;
    };
    std::vector<Key> keys(static_cast<size_t>(rows_));
    for (int r = 1; r < rows_; ++r) {
        Key& k = keys[static_cast<size_t>(r)];
        const std::string_view s = cell(r, col);
        k.isNum = code <= 2 && readNumber(s, &k.num);
        k.text = fromStore(s);
        if (code != 7 && code != 8)
            k.text = k.text.toCaseFolded();
    }
    // -1, 0, 1 as a goes before, with, after b in ascending order.
    auto compare = [&](int a, int b) -> int {
        const Key& x = keys[static_cast<size_t>(a)];
        const Key& y = keys[static_cast<size_t>(b)];
        // Only two numbers compare as numbers; a number against text compares as text, by UTF-16
        // code units and not by locale. Ascending with code 1, "9" goes before "10"; with code 3,
        // "10" goes before "9".
        if (x.isNum && y.isNum)
            return x.num < y.num ? -1 : (y.num < x.num ? 1 : 0);
        const int t = x.text.compare(y.text);
        return t < 0 ? -1 : (t > 0 ? 1 : 0);
    };
    std::vector<int> order(static_cast<size_t>(rows_ - 1));
    std::iota(order.begin(), order.end(), 1);
    // stable_sort keeps rows that compare equal, such as "abc" and "ABC" once case-folded, in
    // their present order; row 0 is not part of the order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

std::vector<int> CellStore::KeyOrder(const std::vector<double>& keys, bool descending) const
{
    std::vector<int> order(static_cast<size_t>(rows_ - 1));
    std::iota(order.begin(), order.end(), 1);
    // Descending swaps the operands instead of negating the result, so equal keys still keep their
    // present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]
                          : keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
    return order;
}

void CellStore::Reorder(const std::vector<int>& order)
{
    Refs next;
    next.resize(cells_.size());
    size_t to = 0;
    // Row 0 is copied first and stays on top; order is expected to name every other row exactly
    // once, as TextOrder and KeyOrder return it. Only references move, so live_ and the arena are
    // untouched.
    for (int c = 0; c < cols_; ++c)
        next[to++] = cells_[static_cast<size_t>(c)];
    for (int r : order)
        for (int c = 0; c < cols_; ++c)
            next[to++] = cells_[index(r, c)];
    cells_.swap(next);
}

} // namespace platform
