// A first-in, first-out queue that keeps its room once it has grown: the
// desk queues a key script's inputs a piece at a time, thousands at once,
// and a queue that gave back its room as it emptied would take it again
// block by block for every piece.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace host::desk {

template <typename T>
class Fifo {
public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    T& front() { return items_[head_]; }

    void push_back(T item) {
        if (empty()) clear();  // the room of the items taken is used again
        items_.push_back(std::move(item));
    }
    // Before everything queued (the parts of a drag, just taken off the front).
    void push_front(T item) {
        if (head_ > 0) items_[--head_] = std::move(item);
        else items_.insert(items_.begin(), std::move(item));
    }
    T pop_front() { return std::move(items_[head_++]); }
    void clear() {
        items_.clear();
        head_ = 0;
    }

private:
    std::vector<T> items_;
    std::size_t head_ = 0;
};

}  // namespace host::desk
