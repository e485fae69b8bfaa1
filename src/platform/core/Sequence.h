/*
 * Defines the coroutine type for timed sequences and the waits it can yield. A co_await on one of
 * the wait functions stores a SequenceWait in the coroutine's promise and suspends it; whoever
 * holds the handle reads that wait to decide when to resume. A Sequence owns its coroutine frame
 * and destroys it unless release() has handed the handle over.
 */
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until, Child };
    Kind kind = Kind::None;
    float seconds = 0.0f;
    // Filled in only by WaitUntil; the other wait functions leave it empty.
    std::function<bool()> until;
};

// A timed sequence: a coroutine that yields waits to the world's scheduler.
//   Sequence Blink() { for (;;) { light->setEnabled(!on); co_await WaitForSeconds(0.5f); } }
class Sequence {
  public:
    struct promise_type {
        SequenceWait wait;
        std::coroutine_handle<promise_type> parent; // awaiting this one
        bool done = false;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body does not start when the sequence function is called, only at the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done can still be read through
        // the handle. The frame is freed only by an explicit destroy.
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        // An exception that leaves the body ends the program; it does not reach the code that
        // resumes the sequence.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            // The frame held so far is destroyed before the new one is taken over, and the source
            // is left empty so that no frame has two owners.
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }
    // After this the caller must destroy the frame; this object is empty and its destructor does
    // nothing.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a sequence from another runs it as a child; the parent resumes
    // when the child has finished.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent);
    void await_resume() noexcept {}

  private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    // The wait is moved into the promise because this awaiter is a temporary that is gone once the
    // co_await expression ends.
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() noexcept {}
};
} // namespace detail

inline detail::WaitAwaiter WaitForSeconds(float s) {
    return {{SequenceWait::Kind::Seconds, s, {}}};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(float s) {
    return {{SequenceWait::Kind::RealSeconds, s, {}}};
}
inline detail::WaitAwaiter NextFrame() {
    return {{SequenceWait::Kind::NextFrame, 0, {}}};
}
inline detail::WaitAwaiter EndOfFrame() {
    return {{SequenceWait::Kind::EndOfFrame, 0, {}}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> cond) {
    return {{SequenceWait::Kind::Until, 0, std::move(cond)}};
}

} // namespace eng
