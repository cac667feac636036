/*
 * Keeps a set of enumeration values in one 32-bit word, so union, intersection and difference are
 * single bitwise operations: values 0 and 3 give 1 | 8 = 9, and excluding 3 leaves 1.
 */
#pragma once
// A set of up to 32 enumeration values held as a bit mask: value n is bit n.

#include <cstdint>
#include <initializer_list>

namespace vqx {

template <class E>
class SetOf {
public:
  using Element = E;
  constexpr SetOf() noexcept = default;
  constexpr SetOf(std::initializer_list<E> items) noexcept {
    for (E e : items) Include(e);
  }
  // Takes the mask as it is, including bits that match no enumerator.
  static constexpr SetOf FromBits(std::uint32_t bits) noexcept {
    SetOf s;
    s.FBits = bits;
    return s;
  }

  constexpr std::uint32_t Bits() const noexcept { return FBits; }
  constexpr bool Contains(E e) const noexcept { return FBits & Bit(e); }
  constexpr bool Empty() const noexcept { return FBits == 0; }
  constexpr SetOf& Include(E e) noexcept {
    FBits |= Bit(e);
    return *this;
  }
  constexpr SetOf& Exclude(E e) noexcept {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr SetOf operator|(SetOf o) const noexcept { return FromBits(FBits | o.FBits); }
  constexpr SetOf operator&(SetOf o) const noexcept { return FromBits(FBits & o.FBits); }
  constexpr SetOf operator-(SetOf o) const noexcept { return FromBits(FBits & ~o.FBits); }
  constexpr bool operator==(const SetOf&) const noexcept = default;

private:
  // Ordinals must lie in 0 to 31, because shifting a 32-bit value by 32 or more is undefined.
  static constexpr std::uint32_t Bit(E e) noexcept { return std::uint32_t(1) << static_cast<unsigned>(e); }
  std::uint32_t FBits = 0;
};

}  // namespace vqx
