/*
 * Stores a column's text values in a few large char16_t blocks instead of one allocation per
 * value. Each appended value is copied to the end of the newest block, or to a fresh block when it
 * does not fit. Its row records the block index, the offset and the length. A length of kNull
 * marks Null, so text() can return a view without any lookup beyond the row. Views stay valid
 * until clear(), because blocks are never moved or reallocated.
 */
#include "db/CompactColumn.h"

#include "db/DbError.h"

#include <algorithm>
#include <cstring>

namespace ft::db {

void CompactColumn::appendNull()
{
    rows_.push_back(Row{0, 0, kNull});
}

void CompactColumn::append(const QString& text)
{
    append(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

void CompactColumn::append(std::u16string_view text)
{
    // Lengths of kNull and above are refused, because kNull is the Null marker and the length must
    // fit in 32 bits.
    if (text.size() >= kNull)
        throw DbError(QStringLiteral("A value is too long to be held in memory."));
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < text.size()) {
        // A value longer than a block gets a block of its own size.
        Block block;
        // Blocks start small, so a short result stays small, and grow to a fixed size.
        const std::size_t grown = std::min(kBlockChars, std::size_t(4096) << std::min<std::size_t>(blocks_.size(), 8));
        block.capacity = std::max(grown, text.size());
        block.chars = std::make_unique_for_overwrite<char16_t[]>(block.capacity);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    // An empty view may carry a null data pointer, so it is never passed to memcpy. Its row still
    // points into the current block.
    if (!text.empty())
        std::memcpy(block.chars.get() + block.used, text.data(), text.size() * sizeof(char16_t));
    rows_.push_back(Row{std::uint32_t(blocks_.size() - 1), std::uint32_t(block.used), std::uint32_t(text.size())});
    block.used += text.size();
}

std::u16string_view CompactColumn::text(std::size_t row) const
{
    const Row& r = rows_[row];
    // Null and empty both yield an empty view, so callers must use isNull() to tell them apart.
    if (r.length == kNull || r.length == 0)
        return {};
    return std::u16string_view(blocks_[r.block].chars.get() + r.offset, r.length);
}

void CompactColumn::clear()
{
    blocks_.clear();
    // clear() alone would keep the vector's storage, and shrink_to_fit releases it.
    blocks_.shrink_to_fit();
    rows_.clear();
}

} // namespace ft::db
