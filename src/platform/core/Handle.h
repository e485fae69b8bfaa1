#pragma once
// Typed handles: a slot index plus the generation that slot had when the handle
// was made. Each kind is its own type, so a collider handle passed where a body
// is wanted does not compile; a handle kept past its object's end stops matching
// as soon as the slot is reused.
#include <compare>
#include <cstdint>
#include <functional>

namespace eng {

// "No object", of any kind; converts to every handle type.
struct NullHandle {};
inline constexpr NullHandle kNullHandle{};

template <class Tag> class Handle {
  public:
    constexpr Handle() = default;
    constexpr Handle(NullHandle) {}
    constexpr Handle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

    constexpr uint32_t index() const { return index_; }
    // Never 0 for a handle that was handed out.
    constexpr uint32_t generation() const { return generation_; }
    constexpr bool isNull() const { return generation_ == 0; }
    constexpr explicit operator bool() const { return !isNull(); }
    constexpr uint64_t packed() const { return (uint64_t(generation_) << 32) | index_; }

    friend constexpr bool operator==(Handle, Handle) = default;
    friend constexpr bool operator==(Handle h, NullHandle) { return h.isNull(); }
    friend constexpr auto operator<=>(Handle a, Handle b) { return a.packed() <=> b.packed(); }

  private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace eng

template <class Tag> struct std::hash<eng::Handle<Tag>> {
    size_t operator()(eng::Handle<Tag> h) const noexcept { return std::hash<uint64_t>{}(h.packed()); }
};
