// dyn_array: a growable array of plain records on malloc, realloc and free,
// shared by the game and the engine library. Its slot count is always a
// multiple of 4; new slots are zero-initialised. When memory runs out it throws
// the 8-bit text "dyn_array: Insufficient memory".
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class dyn_array {
  static_assert(std::is_trivially_destructible_v<T>, "dyn_array holds plain records only");

 public:
  dyn_array() = default;
  explicit dyn_array(size_t n) { Resize(n); }
  ~dyn_array() { clear(); }

  dyn_array(const dyn_array&) = delete;
  dyn_array& operator=(const dyn_array&) = delete;
  dyn_array(dyn_array&& other) noexcept
      : mData(std::exchange(other.mData, nullptr)), mCount(std::exchange(other.mCount, 0)) {}
  dyn_array& operator=(dyn_array&& other) noexcept {
    if (this != &other) {
      clear();
      mData = std::exchange(other.mData, nullptr);
      mCount = std::exchange(other.mCount, 0);
    }
    return *this;
  }

  // Sets the slot count to n rounded up to a multiple of 4; n = 0 frees the block.
  void Resize(size_t n) {
    if (n == 0) {
      clear();
      return;
    }
    if (n == mCount) return;
    if (n > std::numeric_limits<size_t>::max() / sizeof(T) - 3) throw "dyn_array: Insufficient memory";
    const size_t count = (n + 3) & ~size_t(3);
    if (count == mCount) return;
    void* block = std::realloc(mData, count * sizeof(T));
    if (!block) throw "dyn_array: Insufficient memory";
    mData = static_cast<T*>(block);
    for (size_t i = mCount; i < count; ++i) ::new (static_cast<void*>(mData + i)) T();
    mCount = count;
  }

  // Address of element i; the array grows first when i does not fit.
  T* At(size_t i) {
    // The last index has no count that holds it (i + 1 would wrap to 0 and
    // free the block).
    if (i == std::numeric_limits<size_t>::max()) throw "dyn_array: Insufficient memory";
    if (i >= mCount) Resize(i + 1);
    return mData + i;
  }

  T* GetData() { return mData; }
  const T* GetData() const { return mData; }
  size_t GetCount() const { return mCount; }

  void clear() {
    std::free(mData);
    mData = nullptr;
    mCount = 0;
  }

 private:
  T* mData = nullptr;
  size_t mCount = 0;
};
