#pragma once
// The outcome of a loader or a command: a value, or a message that says what
// went wrong and where. Failures are data here, not exceptions, so a caller
// cannot mistake one for success by forgetting a catch.
#include <optional>
#include <string>
#include <utility>

namespace eng {

class [[nodiscard]] Status {
  public:
    static Status success() { return Status(); }
    static Status failure(std::string message) {
        Status s;
        s.failed_ = true;
        s.error_ = message.empty() ? "failed" : std::move(message);
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};

template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string message) { return Result(Status::failure(std::move(message))); }
    Result(Status failed) : status_(std::move(failed)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status_.error(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

  private:
    std::optional<T> value_;
    Status status_;
};

} // namespace eng
