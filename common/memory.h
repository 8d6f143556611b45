// Owned memory. The library has no exceptions and must not abort its host, so it never uses plain
// new or a standard container: every owner here comes from a factory whose result may be empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/kelbrix.h"

namespace luvolens {

inline constexpr KbxHandle kDefaultMemoryHandle = 0;

// No block is larger, so that offsets into one fit an int on every processor.
inline constexpr int64_t kMaxBlockBytes = INT32_MAX;

// The two sources of memory. Allocate gives null for a size outside 1..kMaxBlockBytes; Free accepts
// null. Images, contexts and tables come from the platform.
struct PlatformMemory {
  [[nodiscard]] static void* Allocate(int64_t bytes, KbxHandle handle = kDefaultMemoryHandle);
  static void Free(void* block, KbxHandle handle = kDefaultMemoryHandle);
};

struct HeapMemory {
  [[nodiscard]] static void* Allocate(int64_t bytes);
  static void Free(void* block);
};

// The platform's fill and copy. Both accept a size of 0.
void FillBytes(void* block, uint8_t value, size_t bytes);
void CopyBytes(void* destination, const void* source, size_t bytes);

// An array of plain values.
template <typename T, typename Memory = PlatformMemory>
class [[nodiscard]] Buffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Buffer() = default;
  Buffer(Buffer&& other) noexcept { swap(other); }
  Buffer& operator=(Buffer&& other) noexcept {
    Buffer(std::move(other)).swap(*this);
    return *this;
  }
  ~Buffer() { Memory::Free(data_); }

  // The elements are not set. The result is empty when `count` is below 1 or memory runs out.
  static Buffer Allocate(int64_t count) {
    Buffer buffer;
    if (count < 1 || count > kMaxBlockBytes / kElementBytes) return buffer;
    buffer.data_ = static_cast<T*>(Memory::Allocate(count * kElementBytes));
    if (buffer.data_ != nullptr) buffer.size_ = static_cast<int>(count);
    return buffer;
  }

  static Buffer AllocateZeroed(int64_t count) {
    Buffer buffer = Allocate(count);
    FillBytes(buffer.data_, 0, buffer.span().size_bytes());
    return buffer;
  }

  // Makes the buffer hold at least `count` elements. Growing drops the content, and leaves the
  // buffer empty when it fails.
  [[nodiscard]] bool Reserve(int64_t count) {
    if (count <= size_) return true;
    *this = Buffer();
    *this = Allocate(count);
    return data_ != nullptr;
  }

  explicit operator bool() const { return data_ != nullptr; }
  int size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::span<T> span() { return {data_, static_cast<size_t>(size_)}; }
  std::span<const T> span() const { return {data_, static_cast<size_t>(size_)}; }
  T& operator[](int index) { return data_[index]; }
  const T& operator[](int index) const { return data_[index]; }

 private:
  static constexpr int64_t kElementBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

  void swap(Buffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

  T* data_ = nullptr;
  int size_ = 0;
};

template <typename T>
using HeapBuffer = Buffer<T, HeapMemory>;

template <typename Memory>
struct ObjectDeleter {
  template <typename T>
  void operator()(T* object) const {
    std::destroy_at(object);
    Memory::Free(object);
  }
};

// One object. It may be owned through a pointer to its first base, given a virtual destructor.
template <typename T, typename Memory = PlatformMemory>
using Owned = std::unique_ptr<T, ObjectDeleter<Memory>>;

template <typename T>
using HeapOwned = Owned<T, HeapMemory>;

// The result is null when memory runs out.
template <typename T, typename Memory = PlatformMemory, typename... Arguments>
[[nodiscard]] Owned<T, Memory> MakeOwned(Arguments&&... arguments) {
  static_assert(alignof(T) <= 8, "The phone's allocators promise no more.");
  void* block = Memory::Allocate(sizeof(T));
  if (block == nullptr) return nullptr;
  return Owned<T, Memory>(new (block) T(std::forward<Arguments>(arguments)...));
}

// Owns a handle that a function ends: Handle<ThreadPool, ThreadPool_Destroy>.
template <auto Destroy>
struct HandleDeleter {
  template <typename T>
  void operator()(T* handle) const {
    static_cast<void>(Destroy(handle));
  }
};

template <typename T, auto Destroy>
using Handle = std::unique_ptr<T, HandleDeleter<Destroy>>;

}  // namespace luvolens
