#pragma once
// The showroom's components meet through these static events rather than
// references: a raiser calls the holder's raise operation and every handler
// runs at once, in subscription order.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace eng {
class Transform;
struct PointerEventData;
} // namespace eng

namespace showroom {

// A multicast handler list. A handler is an object plus one of its methods;
// unsubscribing removes the most recently added equal pair. Subscribing and
// unsubscribing swap the whole list, so a raise walks the list as it was when
// it began, and a handler whose object has gone is skipped.
template <class... Args> class StaticEvent {
  public:
    using Handler = std::function<void(Args...)>;

    template <class C> void subscribe(C* obj, void (C::*method)(Args...)) {
        Entry e;
        e.owner = obj;
        e.key = keyOf(method);
        e.fn = [obj, method](Args... a) { (obj->*method)(a...); };
        if constexpr (std::is_base_of_v<eng::Object, C>)
            e.life = static_cast<const eng::Object*>(obj)->lifeToken();
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->push_back(std::move(e));
        list_ = std::move(next);
    }

    template <class C> void unsubscribe(C* obj, void (C::*method)(Args...)) {
        const Key k = keyOf(method);
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        for (size_t i = next->size(); i-- > 0;) {
            if ((*next)[i].owner == obj && (*next)[i].key == k) {
                next->erase(next->begin() + long(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    void raise(Args... a) const {
        auto snapshot = list_;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive)
                continue;
            e.fn(a...);
        }
    }

    size_t count() const { return list_->size(); }
    void clear() { list_ = std::make_shared<std::vector<Entry>>(); }

  private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class M> static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "method pointer too large");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    struct Entry {
        const void* owner = nullptr;
        Key key{};
        Handler fn;
        std::shared_ptr<eng::LifeToken> life;
    };
    std::shared_ptr<std::vector<Entry>> list_ = std::make_shared<std::vector<Entry>>();
};

namespace EventCenter {

using ShowBillBoardHandler = StaticEvent<bool>::Handler;
using SetBillBoardTargetHandler = StaticEvent<const std::vector<eng::Transform*>&>::Handler;
using CameraReachAngleHandler = StaticEvent<int, bool>::Handler;
using LightFlareHandler = StaticEvent<bool>::Handler;
using ExplodeHandler = StaticEvent<bool>::Handler;
using ClickColorWheelHandler = StaticEvent<eng::Color, eng::PointerEventData&>::Handler;
using ClickBodyHandler = StaticEvent<bool>::Handler;

class BillBoardEvent {
  public:
    static inline StaticEvent<bool> ShowBillBoardEvent;
    static inline StaticEvent<const std::vector<eng::Transform*>&> SetBillBoardTargetEvent;
    static void RaiseShowBillBoard(bool show) { ShowBillBoardEvent.raise(show); }
    static void RaiseSetBillBoardTarget(const std::vector<eng::Transform*>& targetTfs) {
        SetBillBoardTargetEvent.raise(targetTfs);
    }
};

class CameraEvent {
  public:
    static inline StaticEvent<int, bool> CameraReachAngleEvent;
    static void RaiseCameraReachAngle(int angleType, bool reach) {
        CameraReachAngleEvent.raise(angleType, reach);
    }
};

class UIEvent {
  public:
    static inline StaticEvent<bool> LightFlareEvent;
    static inline StaticEvent<bool> ExplodeEvent;
    static void RaiseLightFlare(bool on) { LightFlareEvent.raise(on); }
    static void RaiseExplode(bool on) { ExplodeEvent.raise(on); }
};

class ConfigEvent {
  public:
    static inline StaticEvent<eng::Color, eng::PointerEventData&> ClickColorWheelEvent;
    static inline StaticEvent<bool> ClickBodyEvent;
    static void RaiseClickColorWheel(eng::Color color, eng::PointerEventData& eventData) {
        ClickColorWheelEvent.raise(color, eventData);
    }
    static void RaiseClickBody(bool click) { ClickBodyEvent.raise(click); }
};

} // namespace EventCenter
} // namespace showroom
