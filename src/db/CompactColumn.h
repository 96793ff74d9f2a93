#pragma once
// The values of one result column held compactly: UTF-16 text in large shared blocks, and per
// row only where its text starts and how long it is (Null marked by the length).

#include "db/ChunkedArray.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace ft::db {

class CompactColumn {
public:
    void appendNull();
    void append(std::u16string_view text);
    void append(const QString& text);

    std::size_t size() const { return rows_.size(); }
    bool isNull(std::size_t row) const { return rows_[row].length == kNull; }
    std::u16string_view text(std::size_t row) const;   // empty for Null
    void clear();

private:
    static constexpr std::uint32_t kNull = 0xffffffffu;
    static constexpr std::size_t kBlockChars = std::size_t(1) << 20;   // 2 MB blocks

    struct Row {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Block {
        std::unique_ptr<char16_t[]> chars;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    std::vector<Block> blocks_;
    ChunkedArray<Row> rows_;
};

} // namespace ft::db
