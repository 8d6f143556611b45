// Two-dimensional arrays: Plane looks at one, OwnedPlane holds one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "common/geometry.h"
#include "common/memory.h"

namespace luvolens {

// A view of rows of T. Cheap to copy; like a span, it does not pass its constness on.
template <typename T>
class Plane {
 public:
  Plane() = default;

  // `pitch` is in bytes. Nothing may be assumed to lie behind the last element of a row.
  Plane(T* data, Size size, int pitch) : data_(data), size_(size), pitch_(pitch) {}

  // Rows without padding.
  Plane(T* data, Size size) : Plane(data, size, size.width * static_cast<int>(sizeof(T))) {}

  operator Plane<const T>() const { return {data_, size_, pitch_}; }

  // False for a view of nothing, such as an empty result.
  explicit operator bool() const { return data_ != nullptr; }

  T* data() const { return data_; }
  Size size() const { return size_; }
  int width() const { return size_.width; }
  int height() const { return size_.height; }
  int pitch() const { return pitch_; }
  int64_t area() const { return size_.area(); }
  RowRange rows() const { return {0, size_.height}; }

  T* Row(int y) const {
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(data_) + ptrdiff_t{y} * pitch_);
  }
  std::span<T> RowSpan(int y) const { return {Row(y), static_cast<size_t>(size_.width)}; }
  T& operator()(int x, int y) const { return Row(y)[x]; }

  // The region must lie inside this plane.
  Plane Crop(Point origin, Size size) const { return {Row(origin.y) + origin.x, size, pitch_}; }

 private:
  T* data_ = nullptr;
  Size size_;
  int pitch_ = 0;
};

template <typename T>
using ConstPlane = Plane<const T>;

// A plane without padding that owns its elements. It serves wherever a view is asked for.
template <typename T>
class [[nodiscard]] OwnedPlane : public Plane<T> {
 public:
  OwnedPlane() = default;
  OwnedPlane(OwnedPlane&& other) noexcept { *this = std::move(other); }
  OwnedPlane& operator=(OwnedPlane&& other) noexcept {
    Plane<T>::operator=(std::exchange<Plane<T>>(other, {}));
    buffer_ = std::move(other.buffer_);
    return *this;
  }

  // The elements are not set. The result is empty when a side is below 1 or memory runs out.
  static OwnedPlane Allocate(Size size) {
    OwnedPlane plane;
    if (size.width < 1 || size.height < 1) return plane;
    plane.buffer_ = Buffer<T>::Allocate(size.area());
    if (plane.buffer_) plane.Plane<T>::operator=({plane.buffer_.data(), size});
    return plane;
  }

  static OwnedPlane AllocateZeroed(Size size) {
    OwnedPlane plane = Allocate(size);
    FillBytes(plane.data(), 0, plane.span().size_bytes());
    return plane;
  }

  explicit operator bool() const { return static_cast<bool>(buffer_); }
  std::span<T> span() { return buffer_.span(); }
  std::span<const T> span() const { return buffer_.span(); }

 private:
  Buffer<T> buffer_;
};

// Copies the source's rows, and no padding, into a destination that is at least as large. The two
// are the same plane or do not overlap.
template <typename T>
void CopyPlane(std::type_identity_t<ConstPlane<T>> source, Plane<T> destination) {
  if (source.data() == destination.data()) return;
  for (int y = 0; y < source.height(); ++y) {
    CopyBytes(destination.Row(y), source.Row(y), source.RowSpan(y).size_bytes());
  }
}

inline void FillPlane(Plane<uint8_t> plane, uint8_t value) {
  for (int y = 0; y < plane.height(); ++y) FillBytes(plane.Row(y), value, plane.width());
}

}  // namespace luvolens
