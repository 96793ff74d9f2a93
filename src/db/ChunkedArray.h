#pragma once
// An append-only array kept in fixed-size blocks: growing it never copies what it holds, so a
// result of a million rows costs its own size and no doubling on top.

#include <cstddef>
#include <memory>
#include <vector>

namespace ft::db {

template <typename T, std::size_t BlockSize = 65536>
class ChunkedArray {
public:
    void push_back(const T& value)
    {
        if (size_ % BlockSize == 0)
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        blocks_.back()[size_ % BlockSize] = value;
        ++size_;
    }
    const T& operator[](std::size_t i) const { return blocks_[i / BlockSize][i % BlockSize]; }
    std::size_t size() const { return size_; }
    void clear()
    {
        blocks_.clear();
        blocks_.shrink_to_fit();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

} // namespace ft::db
