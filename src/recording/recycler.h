// Buffers handed out again once their last user lets go of them, from any
// thread. A recording passes megabytes per frame between threads; taking them
// from here instead of the allocator keeps the pages mapped and warm.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace auralith::recording {

template <typename T>
class Recycler {
 public:
  explicit Recycler(std::size_t keep = 64) : shelf_(std::make_shared<Shelf>()) { shelf_->keep = keep; }

  // A buffer used before (contents as its last user left them) or a new one.
  std::shared_ptr<T> take() {
    std::unique_ptr<T> item;
    {
      std::lock_guard lock(shelf_->mutex);
      if (!shelf_->items.empty()) {
        item = std::move(shelf_->items.back());
        shelf_->items.pop_back();
      }
    }
    if (!item) item = std::make_unique<T>();
    // The shelf lives as long as any buffer that may come back to it.
    return std::shared_ptr<T>(item.release(), [shelf = shelf_](T* p) {
      std::unique_ptr<T> owned(p);
      std::lock_guard lock(shelf->mutex);
      if (shelf->items.size() < shelf->keep) shelf->items.push_back(std::move(owned));
    });
  }

 private:
  struct Shelf {
    std::mutex mutex;
    std::vector<std::unique_ptr<T>> items;
    std::size_t keep = 0;
  };
  std::shared_ptr<Shelf> shelf_;
};

}  // namespace auralith::recording
