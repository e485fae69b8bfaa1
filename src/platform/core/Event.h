#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace eng {

class GameObject;

// A UI event (click, value changed, end edit): bindings set as data in scene
// files call a registered operation of a component; code adds listeners.
// A binding without its own argument receives the event's value.
class EventList {
  public:
    struct Binding {
        Ref<GameObject> target;
        std::string component;
        std::string op;
        nlohmann::json arg; // null: pass the event's value, if any
    };

    void addListener(std::function<void()> fn) {
        listeners_.push_back([fn = std::move(fn)](const nlohmann::json&) { fn(); });
    }
    void addListener(std::function<void(const nlohmann::json&)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    void addBinding(Binding b) { bindings_.push_back(std::move(b)); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    size_t listenerCount() const { return listeners_.size() + bindings_.size(); }

    void invoke(const nlohmann::json& value = nullptr) const;

    void readBindings(const nlohmann::json& j,
                      const std::function<GameObject*(const nlohmann::json&)>& resolve);
    nlohmann::json writeBindings(const std::function<nlohmann::json(const GameObject*)>& write) const;

  private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void(const nlohmann::json&)>> listeners_;
};

} // namespace eng
